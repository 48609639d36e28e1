/*
 * Computes the Landau excess from two orders, Q0 at 298.15 K and 1 bar and Q at P and T, so that
 * equal orders cancel.
 */
#include <cmath>

#include "datasets/hp_ordering.h"

namespace kw::datasets {

double LandauTransition::criticalTemperature(double P) const { return Tc0 + Vmax * (P - kReferenceP) / Smax; }

Properties landauExcess(const LandauTransition& t, double P, double T) {
  const double T0 = kReferenceT, dP = P - kReferenceP;
  const double Q0 = T0 < t.Tc0 ? std::pow((t.Tc0 - T0) / t.Tc0, 0.25) : 0;
  const double Tc = t.criticalTemperature(P);
  const double Q = T < Tc ? std::pow((Tc - T) / t.Tc0, 0.25) : 0;
  const double Q02 = Q0 * Q0, Q2 = Q * Q;
  Properties r;
  r.G = t.Tc0 * t.Smax * (Q02 - Q02 * Q02 * Q02 / 3) - t.Smax * (Tc * Q2 - t.Tc0 * Q2 * Q2 * Q2 / 3) -
        T * t.Smax * (Q02 - Q2) + dP * t.Vmax * Q02;
  r.S = t.Smax * (Q02 - Q2);
  r.V = t.Vmax * (Q02 - Q2);
  r.H = r.G + T * r.S;
  // Cp grows without bound as T nears Tc from below; above it Q is 0 and the test avoids dividing
  // by zero.
  r.Cp = Q > 0 ? T * t.Smax / (2 * t.Tc0 * Q2) : 0;
  return r;
}

}  // namespace kw::datasets
