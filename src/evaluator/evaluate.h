#pragma once
// The reaction evaluator: every participant's model at one state point, the
// coefficient-weighted sums and ln K. Reentrant: all that is carried from one
// point to the next is in the memory object the caller passes.
#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"
#include "core/state.h"
#include "evaluator/memory.h"

namespace kw {

// The path option of the points (ICON); the models' carried values follow
// its rules.
enum class PathOption {
  None = 0,        // the reference point and the equilibrium-temperature search
  Isobars = 1,
  Isotherms = 2,   // the 10 kbar fugacity reference is reused along an isotherm
  Saturation = 4,
  Grid = 5,
  Points = 6,      // pairs given one by one
};

struct EvalOptions {
  PathOption path = PathOption::None;
  // Compute the fugacity of liquid water above 10 kbar from its 10 kbar
  // reference (the tables show it; the reference point and the searches do
  // not compute it).
  bool waterFugacityAbove10kb = false;
};

// The gas constant in the reaction's energy unit (calories: the tables'
// single-precision 1.9872), as ln K = -dG / (R T) takes it.
double gasConstant(const Reaction& r);

// The reaction at the point. Notes (and the debug trace, when notes.on())
// go to the sink of notes as they arise.
Properties evaluate(const Reaction& r, const StatePoint& point, const EvalOptions& options, EvalMemory& memory,
                    const Notes& notes = {});

// The reference point, 25 degrees C and 1 bar, that starts every reaction:
// starts the reaction's memory afresh (the run-wide water memory stays,
// unless it is another water model's than the reaction's).
Properties evaluateReference(const Reaction& r, EvalMemory& memory, const Notes& notes = {});

// One point given on its own (as the pairs of path option 6): liquid water
// comes from the high-pressure model at and above 10 kbar, and its fugacity
// is computed there.
Properties evaluateAt(const Reaction& r, double P, double T, EvalMemory& memory, const Notes& notes = {});

}  // namespace kw
