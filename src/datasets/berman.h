#pragma once
// Berman (1988) minerals: heat capacity of Berman & Brown (1985) with the
// later terms k4-k6, the volume polynomial in (T - 298.15 K) and (P - 1 bar),
// lambda transitions and order-disorder with their temperature limits.
//   Berman (1988), J. Petrol. 29, 445-522, eqs. 4-20;
//   Berman & Brown (1985), Contrib. Mineral. Petrol. 89, 168-183.
// Evaluated as CHNOSZ evaluates it (its reference values test this code):
// the reported Cp is the 1-bar Cp plus the transition terms, the enthalpy
// of transition at T-lambda is not added, and above the upper limit of
// disordering S_d stays at its value there while G_d keeps -(T - Tmax) S_d
// (so S is not -dG/dT above that limit).
#include <optional>

#include "datasets/properties.h"

namespace kw::datasets {

struct BermanLambda {
  double Tlambda = 0;  // K, at 1 bar
  double Tref = 0;     // K
  double dTdP = 0;     // K/bar
  double l1 = 0, l2 = 0;
};

struct BermanDisorder {
  double Tmin = 0, Tmax = 0;
  double d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
  double Vad = 0;  // 0: no volume of disordering
};

struct BermanParameters {
  double H0 = 0, S0 = 0, V0 = 0;
  double k0 = 0, k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0, k6 = 0;
  double v1 = 0, v2 = 0, v3 = 0, v4 = 0;
  double elementEntropy = 0;  // J/K, the elements of the formula at 298.15 K
  std::optional<BermanLambda> lambda;
  std::optional<BermanDisorder> disorder;
};

// G is the apparent Gibbs energy of formation in the Benson-Helgeson form
// (H0 - T S + ..., plus 298.15 K x the elements' entropy), the convention of
// the shipped database's species and water; H, S, V, Cp as usual.
Properties bermanProperties(const BermanParameters& p, double P, double T);

}  // namespace kw::datasets
