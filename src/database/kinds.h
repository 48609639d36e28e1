#pragma once
// The model kind of every species of the seed's database, from its section
// and index number: the one place where index numbers choose models.
#include "core/reaction.h"

namespace kw::db {

// Index numbers the front ends name: steam and carbon dioxide among the gases.
constexpr int kSteamIndex = 1301;
constexpr int kCarbonDioxideIndex = 1305;

// A mineral's model: in a reaction with transition minerals, 1500-1599
// take the transition model; 1505 and 1557 are quartz.
ModelKind mineralKind(bool reactionHasTransitions, int index);

// A gas's fugacity model from its index number.
struct GasModel {
  ModelKind kind = ModelKind::IdealGas;
  int number = 0;             // the gas number (index - 1300) the trace names
  double TCRIT = 0, PCRIT = 0;  // Redlich-Kwong gases: critical constants
};
GasModel gasModel(int index);

// The kinds and slots of every participant of a reaction whose positions,
// records and counts are loaded (SPEC.KIND, SPEC.SLOT, the gases' fugacity
// models).
void assignModelKinds(Reaction& r);

// The coefficients CGAS and CSTM of the searches from the gases of a
// reaction whose kinds are assigned: CO2 and steam of a fluid search, the
// gas of a gas search.
void assignFluidCoefficients(Reaction& r);

}  // namespace kw::db
