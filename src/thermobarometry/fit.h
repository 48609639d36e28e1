#pragma once
// The average pressure and temperature of an assemblage: the P and T (and
// optionally the activity of one end-member) that minimise the weighted sum
// of the squared affinities of an independent set of its reactions, the
// weights from the covariance of the affinities (the dataset's enthalpy
// covariance and the activities' uncertainties), the linearisation iterated
// to convergence.
#include <optional>
#include <string>
#include <vector>

#include "thermobarometry/reactions.h"
#include "thermobarometry/source.h"
#include "thermobarometry/statistics.h"

namespace kw::thermobarometry {

constexpr double kGasConstant = 8.31446261815324;  // J/(mol K)

// The end-members of the assemblage with ln a and the standard deviation of
// ln a, each.
struct Assemblage {
  std::vector<std::string> endMembers;
  std::vector<double> lnActivity;
  std::vector<double> sdLnActivity;
};

struct FitOptions {
  std::optional<double> P;  // bars: fixed instead of fitted
  std::optional<double> T;  // kelvin: fixed instead of fitted
  // An end-member (its index in the assemblage) whose ln a is fitted, its
  // given value the start.
  std::optional<std::size_t> fittedActivity;
  // Where the iteration starts (bars, kelvin); a coarse search when absent.
  std::optional<double> startP, startT;
  // J added to each end-member's G (and its H): a draw of the dataset's
  // uncertainty. Empty for none.
  std::vector<double> enthalpyShift;
  // Whether the dataset's enthalpy covariance enters the weights.
  bool useCovariance = true;
};

// One reaction at the estimate.
struct ReactionFit {
  Reaction reaction;
  std::string text;
  double affinity = 0;      // ΔG + RT ln Q at the estimate, J (0 at equilibrium)
  double sd = 0;            // standard deviation of the affinity, J
  double contribution = 0;  // its part of chi-square (the parts sum to it)
  double dV = 0, dS = 0, lnK = 0;  // J/bar, J/K, Σ ν ln a
};

struct Estimate {
  double P = 0, T = 0;         // bars, kelvin (fitted or fixed)
  double sdP = 0, sdT = 0;     // 0 for a fixed one
  double corr = 0;             // correlation of P and T when both are fitted
  double lnA = 0, sdLnA = 0;   // the fitted activity's ln a, when one is fitted
  double chiSquare = 0;
  int dof = 0;                 // reactions less unknowns
  double sigmaFit = 0;         // sqrt(chi-square / dof); 0 when dof is 0
  double sigmaFitLimit = 0;    // its 95 % limit, sqrt(chi2(0.95, dof) / dof); 0 when dof is 0
  bool passes = true;          // sigma-fit within its limit
  bool covarianceUsed = false;
  int iterations = 0;
  std::vector<ReactionFit> reactions;
};

// The fit of `reactions` (over the assemblage's end-members). InputError
// when it cannot be made: fewer reactions than unknowns, reactions parallel
// in the unknowns, reactions without uncertainty, no convergence.
Estimate fitReactions(const EndMemberSource& source, const Assemblage& assemblage,
                      const std::vector<Reaction>& reactions, const FitOptions& options);

// The fit of the assemblage's independent reactions.
Estimate fitAssemblage(const EndMemberSource& source, const Assemblage& assemblage, const FitOptions& options);

// The fit without one end-member.
struct LeftOut {
  std::string endMember;
  bool determined = false;
  std::string why;  // when not determined
  Estimate estimate;
};

struct Diagnostic {
  std::vector<LeftOut> rows;  // one per end-member, in the assemblage's order
  // The end-members whose removal lowers sigma-fit most (among removals
  // that leave a fit with a degree of freedom), when one lowers it: more
  // than one when their removals leave the same reactions (gr and an of
  // gr + 2 ky + q = 3 an, when no other reaction holds either).
  std::vector<std::size_t> suspects;
};

// Removes each end-member in turn and fits the rest (from `full`'s
// estimate).
Diagnostic leaveOneOut(const EndMemberSource& source, const Assemblage& assemblage, const FitOptions& options,
                       const Estimate& full);

}  // namespace kw::thermobarometry
