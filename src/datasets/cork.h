#pragma once
// Gases of the Holland-Powell datasets by the compensated Redlich-Kwong
// equation in its corresponding-states form: the coefficients scale with
// each gas's critical temperature and pressure.
//   Holland & Powell (1991), Contrib. Mineral. Petrol. 109, 265-273, eqs. 7-9.
#include "datasets/properties.h"

namespace kw::datasets {

// The universal constants of the corresponding-states form (kJ, kbar, K).
struct CorkConstants {
  double a0 = 5.45963e-5, a1 = -8.63920e-6, b0 = 9.18301e-4, c0 = -3.30558e-5, c1 = 2.30524e-6,
         d0 = 6.93054e-7, d1 = -8.38293e-8;
};

struct CorkGas {
  double H0 = 0, S0 = 0;  // the ideal gas at 298.15 K, 1 bar
  HeatCapacity cp;
  double Tc = 0;  // K; 0: a 1-bar standard-state gas, its G the same at every P
  double Pc = 0;  // bar
  CorkConstants k;
};

// The ideal gas at 1 bar plus RT ln f. A 1-bar standard-state gas (Tc = 0)
// has no pressure term, so its V = dG/dP is 0.
Properties corkGasProperties(const CorkGas& g, double P, double T);

// The ideal gas at 1 bar alone (shared with the Pitzer-Sterner fluids).
Properties idealGasProperties(double H0, double S0, const HeatCapacity& cp, double T);

}  // namespace kw::datasets
