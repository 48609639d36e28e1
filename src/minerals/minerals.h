#pragma once
// Minerals: the heat-capacity power function, mineral properties at P and T,
// minerals with phase transitions and their pressure-dependent boundaries.
#include <cmath>

#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"

namespace kw {

// Cp = a + bT + c/T^2 + d/sqrt(T) + eT^2, cal/(mol K), T in kelvin. Inline:
// every mineral and gas at every point needs all three at the same T.

// The span t1 to t2 of the integrals, with what every species shares of it
// (computed once for all the species of a point).
struct CpSpan {
  double t1, t2, logRatio, sqrt1, sqrt2;
  CpSpan(double from, double to)
      : t1(from), t2(to), logRatio(std::log(to / from)), sqrt1(std::sqrt(from)), sqrt2(std::sqrt(to)) {}
};

// The integral of Cp dT from t1 to t2. Without the e term its zero is left
// out of the sum (which it cannot change) with the two cubes it costs.
inline double heatCapacityIntegral(double a, double b, double c, double d, double e, const CpSpan& s) {
  const double t1 = s.t1, t2 = s.t2;
  const double ab = a * (t2 - t1) + (b / 2.0) * (t2 * t2 - t1 * t1);
  const double abe = e == 0.0 ? ab : ab + (e / 3.0) * (std::pow(t2, 3.0) - std::pow(t1, 3.0));
  return abe - c * (1.0 / t2 - 1.0 / t1) + 2.0 * d * (s.sqrt2 - s.sqrt1);
}

// The integral of Cp/T dT from t1 to t2.
inline double heatCapacityOverTIntegral(double a, double b, double c, double d, double e, const CpSpan& s) {
  const double t1 = s.t1, t2 = s.t2;
  return a * s.logRatio + b * (t2 - t1) - (c / 2.0) * (1.0 / (t2 * t2) - 1.0 / (t1 * t1)) -
         2.0 * d * (1.0 / s.sqrt2 - 1.0 / s.sqrt1) + (e / 2.0) * (t2 * t2 - t1 * t1);
}

// Cp at t2.
inline double heatCapacity(double a, double b, double c, double d, double e, const CpSpan& s) {
  const double t2 = s.t2;
  return a + b * t2 + c / (t2 * t2) + d / s.sqrt2 + e * t2 * t2;
}

// The same for one span t1 to t2.
// Historical name: CPINT.
inline double heatCapacityIntegral(double a, double b, double c, double d, double e, double t1, double t2) {
  return heatCapacityIntegral(a, b, c, d, e, CpSpan(t1, t2));
}
// Historical name: CPTINT.
inline double heatCapacityOverTIntegral(double a, double b, double c, double d, double e, double t1, double t2) {
  return heatCapacityOverTIntegral(a, b, c, d, e, CpSpan(t1, t2));
}
// Historical name: CPVAL.
inline double heatCapacity(double a, double b, double c, double d, double e, double /*t1*/, double t2) {
  return a + b * t2 + c / (t2 * t2) + d / std::sqrt(t2) + e * t2 * t2;
}

// H, S, G, CP (and V where it changes) of the reaction's minerals 1..NMIN at
// P (bars), TK (K), into out; a mineral's V there is its volume as the last
// point left it. Returns true when TK lies within 25 K of a 1-bar transition
// temperature of a transition mineral.
// Historical name: MINERL.
bool mineralProperties(const Reaction& r, double P, double TK, Arr1<SpeciesProps, MXMIN>& out, const Notes& notes = {});

}  // namespace kw
