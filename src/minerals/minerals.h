#pragma once
// Minerals: the heat-capacity power function, mineral properties at P and T,
// minerals with phase transitions and their pressure-dependent boundaries.
#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"

namespace kw {

// Cp = a + bT + c/T^2 + d/sqrt(T) + eT^2, cal/(mol K), T in kelvin.
double CPINT(double a, double b, double c, double d, double e, double t1, double t2);   // integral of Cp dT
double CPTINT(double a, double b, double c, double d, double e, double t1, double t2);  // integral of Cp/T dT
double CPVAL(double a, double b, double c, double d, double e, double t1, double t2);   // Cp at t2

// H, S, G, CP (and V where it changes) of the reaction's minerals 1..NMIN at
// P (bars), TK (K), into out; a mineral's V there is its volume as the last
// point left it. Returns true when TK lies within 25 K of a 1-bar transition
// temperature of a transition mineral.
bool MINERL(const Reaction& r, double P, double TK, Arr1<SpeciesProps, MXMIN>& out, const Notes& notes = {});

}  // namespace kw
