#pragma once
// What the evaluation of a reaction carries from one point to the next.
#include "core/properties.h"
#include "core/reaction.h"
#include "gases/gas_memory.h"
#include "water/water_memory.h"

namespace kw {

// The part that belongs to one reaction: the species at the last point (a
// mineral's volume may carry over from point to point), the gas and fluid
// values and which water model the path is on.
struct ReactionMemory {
  SpeciesValues species;
  GasMemory gas;
  bool highPressureWater = false;  // IHPW: liquid water from the high-pressure model

  ReactionMemory() = default;
  explicit ReactionMemory(const Reaction& r) {
    for (int K = 1; K <= MXMIN; ++K) species.minerals(K).V = r.mindat(K).V;
  }
};

struct EvalMemory {
  WaterMemory water;        // for the whole run: kept across reactions
  ReactionMemory reaction;  // started afresh at each reaction's reference point

  EvalMemory() = default;
  explicit EvalMemory(const Reaction& r) : water(r.waterModel), reaction(r) {}
};

}  // namespace kw
