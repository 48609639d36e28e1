/*
 * Turns a request into a fit: it checks the request, builds the assemblage and options, fits, and
 * on demand runs the leave-one-out diagnostic, which needs the finished estimate. Bad input is
 * thrown as InputError before any fitting.
 */
#include "thermobarometry/thermobarometry.h"

namespace kw::thermobarometry {

Outcome estimate(const EndMemberSource& source, const Request& request) {
  Activities activities = request.activities;
  if (activities.empty()) throw InputError("no end-members given (with their activities)");
  std::optional<std::size_t> fitted;
  if (request.fittedActivity) {
    for (std::size_t k = 0; k < activities.size(); ++k)
      if (activities[k].first == *request.fittedActivity) fitted = k;
    if (!fitted) {
      // The new entry goes last, so its index is the old size. The index is also used for the
      // assemblage, so makeAssemblage has to keep the order of activities.
      fitted = activities.size();
      activities.emplace_back(*request.fittedActivity, 1.0);
    }
  }
  if (request.P && request.TC) throw InputError("P and T cannot both be fixed");
  // The negated test also refuses NaN.
  if (request.P && !(*request.P > 0)) throw InputError("the fixed pressure must be positive");
  if (request.TC && !(*request.TC > -273.15)) throw InputError("the fixed temperature must be above -273.15 C");
  Outcome out;
  out.assemblage = makeAssemblage(activities, request.sd);
  out.options.P = request.P;
  if (request.TC) out.options.T = *request.TC + 273.15;
  out.options.fittedActivity = fitted;
  out.estimate = fitAssemblage(source, out.assemblage, out.options);
  if (request.diagnostic) out.diagnostic = leaveOneOut(source, out.assemblage, out.options, out.estimate);
  return out;
}

}  // namespace kw::thermobarometry
