// The dielectric constant of water at the IAPWS-95 density: the program's
// dielectric function (dielectricConstant, dielectricDerivatives), and the equation of Archer and Wang (1990).
#include <cmath>

#include "core/single.h"
#include "water/iapws95_conventions.h"

namespace kw {

KirkwResult iapws95Dielectric(const Iapws95State& s) {
  const Iapws95ResponseDerivatives d = iapws95ResponseDerivatives(s.rho, s.T);
  return dielectricDerivatives(s.T - sp(273.15f), s.rho / 1000.0, s.alpha, s.kappaT, d.dalphadT, d.dkappaTdP);
}

namespace {

// Archer and Wang (1990), J. Phys. Chem. Ref. Data 19, 371-411, Table 2 and
// their constants (aw90_coefficients.csv of the water data folder).
constexpr double kB1 = -0.04044525, kB2 = 103.618, kB3 = 75.32165, kB4 = -23.23778, kB5 = -3.548184;
constexpr double kB6 = -1246.311, kB7 = 263307.7, kB8 = -0.6928953, kB9 = -204.4473;
constexpr double kPolarizability = 1.81458392e-29;  // m3
constexpr double kDipole = 6.1375776e-30;           // C m
constexpr double kAvogadro = 6.0221367e+23;         // 1/mol
constexpr double kBoltzmann = 1.380658e-23;         // J/K
constexpr double kPermittivity = 8.8541878e-12;     // C2/(J m)
constexpr double kMolarMass = 0.0180153;            // kg/mol
constexpr double kRho0 = 1000.0;                    // kg/m3
constexpr double kTshift = 215.0;                   // K

}  // namespace

double iapws95DielectricArcherWang(const Iapws95State& s) {
  const double T = s.T, P = s.P / 10.0;  // MPa
  const double t = T - kTshift;
  const double g = 1.0 + s.rho / kRho0 *
                             (kB1 * P / T + kB2 / std::sqrt(T) + kB3 / t + kB4 / std::sqrt(t) + kB5 / std::sqrt(std::sqrt(t)) +
                              std::exp(kB6 / T + kB7 / (T * T) + kB8 * P / T + kB9 * P / (T * T)));
  const double Vm = kMolarMass / s.rho;
  const double x = kAvogadro * (kPolarizability + g * kDipole * kDipole / (3.0 * kPermittivity * kBoltzmann * T)) / (3.0 * Vm);
  // (eps - 1)(2 eps + 1)/(9 eps) = x, the positive root
  const double b = 9.0 * x + 1.0;
  return (b + std::sqrt(b * b + 8.0)) / 4.0;
}

}  // namespace kw
