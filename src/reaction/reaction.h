#pragma once
// The reaction summation and everything written for it: species tables,
// reference line, headings, table rows and the plot file.
#include "driver/run_state.h"

namespace kw {

// Evaluates every participant at the current state point, forms the reaction
// sums and ln K (log K with aqueous species), and writes what the kind of
// call requires (reference tables, a table row, nothing during a search
// trial, the result row of a search).
void SUMREF(RunState& rs);

// The table headers: gas list, title block, the plot-file heading (once per
// reaction, guarded by rs.IFIRST) and the report's column heading.
void TITLE(RunState& rs);

// The sums of one evaluation.
struct ReactionSums {
  double DCP = 0, DELH = 0, DELS = 0, DELG = 0, DELV = 0;
};

// The weighted sums over the participant positions, from the properties the
// species models left in the run state.
ReactionSums sumParticipants(const RunState& rs);

}  // namespace kw
