#pragma once
// Holland-Powell solids and melts: the 1-bar heat capacity, the modified
// Tait equation of state with an Einstein thermal pressure (solids) or with
// an expansivity and a bulk modulus that change with T (melts).
//   Holland & Powell (2011), J. Metamorphic Geol. 29, 333-383, eqs. 2-4, 11-13;
//   Huang & Chow (1974), J. Phys. D 7, 2021-2023 (the Tait isotherm).
#include "datasets/properties.h"

namespace kw::datasets {

// The reference values and equation-of-state parameters of one end-member
// (units of the dataset files: J, J/K, J/bar, bar, 1/K, 1/bar).
struct TaitParameters {
  double H0 = 0, S0 = 0, V0 = 0;
  HeatCapacity cp;
  double alpha0 = 0;  // thermal expansion at 298.15 K
  double K0 = 0;      // bulk modulus
  double Kprime = 0, Kdprime = 0;
  double atoms = 0;   // atoms per formula unit (solids)
  double dKdT = 0;    // bar/K (melts)
};

// Einstein temperature estimated from the entropy per atom (HP 2011, p. 346).
double einsteinTemperature(double S0, double atoms);

// hp_tmt: a solid, thermal pressure from an Einstein oscillator. Pressure
// integral in closed form.
Properties taitSolidProperties(const TaitParameters& p, double P, double T);

// hp_tmtL: a melt end-member; V at 1 bar grows with constant expansivity,
// the bulk modulus falls linearly with T, no thermal pressure.
Properties taitMeltProperties(const TaitParameters& p, double P, double T);

}  // namespace kw::datasets
