#pragma once
// Invariant points: where the curves of two reactions cross and the two
// reactions together hold as many phases as the rank of their compositions
// plus two.
#include <vector>

#include "diagram/diagram.h"

namespace kw::diagram {

// Positions, phases and reactions; `stable` is left false.
std::vector<InvariantPoint> findInvariantPoints(const Diagram& d, PhaseEnergies& energies, const Grid& grid);

// Puts each invariant point into the curves of its reactions (at the
// segment nearest to it), marked stable when the point is.
void insertInvariantPoints(Diagram& d);

}  // namespace kw::diagram
