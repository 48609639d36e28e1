#pragma once
// Fugacity coefficients of single gases: Redlich-Kwong and the closed form
// for hydrogen, with the critical constants of the gases by gas number.
#include "core/notes.h"

namespace kw {

// Critical temperature (K) and pressure of gas number INX = index - 1300,
// 1..9; zero where the gas has none. CO2's row (5) is kept but REDKW uses
// its own parameters for CO2.
double critTemp(int INX);
double critPres(int INX);

// Redlich-Kwong fugacity coefficient of gas INX at TK (K), P (bars). For
// INX = 5 (CO2) TCRIT and PCRIT are ignored. A gas without critical
// constants (either zero) has no model: 1.0.
double REDKW(double TK, double P, double TCRIT, double PCRIT, int INX, const Trace& tr = Trace());

// Fugacity coefficient of gas 3 (hydrogen) at P (bars), TK (K).
double H2COEF(double P, double TK, const Trace& tr = Trace());

}  // namespace kw
