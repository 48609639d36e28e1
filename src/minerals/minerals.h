#pragma once
// Minerals: the heat-capacity power function, mineral properties at P and T,
// minerals with phase transitions and their pressure-dependent boundaries.
#include "driver/run_state.h"

namespace kw {

// Cp = a + bT + c/T^2 + d/sqrt(T) + eT^2, cal/(mol K), T in kelvin.
double CPINT(double a, double b, double c, double d, double e, double t1, double t2);   // integral of Cp dT
double CPTINT(double a, double b, double c, double d, double e, double t1, double t2);  // integral of Cp/T dT
double CPVAL(double a, double b, double c, double d, double e, double t1, double t2);   // Cp at t2

// H, S, G, CP (and V where it changes) of minerals 1..NMIN at P, TK.
void MINERL(RunState& rs);
// The "TRANSITION NO." lines of a table point.
void DOTZ(RunState& rs);

}  // namespace kw
