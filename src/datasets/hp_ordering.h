#pragma once
// Order-disorder excesses added to a Holland-Powell solid: the Landau
// tricritical model in its 2011 form and Bragg-Williams convergent ordering.
// Each returns the excess G, H, S, V, Cp (added to the equation of state's).
#include "datasets/properties.h"

namespace kw::datasets {

// Holland & Powell (2011) and Holland's correction note: the tabulated
// H0, S0, V0 hold the order the phase has at 298.15 K and 1 bar, so the
// excess vanishes there.
struct LandauTransition {
  double Tc0 = 0;   // critical temperature at 1 bar, K
  double Smax = 0;  // J/K
  double Vmax = 0;  // J/bar
  // The critical temperature at P.
  double criticalTemperature(double P) const;
};
Properties landauExcess(const LandauTransition& t, double P, double T);

// Holland & Powell (1996), Am. Mineral. 81, 1413-1424, Appendix 2. The
// tabulated H0, S0, V0 are those of the fully ordered end-member. A negative
// factor f stands for f_a = 1, f_b = -f.
struct BraggWilliams {
  double deltaH = 0;  // J, enthalpy of complete disordering
  double deltaV = 0;  // J/bar
  double W = 0;       // J
  double Wv = 0;      // J/bar
  double n = 1;       // site-ratio parameter
  double factor = 1;  // multiplier of the configurational entropy
};
// The equilibrium order parameter (1 ordered, 0 disordered) at P, T.
double braggWilliamsOrder(const BraggWilliams& t, double P, double T);
Properties braggWilliamsExcess(const BraggWilliams& t, double P, double T);
// The temperature at P above which the symmetric model (deltaH = W, f > 0)
// is fully disordered, 2 W_P / (R f (n + 1)): the critical point of a
// symmetric end-member, the middle of the steep disordering of one with
// deltaH a little above W; 0 for a negative factor.
double braggWilliamsCriticalTemperature(const BraggWilliams& t, double P);

}  // namespace kw::datasets
