// The pressure-temperature paths along which the tables are made.
#include <string>

#include "driver/dialog.h"
#include "driver/kwolan.h"
#include "core/single.h"
#include "paths/paths.h"

namespace kw {

namespace {

constexpr fio::Layout kMenu =
    "(' SET ICON (INTEGER)'//' 1=INCREMENT P AND T AND PRINT ISOBARIC TABLES'/' 2=INCREMENT P AND T AND PRINT "
    "ISOTHERMAL TABLES'/' 3=ISOCHORIC TABLES...DO NOT USE--WON''T WORK!!'/' 4=INCREMENT ALONG LIQ-VAP EQM CURVE "
    "FOR H20 FROM 0-370 DEG. C'/' 5=INCREMENT P AND T  AND PRINT RESULTS FOR ALL P AND T'/' 6=READ P-T LIST AND "
    "PRINT RESULTS FOR ALL P AND T'/)";

// Refuses 3 and any number outside the menu. Refusing 0 matters too: nextTablePoint takes ICON = 0
// to mean that no path has been chosen yet.
bool usableIcon(int icon) { return icon == 1 || icon == 2 || icon == 4 || icon == 5 || icon == 6; }

// An empty string means the temperature is acceptable, the convention of the other checks here. A
// NaN fails the comparison and is refused.
std::string checkTemperature(double t) {
  return t > -273.15 ? std::string() : std::string("a temperature must lie above -273.15 degrees C");
}

// The first call of a path: its option and parameters.
void choosePath(RunState& rs) {
  auto& pp = rs.path;
  auto& ps = rs.path;
  const bool file = rs.files.ISRC != 2;
  if (file) {
    fio::readFree(rs.io.rxnfile, {{"ICON", &ps.ICON}}, "the path option ICON");
  } else {
    do {
      rs.io.console.write(fio::format(kMenu, {}));
      rs.io.console.flush();
    } while (!readAnswer(rs, {{"ICON", &ps.ICON}}, "SET ICON (INTEGER)"));
  }
  while (!usableIcon(ps.ICON)) {
    rs.io.console.write(fio::format("('1',10X,'ISOCHORIC OPTION DOES NOT WORK - ICON = 3 IS NG'/)", {}));
    do {
      rs.io.console.write(fio::format(kMenu, {}));
      rs.io.console.flush();
    } while (!readAnswer(rs, {{"ICON", &ps.ICON}}, "SET ICON (INTEGER)"));
  }

  if (ps.ICON == 1 || ps.ICON == 2 || ps.ICON == 5) {
    // Each test runs only while bad is empty, so the first problem is the one reported and the
    // point count is taken from series that have passed their own checks. 400 pressures by 300
    // temperatures make 120000 points and are refused.
    auto check = [&] {
      std::string bad = checkSeries("the pressure", pp.PMIN, pp.PMAX, pp.PINC);
      if (bad.empty()) bad = checkSeries("the temperature", pp.TMIN, pp.TMAX, pp.TINC);
      if (bad.empty()) bad = checkTemperature(pp.TMIN);
      if (bad.empty() &&
          seriesCount(pp.PMIN, pp.PMAX, pp.PINC) * seriesCount(pp.TMIN, pp.TMAX, pp.TINC) > kMaxPoints)
        bad = "the path has more than 100000 points";
      // isobars reach past TMAX and stop at PMAX, isotherms the other way round
      const bool isobars = ps.ICON == 1;
      // The plot range is tested at the last values the path reaches, which can lie beyond the
      // limits entered. ICON = 5 is treated like the isotherms here.
      if (bad.empty())
        bad = checkPlotRange(seriesEnd(pp.PMIN, pp.PMAX, pp.PINC, !isobars),
                             seriesEnd(pp.TMIN, pp.TMAX, pp.TINC, isobars));
      return bad;
    };
    // The fields point into the path parameters and check captures by reference, so it tests the
    // values just read.
    std::initializer_list<fio::FreeField> fields{{"PMIN", &pp.PMIN}, {"PMAX", &pp.PMAX}, {"PINC", &pp.PINC},
                                                 {"TMIN", &pp.TMIN}, {"TMAX", &pp.TMAX}, {"TINC", &pp.TINC}};
    if (file) {
      fio::readFree(rs.io.rxnfile, fields, "the path range PMIN, PMAX, PINC, TMIN, TMAX, TINC");
      if (const std::string bad = check(); !bad.empty())
        throw InputError(fio::where(rs.io.rxnfile) +
                         ": path range: " + bad);
    } else {
      askKeyboard(rs,
                  "(' SET PMIN,PMAX,PINCREMENT (BARS),TMIN,TMAX AND TINC'/' (DEGREES C). THESE ARE REAL NUMBERS!'/' "
                  "**IF LIQ H2O IN REACTION, TMAX MUST BE LESS THAN 1000.0**'/)",
                  fields, "SET PMIN,PMAX,PINCREMENT (BARS),TMIN,TMAX AND TINC", check);
    }
    startPath(pp, rs.rxn.IWAT != 0);
  } else if (ps.ICON == 4) {
    // The ends of this path are fixed and only the increment is asked for. They must be set before
    // check runs, since it tests the whole series.
    pp.TMIN = 0.0;
    pp.TMAX = 374.0;
    auto check = [&] { return checkSeries("the temperature", pp.TMIN, pp.TMAX, pp.TINC); };
    if (file) {
      fio::readFree(rs.io.rxnfile, {{"TINC", &pp.TINC}}, "the temperature increment TINC");
      if (const std::string bad = check(); !bad.empty())
        throw InputError(fio::where(rs.io.rxnfile) + ": " +
                         bad);
    } else {
      askKeyboard(rs, "(' SET T INCREMENT     ')", {{"TINC", &pp.TINC}}, "SET T INCREMENT", check);
    }
  }
}

}  // namespace

void nextTablePoint(RunState& rs, int& IDONE) {
  const Notes tr = rs.notes();
  tr.enter("PTGET");
  auto& pp = rs.path;
  bool& highPressure = rs.memory.reaction.highPressureWater;
  // Must be read before choosePath, which sets ICON. A new path therefore starts only after ICON
  // has been put back to 0.
  const bool first = pp.ICON == 0;
  if (first) {
    choosePath(rs);
  } else {
    // Saves the temperature of the previous point before it is overwritten; on the first call
    // there is none.
    pp.TKOLD = pp.at.TK;
  }

  bool more = true;
  if (pp.ICON != 6) {
    more = nextPathPoint(pp, first, highPressure, tr);
  } else {
    // pairs typed at the keyboard
    double P = 0, T = 0;
    askKeyboard(rs, "(' LIST A P,T PAIR AS REAL NUMBERS. TYPE -1.0 TO QUIT  ')", {{"P", &P}, {"T", &T}},
                "LIST A P,T PAIR AS REAL NUMBERS. TYPE -1.0 TO QUIT", [&] {
                  // A negative pressure ends the list, so its temperature is accepted unchecked:
                  // -1.0 with -300.0 still quits.
                  if (P < 0.0) return std::string();
                  const std::string bad = checkTemperature(T);
                  return bad.empty() ? checkPlotRange(P, T) : bad;
                });
    if (P < 0.0) {
      pp.at.P = P;
      pp.at.TW = T;
      more = false;
    } else {
      givenPoint(pp, P, T, rs.rxn.IWAT == 1, highPressure);
    }
  }
  if (more) {
    tr.line("      EXITING PTGET P,T= ", {pp.at.P, pp.at.T});
  } else {
    // IDONE is written only at the end of a path and is not cleared here, so the caller must reset
    // it before starting another.
    IDONE = 1;
    tr.line("      EXITING PTGET");
  }
}

}  // namespace kw
