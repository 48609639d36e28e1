#pragma once
#include "driver/run_state.h"

namespace kw {
// The species tables and the reference heading of the reference call.
void writeSpeciesTables(RunState& rs);
// " LN K" or "LOG K": which of the two the reaction's K columns hold.
const char* kLabel(const RunState& rs);
// The two heading lines of a reaction on "outplt", once per reaction: the
// path option (or 0 for a T(EQ) run), the title and the column names.
void writePlotHeading(RunState& rs);
}  // namespace kw
