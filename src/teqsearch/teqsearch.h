#pragma once
// The equilibrium-temperature search: T(EQ) at a series of pressures.
#include "driver/run_state.h"

namespace kw {

// Runs the whole T(EQ) series of the current reaction; IDONE = 1 at its end.
void UNIV(RunState& rs, int& IDONE);

// ln K of the reaction at TC degrees C and the current pressure (a trial
// evaluation of the summation).
double QUICK(RunState& rs, double TC);

}  // namespace kw
