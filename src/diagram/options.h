#pragma once
// The command line of kwolan diagram, read into options: every value
// checked, nothing opened.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "diagram/contour.h"
#include "diagram/output.h"
#include "fortio/fortio.h"

namespace kw::diagram {

// A command line that cannot be used; the message is one line (control
// characters of the arguments escaped).
class OptionError : public std::runtime_error {
 public:
  explicit OptionError(const std::string& message) : std::runtime_error(fio::oneLine(message)) {}
};

struct Options {
  std::vector<std::string> phases;
  Window window;
  std::string figure, csv, database;
  std::optional<double> xco2;
  // --dataset: the datasets drawn, in order ("helgeson" is the database);
  // several are drawn in one figure. Empty: the database alone.
  std::vector<std::string> datasets;
  std::string water;  // --water for the datasets' H2O: "", "iapws95", "ps94"
  // A T-XCO2 section: the range of the fraction, at the one pressure of --P.
  std::optional<std::pair<double, double>> xco2Range;
  std::optional<double> isobar;
  int grid = 81;
  // --activity: activities of phases by name (any case), each in (0, 1].
  std::vector<std::pair<std::string, double>> activities;
  bool help = false;
  bool version = false;
  bool force = false;  // replace existing files of -o and --csv
  FigureOptions figureOptions;
};

// The highest pressure (bar) and temperature (C) of a window: those the
// tables and the plot file can hold.
inline constexpr double kMaxPressure = 99999.9, kMaxTemperature = 9999.9;

// `args` are the arguments after "diagram". OptionError for anything that
// cannot be used: a value that is not a number, a window outside 0 < P <=
// 99999.9 bar and -273.15 < T <= 9999.9 C, a grid outside 3..1001, a figure
// without a known extension, the same file for -o and --csv.
Options parseOptions(const std::vector<std::string>& args);

// Whether two names are one file: the same file when both exist, else the
// same path once made absolute and normal.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace kw::diagram
