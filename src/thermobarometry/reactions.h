#pragma once
// The reactions among the end-members of an assemblage: an independent set
// spanning every reaction among them, from the exact null space of their
// compositions.
#include <string>
#include <vector>

#include "thermobarometry/source.h"

namespace kw::thermobarometry {

// Coefficients over the assemblage's end-members, in their order: negative
// for reactants, positive for products, 0 for end-members the reaction
// leaves out.
struct Reaction {
  std::vector<double> coefficients;
};

// The independent reactions among `endMembers` (each a name of `source`):
// one for every end-member beyond the rank of their compositions, the
// simplest ones (fewest end-members, then smallest coefficients, then in
// the order given), in integer coefficients with no common factor, the
// first end-member present a reactant. Empty when the compositions are independent. InputError for an
// end-member the dataset lacks or a formula whose counts are no simple
// fractions.
std::vector<Reaction> independentReactions(const EndMemberSource& source, const std::vector<std::string>& endMembers);

// "gr + 2 ky + q = 3 an".
std::string reactionText(const Reaction& reaction, const std::vector<std::string>& endMembers);

}  // namespace kw::thermobarometry
