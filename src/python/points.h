#pragma once
// A reaction evaluated at many points without Python: the points split into
// contiguous parts, each on a thread of its own with its own model memory,
// each part started by the reference point as the program starts a reaction
// and then taken in order, as the program takes P-T pairs given one by one.
#include <cstddef>
#include <string>
#include <vector>

#include "core/reaction.h"

namespace kw::python {

// What a point raised, or why its row would be skipped.
struct PointNote {
  std::size_t point = 0;  // position among the points, in the order given
  std::string text;
};

// One column per property, point by point; `fugacity` holds the gases of a
// point side by side (ngas values per point, the order of the report).
struct PointTable {
  std::size_t count = 0;
  int ngas = 0;
  std::vector<double> dCp, dH, dS, dG, dV, lnK, logK, waterFugacity, fugacity;
  std::vector<PointNote> notes;
};

// The properties at (P[i] bars, T[i] degrees C). A point whose row the
// tables would skip is NaN in every column, with the reason among the notes.
// With progressLine, a call that lasts more than 2 s shows how far it is on
// standard error, when that is a terminal.
PointTable evaluatePoints(const Reaction& r, const double* P, const double* T, std::size_t count, std::size_t threads,
                          bool progressLine = false);

// What an equilibrium-temperature search solves at each point.
struct SearchSpec {
  SearchKind kind = SearchKind::Plain;
  double TLO = 0, THI = 0;  // the bracket, degrees C
  double PFRAC = 1.0;       // the gas kind: P(gas)/P(total)
};

// T(EQ) in degrees C at (P[i], xco2[i], lnK[i]); NaN where the search finds
// none, with the reason among the notes.
std::vector<double> searchPoints(const Reaction& r, const SearchSpec& wanted, const double* P, const double* xco2,
                                 const double* lnK, std::size_t count, std::size_t threads,
                                 std::vector<PointNote>& notes, bool progressLine = false);

// The most threads a call may ask for: 4 times the processors, or 64 on a
// machine with fewer than 16. A call uses
// no more threads than it has points (one part per thread).
std::size_t maxThreads();

}  // namespace kw::python
