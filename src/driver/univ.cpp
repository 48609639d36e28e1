// The T(EQ) series: its range and questions, the searches at each pressure
// (and CO2 fraction) and their report, console and plot lines.
#include <cmath>
#include <string>

#include "core/single.h"
#include "driver/dialog.h"
#include "driver/entry.h"
#include "teqsearch/search.h"

namespace kw {

namespace {

struct Search {
  double PMIN = 0, PMAX = 0, PINC = 0, TMIN = 0, TMAX = 0, ALNK = 0, PMAX0 = 0;
  int IPCAP = 0, NPT = 0;
};

void echo(RunState& rs, fio::Layout layout, std::initializer_list<fio::Value> v) {
  if (rs.modes.IECHO != 0) rs.io.console.write(fio::format(layout, v));
}

// The echo lines of the trials.
struct Echo : SearchListener {
  explicit Echo(RunState& rs) : rs(rs) {}
  void trial(double T, double lnK) override { echo(rs, "(' T=',F9.3,' LN  K=',F8.2)", {T, lnK}); }
  void fluidTrial(double T, double Y, double Z, double D) override {
    echo(rs, "(' T= ',F8.2,'  G/RT= ',F10.6,'  LN K= ',F10.6,' DIFFERENCE= ',F10.6)", {T, Y, Z, D});
  }
  RunState& rs;
};

// The row of a search's result: the reaction evaluated again where the last
// trial left it.
void resultRow(RunState& rs, double P, const SearchResult& res, double xco2) {
  const Notes tr = rs.notes();
  tr.enter("SUMREF");
  const StatePoint at = StatePoint::at(P, res.lastT);
  const Properties p = evaluate(rs.reaction(), at, EvalOptions{}, rs.memory, tr);
  const SearchPointOutcome o = searchOutcome(rs.reaction(), P, xco2, res, at, p);
  writeSearchRow(rs.out, rs.reaction(), o);
  traceEvaluationEnd(tr, at, o.K, false);
  if (rs.out.observer && rs.out.observer->onSearch)
    rs.out.observer->onSearch(SearchRow{P, xco2, o.found(), res.T, p});
}

// Historical name: INTHEF.
// Kind 1: y(T) - ALNK = 0 by bisection. Returns true with TEQ when a
// temperature was found.
bool plainSearchAt(RunState& rs, double P, double TLO, double THI, double ALNK, double& TEQ) {
  const Notes tr = rs.notes();
  tr.enter("INTHEF");
  Echo listener(rs);
  const SearchResult res = searchPlain(rs.reaction(), P, TLO, THI, ALNK, rs.memory, tr, &listener);
  writeSearchFailure(rs.out, res, ALNK, false);
  resultRow(rs, P, res, 0.0);
  tr.line("      EXITING INTHEF");
  TEQ = res.T;
  return res.outcome == SearchOutcome::Found;
}

// Historical name: INTHEF2.
// Kinds 2 and 3: ln K against the target with the gas fugacities, for each
// XCO2 value of the series (one pass for kind 2).
void fluidSearchesAt(RunState& rs, double P, double TLO, double THI, double ALNK, double npress) {
  const Notes tr = rs.notes();
  tr.enter("INTHEF2");
  auto& m = rs.xrange;
  if (rs.modes.MODEQ == 2) {
    m.XMIN = m.XINC = m.XMAX = 1.0;
  } else if (m.IXSET != 1) {
    if (rs.files.ISRC == 2) {
      askKeyboard(rs, "(' ENTER XCO2(MIN), XCO2(MAX), AND XCO2(INC)    ')",
                  {{"XMIN", &m.XMIN}, {"XMAX", &m.XMAX}, {"XINC", &m.XINC}}, "ENTER XCO2(MIN), XCO2(MAX), AND XCO2(INC)",
                  [&] {
                    std::string bad = checkXRange(m.XMIN, m.XMAX, m.XINC, rs.modes.CGAS, rs.modes.CSTM);
                    if (bad.empty() && npress * seriesCount(m.XMIN, m.XMAX, m.XINC) > kMaxSearches)
                      bad = "more than 10000 searches (pressures times XCO2 values)";
                    return bad;
                  });
    }
    m.IXSET = 1;
  }
  Echo listener(rs);
  double XCO2 = m.XMIN - m.XINC;
  for (;;) {
    XCO2 = XCO2 + m.XINC;
    if (XCO2 > m.XMAX) break;
    if (rs.modes.MODEQ == 3) {
      echo(rs, "(' XCO2= ',F7.3)", {XCO2});
      writeFluidLine(rs.out, XCO2);
    }
    const SearchResult res =
        searchGas(rs.reaction(), P, rs.modes.PFRAC, XCO2, TLO, THI, ALNK, rs.memory, tr, &listener);
    writeSearchFailure(rs.out, res, ALNK, true);
    // a value without a result writes no plot-file line
    if (res.outcome == SearchOutcome::Found) writeSearchPlotLine(rs.out, rs.reaction().searchKind(), res.T, P, XCO2);
    resultRow(rs, P, res, XCO2);
  }
  tr.line("        EXITING INTHF2");
}

}  // namespace

void equilibriumTemperatureSeries(RunState& rs) {
  const Notes tr = rs.notes();
  tr.enter("UNIV");
  Search s;
  auto& m = rs.xrange;
  m.IXSET = 0;
  std::initializer_list<fio::FreeField> fields{{"PMIN", &s.PMIN}, {"PMAX", &s.PMAX}, {"PINC", &s.PINC},
                                               {"TMIN", &s.TMIN}, {"TMAX", &s.TMAX}, {"LN K", &s.ALNK}};
  auto check = [&] {
    std::string bad = checkSeries("the pressure", s.PMIN, s.PMAX, s.PINC);
    if (bad.empty() && !(s.TMAX > s.TMIN)) bad = "TMAX must be above TMIN";
    if (bad.empty() && !(s.TMIN > -273.15)) bad = "TMIN must lie above -273.15 degrees C";
    if (bad.empty() && !(s.PMIN > 0.0)) bad = "PMIN must be positive";
    double searches = seriesCount(s.PMIN, s.PMAX, s.PINC);
    if (rs.modes.MODEQ == 3 && m.IXSET == 0 && rs.files.ISRC == 1) searches *= seriesCount(m.XMIN, m.XMAX, m.XINC);
    if (bad.empty() && searches > kMaxSearches) bad = "more than 10000 searches (pressures times XCO2 values)";
    if (bad.empty()) bad = checkPlotRange(s.PMAX, s.TMAX);
    return bad;
  };
  if (rs.files.ISRC != 1) {
    rs.io.console.write(fio::format("(' CALCULATE T(EQ) AT SPECIFIED P. ICON MUST=1'///)", {}));
    askKeyboard(rs,
                "(' SET PMIN,PMAX,PINC(BARS),TMIN,TMAX (DEGREES C), AND',' LN K (NON-GAS)  AS REAL NUMBERS'/' **** "
                "325.0<T<1050.0 FOR CO2 (& H2O) USING KERRICK'/' AND JACOBS SUBROUTINE IN KWOLANT  ****'/)",
                fields, "SET PMIN,PMAX,PINC(BARS),TMIN,TMAX (DEGREES C), AND LN K (NON-GAS)", check);
  } else {
    fio::readFree(rs.io.rxnfile, fields, "the search range PMIN, PMAX, PINC, TMIN, TMAX, LN K");
    if (const std::string bad = check(); !bad.empty())
      throw InputError(fio::where(rs.io.rxnfile) +
                       ": search range: " + bad);
  }
  s.PMAX0 = s.PMAX;
  if (rs.rxn.IWAT == 1 && s.PMAX > kHighPressure) {
    s.PMAX = kHighPressure;
    s.IPCAP = 1;
  }
  bool& highPressure = rs.memory.reaction.highPressureWater;
  double P = s.PMIN - s.PINC;
  writeSearchHeading(rs.out, rs.reaction(), s.ALNK, tr);
  for (;;) {
    P = P + s.PINC;
    double TLO = s.TMIN, THI = s.TMAX;
    ++s.NPT;
    // below 10 bars the second pressure is PMIN + PINC - 1 (1, 500, 1000,
    // ...), where that is above PMIN: a series never repeats or goes back
    if (s.NPT == 2 && s.PMIN < 10.0 && P - 1.0 > s.PMIN) P = P - 1.0;
    if (P > s.PMAX && s.IPCAP == 0) break;
    if (P > s.PMAX0 && highPressure) break;
    // never a pressure above the one entered
    if (P > s.PMAX0) break;
    if (P > s.PMAX && s.IPCAP == 1) {
      s.PMAX = s.PMAX0;
      highPressure = true;
    }
    echo(rs, "(' P=',F8.1,' BARS')", {P});
    if (rs.modes.MODEQ == 1) {
      double TEQ = 0;
      // a pressure without a result writes no plot-file line
      if (plainSearchAt(rs, P, TLO, THI, s.ALNK, TEQ)) writeSearchPlotLine(rs.out, SearchKind::Plain, TEQ, P, 0);
    } else {
      fluidSearchesAt(rs, P, TLO, THI, s.ALNK, seriesCount(s.PMIN, s.PMAX0, s.PINC));
    }
  }
  tr.line("      EXITING UNIV");
}

}  // namespace kw
