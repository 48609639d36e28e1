#pragma once
// The pressure-temperature paths of the tables as generators of state
// points: each call gives the next point of the path, or says it has ended.
#include <utility>
#include <vector>

#include "core/notes.h"
#include "core/state.h"

namespace kw {

// A path: its option and parameters, and the point it has reached.
struct PathParams {
  int ICON = 0;  // the path option; 0 until it is chosen
  double PMIN = 0, PMAX = 0, PINC = 0, TMIN = 0, TMAX = 0, TINC = 0, PMAX0 = 0;
  int IFLG = 0;         // liquid water takes part and PMAX reaches 10 kbar
  StatePoint at;        // the last point of the path
  double TKOLD = 25.0;  // TK of the point before it
};

// Prepares the parameters of a path with liquid water (water) that reaches
// 10 kbar: its points below 10 kbar come first from the equation of state.
void startPath(PathParams& pp, bool water);

// The next point of a path of option 1, 2, 4 or 5 into pp.at, after the
// first call of the path (first) or after the point pp.at holds; false when
// the path has ended. highPressure is the water model the path is on
// (liquid water from the high-pressure model), which the path switches at
// 10 kbar.
bool nextPathPoint(PathParams& pp, bool first, bool& highPressure, const Notes& notes = {});

// A point given on its own (option 6): liquid water from the model of its
// own pressure.
void givenPoint(PathParams& pp, double P, double T, bool water, bool& highPressure);

// A point of a path given by its values, and the water model it takes.
struct PathPoint {
  StatePoint at;
  bool highPressureWater = false;  // liquid water from the high-pressure model
};

// Which series a table path runs through first.
enum class SeriesOrder {
  Isobars,     // each pressure, and along it each temperature
  Isotherms,   // each temperature, and along it each pressure
};

// The points of the pressures P and temperatures T in `order`; with liquid
// water (water), points at and above 10 kbar take it from the high-pressure
// model.
std::vector<PathPoint> seriesPoints(SeriesOrder order, const std::vector<double>& P, const std::vector<double>& T,
                                    bool water);

// The points of the liquid-vapour curve of water at the temperatures T.
std::vector<PathPoint> saturationPoints(const std::vector<double>& T, const Notes& notes = {});

// P-T pairs given one by one.
std::vector<PathPoint> givenPoints(const std::vector<std::pair<double, double>>& pairs, bool water);

}  // namespace kw
