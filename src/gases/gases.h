#pragma once
// Gases: properties at TK, fugacity coefficients, the CO2-H2O fluid.
#include "driver/run_state.h"

namespace kw {

// H, S, G of gases 1..NGAS at TK and their fugacity coefficients FUGC; PHI1.
void GAS(RunState& rs);
// Fugacity coefficient of gas number INX (index - 1300) at TK, P; keeps
// XCO2, PHI1 and PHI2 of MODES up to date.
double FCOEFF(RunState& rs, double TK, double P, int INX);

}  // namespace kw
