#pragma once
// Activities as the command line and the Python module give them, the
// uncertainty of ln a a user gets when giving none, and the assemblage they
// make.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "thermobarometry/fit.h"

namespace kw::thermobarometry {

using Activities = std::vector<std::pair<std::string, double>>;

// "alm=0.45,py=0.12,an=0.3": each end-member once, each activity in (0, 1].
// InputError naming `option` and the item that is wrong.
Activities parseActivities(std::string_view text, std::string_view option);

// An activity in (0, 1]; InputError naming the end-member otherwise.
void checkActivity(const std::string& endMember, double a);

// The default uncertainty of ln a: 0 for a pure phase (a = 1), else
// 0.05 + 0.1 |ln a| (about 5 % in a near 1, growing for the end-members
// that are minor in their phase).
double defaultSdLnActivity(double a);

// sd(ln a) given on the command line: one number for every end-member that
// is not pure ("0.1"), or by end-member ("alm=0.1,gr=0.3"; the others take
// the default).
struct SdLnActivity {
  std::optional<double> all;
  std::vector<std::pair<std::string, double>> byEndMember;
};
SdLnActivity parseSdLnActivity(std::string_view text, std::string_view option);

// ln Q = sum of coefficient x ln a over a reaction's participants (each
// participant's name as the reaction writes it, coefficients negative for
// reactants); a participant without an activity has a = 1. Names compare
// ignoring case when `ignoreCase`. InputError for an activity that names
// no participant.
double lnQuotient(const std::vector<std::pair<std::string, double>>& participants, const Activities& activities,
                  bool ignoreCase = false);

// The assemblage of the given end-members with their activities and
// uncertainties (an end-member named in `sd` but not among `activities`
// is refused).
Assemblage makeAssemblage(const Activities& activities, const SdLnActivity& sd = {});

}  // namespace kw::thermobarometry
