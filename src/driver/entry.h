#pragma once
// Reaction entry: the coefficients and index numbers of a reaction, the
// named species loaded from MAGIC.DAT with their console echo, and the
// equilibrium-temperature series with its questions.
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
// Historical name: LINEUP.
void loadReaction(RunState& rs);

// Splits text into n words of w characters (blank-padded), for A fields.
std::vector<fio::Value> words(const std::string& text, int n, int w = 4);

// Runs the whole T(EQ) series of the current reaction: its range, the
// searches, their report and plot lines.
// Historical name: UNIV.
void equilibriumTemperatureSeries(RunState& rs);

}  // namespace kw
