#pragma once
// Gases: properties at TK, fugacity coefficients, the CO2-H2O fluid.
#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"
#include "gases/gas_memory.h"

namespace kw {

// H, S, G (into out) of the reaction's gases 1..NGAS at TK and their
// fugacity coefficients at P (into FUGC); steam outside the fluid search
// takes the coefficient PHIW of the water model. Keeps PHI1 up to date.
// Historical name: GAS.
void gasProperties(const Reaction& r, double P, double TK, double PHIW, GasMemory& gm, Arr1<SpeciesProps, MXGAS>& out,
         Arr1<double, MXGAS>& FUGC, const Notes& notes = {});
// Fugacity coefficient of gas g, of fugacity model `kind`, at TK, P for a
// reaction of search kind MODEQ; keeps XCO2, PHI1 and PHI2 up to date.
// Historical name: FCOEFF.
double fugacityCoefficient(int MODEQ, double TK, double P, const GasData& g, ModelKind kind, GasMemory& gm,
              const Notes& notes = {});

}  // namespace kw
