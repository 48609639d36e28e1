#pragma once
// A job of the command line written as the reaction file (and the keyboard
// answers) that the dialog run takes, so that the command line and the
// dialog compute and write the same.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/equation.h"
#include "cli/options.h"

namespace kw::cli {

// The path options of the tables (the digit the reaction file gives).
enum class PathKind { Isobars = 1, Isotherms = 2, Psat = 4, Grid = 5, Points = 6 };

struct TablePath {
  PathKind kind = PathKind::Isobars;
  Series P, T;                                     // isobars, isotherms, grid
  double tinc = 25;                                // liquid-vapour curve
  std::vector<std::pair<double, double>> points;   // P-T pairs
};

struct TeqSearch {
  Series P;
  double tmin = 0, tmax = 0;
  double lnK = 0;                 // the target, always ln K
  std::optional<double> pfrac;    // solids + a single gas
  std::optional<Series> xco2;     // T-XCO2 with a CO2-H2O fluid
  bool echo = false;              // the search echo on the console
};

struct Job {
  std::string title;
  Equation equation;
  std::variant<TablePath, TeqSearch> task;
};

// The title of a reaction: at most 80 columns. UsageError for a title the
// run would take as its end ("STOP" and blanks to column 8).
std::string checkedTitle(std::string title);

// Checks what the reaction file cannot hold or the run would refuse: the
// class counts, a fluid search without CO2 or steam. UsageError otherwise.
void checkJob(const Job& job);

// The reaction file of the job: one reaction, then its end.
std::string reactionFile(const Job& job);

// What the keyboard answers after the start-up questions: the P-T pairs of
// the points path (and the negative pressure that ends them); empty for the
// other jobs.
std::string keyboardAnswers(const Job& job);

}  // namespace kw::cli
