#pragma once
// The univariant reactions among the phases of a system: every set of
// phases whose compositions have exactly one linear relation, with every
// phase of the set taking part.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "diagram/system.h"

namespace kw::diagram {

// More phases than enumerate in reasonable time.
constexpr std::size_t kMaxPhases = 12;

struct UnivariantReaction {
  std::vector<std::size_t> phases;   // indices into the system's phases, ascending
  std::vector<std::int64_t> coef;    // smallest integers; negative on the left side
  // The coefficient of a phase of the system (0 when it takes no part).
  std::int64_t coefficientOf(std::size_t phase) const;
  bool involves(std::size_t phase) const { return coefficientOf(phase) != 0; }
};

// Every univariant reaction, in order of the number of phases and then of
// the phases' order. Throws std::invalid_argument beyond kMaxPhases.
std::vector<UnivariantReaction> enumerateReactions(const ChemicalSystem& system);

// Reverses the sides.
void reverse(UnivariantReaction& r);

// "2 ANDALUSITE = KYANITE + QUARTZ" with the phases' names.
std::string reactionText(const UnivariantReaction& r, const ChemicalSystem& system);

}  // namespace kw::diagram
