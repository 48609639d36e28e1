#pragma once
// Inside the IAPWS-95 model: the parts of the residual Helmholtz energy that
// depend on the temperature only, formed once per temperature so that each
// step of a density search evaluates the density parts alone.
#include "water/iapws95.h"

namespace kw::iapws95 {

struct TemperatureTerms {
  double tau = 0;
  double polynomial[7];    // n tau^t of the terms 1..7
  double exponential[44];  // n tau^t of the terms 8..51
  double gaussian[3];      // n tau^t exp(-beta (tau - gamma)^2) of the terms 52..54
  double gaussianKtau[3];  // t/tau - 2 beta (tau - gamma)
};
TemperatureTerms temperatureTerms(double tau);

// phir and its derivatives at delta, with the temperature parts of tt.
Iapws95Phi residual(const TemperatureTerms& tt, double delta);

// Every property at (rho, T), with the temperature parts of tt (tau = T_c/T).
Iapws95State stateAt(const TemperatureTerms& tt, double rho, double T);

}  // namespace kw::iapws95
