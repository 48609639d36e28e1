#pragma once
// H2O and CO2 by the Pitzer-Sterner (1994) equation of state, on the ideal
// gas rows of the Holland-Powell datasets: G = G(ideal gas, 1 bar, T) + RT ln f.
//   Pitzer & Sterner (1994), J. Chem. Phys. 101, 3111-3116;
//   Sterner & Pitzer (1994), Contrib. Mineral. Petrol. 117, 362-374 (CO2).
// Poor for cold liquid water (+3.6 % in V at 25 C and 1 bar); its strength
// is high P and T.
#include <array>

#include "datasets/properties.h"

namespace kw::datasets {

// c_i(T) = sum over the powers T^-4, T^-2, T^-1, T^0, T^1, T^2 (i = 1..10).
struct PitzerSternerCoefficients {
  std::array<std::array<double, 6>, 10> c{};
};

struct PitzerSternerFluid {
  double H0 = 0, S0 = 0;  // the ideal gas at 298.15 K, 1 bar
  HeatCapacity cp;
  PitzerSternerCoefficients eos;
};

// The volume (cm3/mol) of the mechanically stable root of lowest G at P, T;
// 0 when the equation has no stable root there.
double pitzerSternerVolume(const PitzerSternerCoefficients& eos, double P, double T);
// RT ln(f / 1 bar) in J/mol at P, T.
double pitzerSternerRTlnf(const PitzerSternerCoefficients& eos, double P, double T);

Properties pitzerSternerProperties(const PitzerSternerFluid& fluid, double P, double T);

}  // namespace kw::datasets
