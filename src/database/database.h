#pragma once
// The species database MAGIC.DAT: reaction entry, loading of the named
// species into the run state with their console echo, and the index lookup.
#include "driver/run_state.h"

namespace kw {

// The reaction names species that the database lacks, or species of another
// class than the counts say (an InputError; at the keyboard the coefficients
// and index numbers are asked again).
class SpeciesError : public InputError {
 public:
  using InputError::InputError;
};

// Reads the coefficients and index numbers of the current reaction (keyboard
// or reaction file) and loads the named species from MAGIC.DAT.
void LINEUP(RunState& rs);

// Transition-mineral number of mineral K, or -1 (with the index error line on
// the report) when K is not a transition mineral.
int TIND(RunState& rs, int K);

// Splits text into n words of w characters (blank-padded), for A fields.
std::vector<fio::Value> words(const std::string& text, int n, int w = 4);

}  // namespace kw
