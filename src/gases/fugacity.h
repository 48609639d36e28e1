#pragma once
// Fugacity coefficients of single gases: Redlich-Kwong and the closed form
// for hydrogen.
#include "core/notes.h"

namespace kw {

// Which Redlich-Kwong parameters: CO2's own temperature-dependent ones, or
// those of the critical constants.
enum class RedlichKwongForm { Critical, CarbonDioxide };

// Redlich-Kwong fugacity coefficient at TK (K), P (bars). For CO2's form
// TCRIT and PCRIT are ignored. A gas without critical constants (either
// zero) has no model: 1.0.
// Historical name: REDKW.
double redlichKwong(double TK, double P, double TCRIT, double PCRIT, RedlichKwongForm form, const Trace& tr = Trace());

// Fugacity coefficient of hydrogen at P (bars), TK (K).
// Historical name: H2COEF.
double hydrogenFugacityCoefficient(double P, double TK, const Trace& tr = Trace());

}  // namespace kw
