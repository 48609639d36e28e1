// Command line of kwolan-plot (kept apart from the drawing so that it can
// be tested without the plotting library).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "plot/figure_model.h"

namespace kw::plot {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CliOptions {
  std::string input;          // the "outplt" file
  std::string output;         // figure file; empty: INPUT.svg
  int block = 0;              // draw only this block (1-based); 0: all
  bool list = false;          // print a summary of the blocks, draw nothing
  bool help = false;
  bool version = false;
  FigureOptions figure;
};

// Parses argv[1..argc-1]. Throws UsageError with a one-line message.
CliOptions parseCommandLine(int argc, const char* const* argv);

// "1000,2000,3000" or "PMIN:PMAX:PINC" (stepped as kwolan steps a T(EQ)
// series). Throws UsageError.
std::vector<double> parsePressures(const std::string& text);

// The file of the figure of block `index` (1-based): `output` itself when
// `numbered` is false, otherwise the index inserted before the extension
// ("figure.svg" -> "figure-2.svg").
std::string figurePath(const std::string& output, int index, bool numbered);

// The output name used when none is given: "INPUT.svg" in the current
// directory (the input's own directory part is dropped).
std::string defaultOutput(const std::string& input);

std::string usageText();

}  // namespace kw::plot
