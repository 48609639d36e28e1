// Equilibrium temperatures by a bracketing root finder.
#include "teqsearch/root.h"

#include "core/species.h"

namespace kw {

namespace {

// ln(target fugacity term) of the gas kinds, with the coefficients the last
// trial left in the gas memory.
double logFugacityTerm(const Reaction& r, double P, const EquilibriumQuery& q, const GasMemory& g) {
  const auto& m = r.modes;
  if (q.kind == SearchKind::Gas) return std::log(std::pow(g.PHI1 * P * q.pfrac, m.CGAS));
  return std::log(std::pow((1.0 - q.xco2) * g.PHI2 * P, m.CSTM) * std::pow(g.PHI1 * P * q.xco2, m.CGAS));
}

}  // namespace

SearchResult equilibriumTemperature(const Reaction& r, double P, const EquilibriumQuery& q, EvalMemory& memory,
                                    const Notes& notes, double toleranceK, SearchListener* listener) {
  SearchResult res;
  res.TLO = q.TLO;
  res.THI = q.THI;
  memory.reaction.highPressureWater = r.hasWater() && highPressureWater(P, PointUse::Search);
  // the gas kind takes the gas pure; the plain kind leaves the fluid as it is
  if (q.kind == SearchKind::Fluid) memory.reaction.gas.XCO2 = q.xco2;
  if (q.kind == SearchKind::Gas) memory.reaction.gas.XCO2 = 1.0;
  const bool plain = q.kind == SearchKind::Plain;
  int trials = 0;
  // the difference of the target and ln K; Y and Z of the ends for messages
  const auto difference = [&](double T) {
    res.lastT = T;
    const double Y = searchTrialLnK(r, P, T, memory, notes);
    const double Z = plain ? q.lnK : q.lnK + logFugacityTerm(r, P, q, memory.reaction.gas);
    if (trials == 0) res.Y1 = Y, res.Z1 = Z;
    if (trials == 1) res.Y2 = Y, res.Z2 = Z;
    ++trials;
    if (listener && plain) listener->trial(T, Y);
    if (listener && !plain) listener->fluidTrial(T, Y, Z, Z - Y);
    return Z - Y;
  };
  const Root root = findRoot(difference, q.TLO, q.THI, toleranceK);
  switch (root.status) {
    case RootStatus::Found:
      res.outcome = SearchOutcome::Found;
      res.T = root.x;
      break;
    case RootStatus::NotFinite:
      res.outcome = SearchOutcome::NotFinite;
      res.trialT = root.at;
      break;
    case RootStatus::NotBracketed: res.outcome = SearchOutcome::NotBracketed; break;
  }
  return res;
}

}  // namespace kw
