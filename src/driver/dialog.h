#pragma once
// The questions of the dialog and the checks of the answers.
#include <functional>
#include <initializer_list>
#include <string>

#include "driver/run_state.h"

namespace kw {

// One free-format answer at the keyboard: false, after telling what was wrong
// on the console, when it cannot be read (letters for a number, ...); the
// caller asks again. The end of the input is an InputEnded error.
bool readAnswer(RunState& rs, std::initializer_list<fio::FreeField> fields, std::string_view question);

// Asks at the keyboard until the answer passes `check` (which returns "" when
// the answer is usable, else the reason, shown before the question is asked
// again), or is readable at all. The prompt is written before every attempt.
void askKeyboard(RunState& rs, fio::Layout prompt, std::initializer_list<fio::FreeField> fields,
                 std::string_view question, const std::function<std::string()>& check);

// The keyboard dialog of one reaction after its title: counts and options.
void askCounts(RunState& rs);

// "" when the counts fit the capacities, else the reason.
std::string checkCounts(int nmin, int naq, int ngas, int iwat);
// "" when the XCO2 range is usable with the coefficients of CO2 and steam.
std::string checkXRange(double xmin, double xmax, double xinc, double cgas, double cstm);
// P(fluid)/P(total) must be positive: from the keyboard it is asked again,
// from a file it is an error.
void checkPfrac(RunState& rs, double pfrac, bool keyboard);

// Bounds on the size of a path and of a T(EQ) series, so that no input can
// make a run endless: a path has at most kMaxPoints points (a 300 x 300 grid
// fits), a series at most kMaxSearches searches (pressures times XCO2
// values); each takes seconds at the most.
constexpr double kMaxPoints = 100000.0;
constexpr double kMaxSearches = 10000.0;
// Number of values of the series first, first + step, ... not beyond last.
double seriesCount(double first, double last, double step);
// "" when a series first, last, step is usable, else the reason.
std::string checkSeries(const char* name, double first, double last, double step);

// The last value of the series first, first + step, ... (summed as the paths
// sum it): the first not below `last` when reachPast, else the last not
// above it. For a series that passed checkSeries.
double seriesEnd(double first, double last, double step, bool reachPast);

// "outplt" writes P and T in F7.1: the largest values it holds.
constexpr double kPlotMaxPressure = 99999.9;     // bars
constexpr double kPlotMaxTemperature = 9999.9;  // degrees C
// "" when the highest pressure and temperature of a path or series fit the
// plot file, else the reason.
std::string checkPlotRange(double pmax, double tmax);

}  // namespace kw
