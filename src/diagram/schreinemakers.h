#pragma once
// Schreinemakers' rule at the stable invariant points of a diagram.
//
// Where the curve of a reaction R is stable, every phase k outside R whose
// composition the phases of R can make lies above the plane of chemical
// potentials that R fixes; so every reaction among the phases of R and k
// that involves k has its side without k stable there. At a stable
// invariant point that phase's affinity changes sign, which makes exactly
// one half of each reaction that lacks one phase of the point stable, the
// stable and metastable halves alternating around the point, and no sector
// between neighbouring stable halves wider than 180 degrees.
#include <string>
#include <vector>

#include "diagram/diagram.h"

namespace kw::diagram {

// Every breach of the rule found, one line each; empty when the diagram
// obeys it. `energies` are those the diagram was built with.
std::vector<std::string> schreinemakersViolations(const Diagram& d, PhaseEnergies& energies);

}  // namespace kw::diagram
