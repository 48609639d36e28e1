/*
 * Asks the questions about a reaction at the keyboard and judges whether the answers can be used.
 * askCounts puts the questions in order through askKeyboard, which repeats each one until
 * readAnswer can read the reply and the check finds no fault. Replies are stored through pointers
 * before the check runs, so it works on the values just read. Checks that return a string leave it
 * to the caller to ask again or to throw.
 */
#include "driver/dialog.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

namespace kw {

bool readAnswer(RunState& rs, std::initializer_list<fio::FreeField> fields, std::string_view question) {
  try {
    fio::readFree(rs.io.keyboard, fields, question);
    return true;
  } catch (const InputEnded&) {
    // The end of the input leaves askKeyboard's loop here, since asking again could never get an
    // answer.
    throw;
  } catch (const InputError& e) {
    rs.io.console.record(std::string(" ") + e.what() + " -- PLEASE ANSWER AGAIN.");
    return false;
  }
}

void askKeyboard(RunState& rs, fio::Layout prompt, std::initializer_list<fio::FreeField> fields,
                 std::string_view question, const std::function<std::string()>& check) {
  for (;;) {
    rs.io.console.write(fio::format(prompt, {}));
    rs.io.console.flush();
    if (!readAnswer(rs, fields, question)) continue;
    // A null check accepts whatever could be read; calling an empty std::function would throw.
    const std::string bad = check ? check() : std::string();
    if (bad.empty()) return;
    rs.io.console.record(" " + bad + " -- PLEASE ANSWER AGAIN.");
  }
}

std::string checkCounts(int nmin, int naq, int ngas, int iwat) {
  if (nmin < 0 || nmin > MXMIN) return "the number of minerals must be 0 to 10, not " + std::to_string(nmin);
  if (naq < 0 || naq > MXAQ) return "the number of aqueous species must be 0 to 10, not " + std::to_string(naq);
  if (ngas < 0 || ngas > MXGAS) return "the number of gases must be 0 to 5, not " + std::to_string(ngas);
  if (iwat != 0 && iwat != 1) return "the liquid-water answer must be 0 or 1, not " + std::to_string(iwat);
  // Each count is within its own limit by now, so the sum cannot overflow. Ten minerals, ten
  // aqueous species and water pass singly but make 21 participants.
  if (nmin + naq + ngas + iwat > MXPART) return "a reaction has at most 20 participants, water included";
  return "";
}

std::string checkXRange(double xmin, double xmax, double xinc, double cgas, double cstm) {
  // The conditions are negated comparisons so that a NaN, which compares false with everything, is
  // refused too.
  if (!(xmin >= 0.0 && xmax <= 1.0)) return "XCO2(MIN) and XCO2(MAX) must lie between 0 and 1";
  // the fugacity term takes logarithms of XCO2 and of 1 - XCO2
  if (cgas != 0.0 && !(xmin > 0.0)) return "XCO2(MIN) must be above 0 when CO2 takes part";
  if (cstm != 0.0 && !(xmax < 1.0)) return "XCO2(MAX) must be below 1 when steam takes part";
  if (!(xmax >= xmin)) return "XCO2(MAX) must not be below XCO2(MIN)";
  if (!(xinc > 0.0)) return "XCO2(INC) must be positive";
  // The increment is positive by now, as the division needs. From 0 to 1 by 0.00005 makes about
  // 20001 values, beyond the limit of 10000.
  if (seriesCount(xmin, xmax, xinc) > kMaxSearches) return "XCO2(INC) is too small for the range";
  return "";
}

void checkPfrac(RunState& rs, double pfrac, bool keyboard) {
  if (pfrac > 0.0) return;
  if (keyboard) return;  // the caller asks again
  throw InputError(fio::where(rs.io.rxnfile) +
                   ": P(fluid)/P(total) must be positive");
}

std::string checkSeries(const char* name, double first, double last, double step) {
  const std::string n = name;
  if (!(step > 0.0)) return n + " increment must be positive";
  if (!(last >= first)) return n + " maximum must not be below its minimum";
  // a step the values cannot resolve would never advance the series
  const double top = std::max(std::fabs(first), std::fabs(last));
  // Doubles lie farther apart the larger they are, so the end of larger magnitude is tested: at
  // 1e17 they are 16 apart and adding 1 changes nothing. An infinite end is refused here as well.
  if (top + step == top || (first - step) + step == first - step)
    return n + " increment is below the rounding of its values";
  if (seriesCount(first, last, step) > kMaxPoints) return n + " increment is too small for its range";
  return "";
}

// Adding step by step, instead of computing first + n * step, keeps the rounding the same as in
// the paths. From 100 to 250 by 100 the result is 300 with reachPast and 200 without. A step too
// small to change v would loop forever.
double seriesEnd(double first, double last, double step, bool reachPast) {
  double v = first;
  if (reachPast) {
    while (v < last) v = v + step;
  } else {
    while (v + step <= last) v = v + step;
  }
  return v;
}

std::string checkPlotRange(double pmax, double tmax) {
  // the report and outplt are companions line for line: a point that outplt
  // cannot hold is refused, not written as asterisks
  auto shown = [](double v) {
    std::ostringstream os;
    os << std::setprecision(10) << v;
    return os.str();
  };
  if (pmax > kPlotMaxPressure)
    return "a pressure of " + shown(pmax) + " bars: outplt holds pressures up to 99999.9 bars";
  if (tmax > kPlotMaxTemperature)
    return "a temperature of " + shown(tmax) + " degrees C: outplt holds temperatures up to 9999.9 degrees C";
  return "";
}

// A double holds the huge quotient of a tiny step, where an integer could overflow. From 100 to
// 250 by 100 it is floor(1.5) + 1 = 2.
double seriesCount(double first, double last, double step) { return std::floor((last - first) / step) + 1.0; }

void askCounts(RunState& rs) {
  auto& rx = rs.rxn;
  auto& md = rs.modes;
  askKeyboard(rs, "(' LIST: #MINERALS, #AQ. SPECIES, #GASES IN REACTION',' (IGNORE LIQUID WATER)'/)",
              {{"NMIN", &rx.NMIN}, {"NAQ", &rx.NAQ}, {"NGAS", &rx.NGAS}},
              "LIST: #MINERALS, #AQ. SPECIES, #GASES IN REACTION",
              [&] { return checkCounts(rx.NMIN, rx.NAQ, rx.NGAS, 0); });
  // The sum is checked again with water in it: after ten minerals and ten aqueous species only 0
  // is accepted.
  askKeyboard(rs, "(' IS LIQUID H20 IN THE REACTION? 1=YES, 0=NO.     ')", {{"IWAT", &rx.IWAT}},
              "IS LIQUID H20 IN THE REACTION? 1=YES, 0=NO.",
              [&] { return checkCounts(rx.NMIN, rx.NAQ, rx.NGAS, rx.IWAT); });
  // Without liquid water the next question is skipped, and 0 must stand.
  rx.IP10 = 0;
  if (rx.IWAT != 0)
    askKeyboard(rs, "(' ARE YOU DEALING WITH WATER AT P>10 KB? 1=YES 0=N0.  ')", {{"IP10", &rx.IP10}},
                "ARE YOU DEALING WITH WATER AT P>10 KB? 1=YES 0=N0.", nullptr);
  int answer = 0;
  askKeyboard(rs,
              "(' DO YOU WANT TO:'/'     1) CREATE TABLES OF THERMODYNAMIC DATA'/'     2) SOLVE FOR T(EQ) AT A "
              "SERIES OF P''S'/)",
              {{"answer", &answer}}, "DO YOU WANT TO: 1) CREATE TABLES ... 2) SOLVE FOR T(EQ)",
              [&] { return answer == 1 || answer == 2 ? std::string() : std::string("ANSWER 1 OR 2"); });
  // Answer 1 gives 0 (tables) and answer 2 gives 1, the value on which mainLoop runs the T(EQ)
  // series.
  md.ITEQ = answer - 1;
  if (md.ITEQ != 0) {
    askKeyboard(rs,
                "(' DO YOU WANT TO SOLVE FOR T(EQ) FOR:'/5X,' 1) SOLID-SOLID OR SOLID+LIQUID WATER REACTIONS'/10X,"
                "' OR SOLID+GAS REACTIONS WITHOUT FUGACITY IN THE'/10X,' LOG K EXPRESSION (THIS IS NORMAL "
                "EXECUTION)'/5X,' 2) SOLIDS+SINGLE GAS AT P AND T'/5X,' 3) T-XCO2 EQM--MUST USE STEAM(1301), NOT "
                "LIQ. H2O'/10X,' ---USES KERRICK&JACOBS PROPS FOR CO2-H2O MIXTURES'/)",
                {{"MODEQ", &md.MODEQ}}, "DO YOU WANT TO SOLVE FOR T(EQ) FOR: 1) 2) 3)", [&] {
                  return md.MODEQ >= 1 && md.MODEQ <= 3 ? std::string() : std::string("ANSWER 1, 2 OR 3");
                });
    if (md.MODEQ == 2)
      askKeyboard(rs, "(' ENTER P(fluid)/P(total)  ')", {{"PFRAC", &md.PFRAC}}, "ENTER P(fluid)/P(total)", [&] {
        return md.PFRAC > 0.0 ? std::string() : std::string("P(fluid)/P(total) MUST BE POSITIVE");
      });
    askKeyboard(rs, "(' DO YOU WANT A TEMPERATURE SEARCH ECHO?   1=YES  0=NO ')", {{"IECHO", &md.IECHO}},
                "DO YOU WANT A TEMPERATURE SEARCH ECHO?", nullptr);
  }
}

}  // namespace kw
