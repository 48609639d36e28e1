// T(EQ) at a series of pressures: the series, the two bisections and the
// trial evaluation.
#include <cmath>
#include <string>

#include "driver/dialog.h"
#include "fortio/single.h"
#include "reaction/reaction.h"
#include "teqsearch/teqsearch.h"

namespace kw {

namespace {

// PMAX is the limit in force and may be lowered for water, while PMAX0 keeps the one entered;
// IPCAP = 1 records that lowering. NPT counts the pressures started.
struct Search {
  double PMIN = 0, PMAX = 0, PINC = 0, TMIN = 0, TMAX = 0, ALNK = 0, PMAX0 = 0;
  int IPCAP = 0, NPT = 0;
};

void echo(RunState& rs, fio::Layout layout, std::initializer_list<fio::Value> v) {
  if (rs.modes.IECHO != 0) rs.io.console.write(fio::format(layout, v));
}

// A trial at which the reaction has no finite ln K: no equilibrium
// temperature at this pressure (or XCO2 value), and a line that says so.
void notFinite(RunState& rs, double T) {
  rs.io.report.write(fio::format("(///10X,'LN K IS NOT FINITE AT',F9.2,' DEGREES C -- NO T(EQ) FOUND')", {T}));
}

// Kind 1: y(T) - ALNK = 0 by bisection. Returns true with TEQ when a
// temperature was found.
bool INTHEF(RunState& rs, double TLO, double& THI, double ALNK, double& TEQ) {
  Trace tr = rs.trace();
  tr.enter("INTHEF");
  // Marks the evaluations that follow as trials; it is cleared again before the closing SUMREF.
  rs.pass.ISRCH = 1;
  bool found = false;
  double Y1 = QUICK(rs, TLO);
  echo(rs, "(' T=',F9.3,' LN  K=',F8.2)", {TLO, Y1});
  const double Y2 = QUICK(rs, THI);
  echo(rs, "(' T=',F9.3,' LN  K=',F8.2)", {THI, Y2});
  const double tiny = sp(1.0e-14f);
  // Checked before any comparison, because NaN compares false and would slip through to the
  // bisection. When both ends fail the line names TLO.
  if (!std::isfinite(Y1) || !std::isfinite(Y2)) {
    notFinite(rs, std::isfinite(Y1) ? THI : TLO);
  } else if (Y1 == ALNK || Y2 == ALNK) {
    // an end exactly on the target: no result for this pressure
  } else if (std::fabs(Y1 + Y2 - 2.0 * ALNK) >= std::fabs(Y1 - ALNK) + std::fabs(Y2 - ALNK)) {
    // Reached when both ends lie on the same side of the target: only then do the two distances
    // add up without cancelling.
    rs.io.report.write(fio::format("(///10X,'LN K OF',F8.3,'   NOT BETWEEN',F9.2,' AND',F9.2,' DEGREES C'/10X,"
                                   "'LN K(T1) =',E14.7,5X,'LN K(T2) =',E14.7)",
                                   {ALNK, TLO, THI, Y1, Y2}));
  } else if (std::fabs(std::fabs(Y1 - Y2) - std::fabs(Y1 + Y2 - 2.0 * ALNK)) <= tiny) {
    TEQ = THI;
    found = true;
  } else {
    int count = 0;
    double TL = TLO, TM = 0, YM = 0;
    for (;;) {
      TM = (THI + TL) / 2.0;
      YM = QUICK(rs, TM);
      echo(rs, "(' T=',F9.3,' LN  K=',F8.2)", {TM, YM});
      if (!std::isfinite(YM)) break;
      // The test follows the evaluation, so the state already stands at TM when the loop ends.
      // Half the interval must be under 0.5 degrees: a range of 400 degrees gets there at the
      // tenth trial.
      if (std::fabs(TM - TL) < 0.5) break;
      // A bound on the number of halvings; the last midpoint is still taken as the result.
      if (++count > 50) break;
      // The sign tells the half: negative means YM is on the side of Y1 and the lower end moves
      // up, positive means the target was crossed and the upper end moves down.
      const double E = std::fabs(Y1 - YM) - std::fabs(Y1 + YM - 2.0 * ALNK);
      if (std::fabs(E) <= tiny) break;
      if (E < 0) {
        TL = TM;
        // Y1 has to follow TL, since the next E compares the new midpoint with the value at the
        // lower end.
        Y1 = YM;
      } else {
        THI = TM;
      }
    }
    if (std::isfinite(YM)) {
      TEQ = TM;
      found = true;
    } else {
      notFinite(rs, TM);
    }
  }
  // The summation is repeated with the flag off, at the temperature of the last trial, so the run
  // state is not left as a trial evaluation made it.
  rs.pass.ISRCH = 0;
  SUMREF(rs);
  tr.line("      EXITING INTHEF");
  return found;
}

// The fugacity term of kinds 2 and 3 with the coefficients the last trial left.
double fugacityTerm(const RunState& rs) {
  // Reads PHI1 and PHI2 from the modes, so it is valid only right after a QUICK at the same
  // pressure and XCO2.
  const auto& m = rs.modes;
  const double P = rs.state.P;
  if (m.MODEQ == 2) return std::pow(m.PHI1 * P * m.PFRAC, m.CGAS);
  return std::pow((1.0 - m.XCO2) * m.PHI2 * P, m.CSTM) * std::pow(m.PHI1 * P * m.XCO2, m.CGAS);
}

// Kinds 2 and 3: ln K against the target with the gas fugacities, for each
// XCO2 value of the series (one pass for kind 2).
void INTHEF2(RunState& rs, double TLO, double THI, double ALNK, double npress) {
  Trace tr = rs.trace();
  tr.enter("INTHEF2");
  auto& m = rs.modes;
  rs.pass.ISRCH = 1;
  if (m.MODEQ == 2) {
    // Makes the loop below run exactly once: XCO2 starts at 0, becomes 1, and the next step to 2
    // exceeds XMAX.
    m.XMIN = m.XINC = m.XMAX = 1.0;
  } else if (m.IXSET != 1) {
    if (rs.files.ISRC == 2) {
      askKeyboard(rs, "(' ENTER XCO2(MIN), XCO2(MAX), AND XCO2(INC)    ')",
                  {{"XMIN", &m.XMIN}, {"XMAX", &m.XMAX}, {"XINC", &m.XINC}}, "ENTER XCO2(MIN), XCO2(MAX), AND XCO2(INC)",
                  [&] {
                    // The range itself is checked first; only a valid one is multiplied by the
                    // number of pressures and held against the limit on searches.
                    std::string bad = checkXRange(m.XMIN, m.XMAX, m.XINC, m.CGAS, m.CSTM);
                    if (bad.empty() && npress * seriesCount(m.XMIN, m.XMAX, m.XINC) > kMaxSearches)
                      bad = "more than 10000 searches (pressures times XCO2 values)";
                    return bad;
                  });
    }
    // The range is settled once for the series, so later pressures do not ask again; UNIV resets
    // the flag when it starts.
    m.IXSET = 1;
  }
  const double tol = sp(1.0e-6f);
  // Starts one step low because the loop adds XINC before it uses the value.
  m.XCO2 = m.XMIN - m.XINC;
  for (;;) {
    rs.pass.ISRCH = 1;
    // Both ends start afresh for each XCO2 value, since the bisection moves them.
    double T1 = TLO, T2 = THI;
    m.XCO2 = m.XCO2 + m.XINC;
    // This exit leaves ISRCH at 1 from the top of the loop, which is why it is cleared once more
    // after the loop.
    if (m.XCO2 > m.XMAX) break;
    if (m.MODEQ == 3) {
      echo(rs, "(' XCO2= ',F7.3)", {m.XCO2});
      rs.io.report.write(fio::format("(' XCO2= ',F7.3)", {m.XCO2}));
    }
    bool found = false;
    double TEQ = 0;
    auto trial = [&](double T, double& Y, double& Z, double& D) {
      // The order matters: QUICK refreshes the gas coefficients, and only then can the target side
      // Z be formed from them.
      Y = QUICK(rs, T);
      Z = ALNK + std::log(fugacityTerm(rs));
      D = Z - Y;
      echo(rs, "(' T= ',F8.2,'  G/RT= ',F10.6,'  LN K= ',F10.6,' DIFFERENCE= ',F10.6)", {T, Y, Z, D});
    };
    double Y1, Z1, D1, Y2 = 0, Z2 = 0, D2 = 0;
    trial(T1, Y1, Z1, D1);
    if (!std::isfinite(D1)) {
      notFinite(rs, T1);
    } else if (std::fabs(D1) < tol) {
      TEQ = T1;
      found = true;
    } else {
      trial(T2, Y2, Z2, D2);
      if (!std::isfinite(D2)) {
        notFinite(rs, T2);
      } else if (std::fabs(D2) < tol) {
        TEQ = T2;
        found = true;
      } else if (D1 * D2 >= 0) {
        rs.io.report.write(fio::format("(///10X,'LOGK OF',2F8.3,'   NOT BETWEEN',F9.2,' AND',F9.2,' DEGREES C'/10X,"
                                       "'LOGK(T1) =',E14.7,5X,'LOGK(T2) =',E14.7)",
                                       {Z1, Z2, T1, T2, Y1, Y2}));
      } else {
        for (;;) {
          const double TM = (T1 + T2) / 2.0;
          double YM, ZM, DM;
          trial(TM, YM, ZM, DM);
          // Only the sign relative to the lower end is needed. With D1 = 2, DM = -0.5 gives Q = -1
          // and T2 moves down; DM = 0.5 gives Q = 1 and T1 moves up.
          const double Q = DM * D1;
          if (!std::isfinite(Q)) {
            notFinite(rs, TM);
            break;
          }
          // Stops when half the interval is below 1 degree, coarser than the 0.5 of INTHEF, or
          // when the product Q is nearly zero.
          if (std::fabs(TM - T1) < 1.0 || std::fabs(Q) < tol) {
            TEQ = TM;
            found = true;
            break;
          }
          if (Q < 0)
            T2 = TM;
          else
            T1 = TM;
        }
      }
    }
    rs.pass.ISRCH = 0;
    // a value without a result writes no plot-file line
    if (found) {
      // Kind 2 plots temperature against pressure, kind 3 temperature against XCO2.
      if (m.MODEQ == 2)
        rs.io.plot.write(fio::format("(F6.0,3X,F6.0)", {TEQ, rs.state.P}));
      else
        rs.io.plot.write(fio::format("(F6.0,3X,F4.2)", {TEQ, m.XCO2}));
    }
    SUMREF(rs);
  }
  // the search leaves no trial flag behind it
  rs.pass.ISRCH = 0;
  tr.line("        EXITING INTHF2");
}

}  // namespace

// Sets the Celsius temperatures TW and T and the kelvin value TK together, then lets SUMREF fill
// RLNK. The pressure is not touched, so P and PW must be set before the call.
double QUICK(RunState& rs, double TC) {
  Trace tr = rs.trace();
  tr.enter("QUICK");
  auto& st = rs.state;
  st.TW = TC;
  st.T = st.TW;
  st.TK = st.TW + sp(273.15f);
  SUMREF(rs);
  tr.line("      EXITING QUICK");
  return rs.RLNK;
}

void UNIV(RunState& rs, int& IDONE) {
  Trace tr = rs.trace();
  tr.enter("UNIV");
  Search s;
  auto& m = rs.modes;
  m.IXSET = 0;
  // The order here is the order in which the six numbers are entered. The entries point into s,
  // where check looks for the values.
  std::initializer_list<fio::FreeField> fields{{"PMIN", &s.PMIN}, {"PMAX", &s.PMAX}, {"PINC", &s.PINC},
                                               {"TMIN", &s.TMIN}, {"TMAX", &s.TMAX}, {"LN K", &s.ALNK}};
  auto check = [&] {
    std::string bad = checkSeries("the pressure", s.PMIN, s.PMAX, s.PINC);
    // Written as a negated comparison so that a NaN is refused too.
    if (bad.empty() && !(s.TMAX > s.TMIN)) bad = "TMAX must be above TMIN";
    if (bad.empty() && !(s.TMIN > -273.15)) bad = "TMIN must lie above -273.15 degrees C";
    if (bad.empty() && !(s.PMIN > 0.0)) bad = "PMIN must be positive";
    double searches = seriesCount(s.PMIN, s.PMAX, s.PINC);
    // XCO2 values count here only when they come from the input file; those typed at the keyboard
    // are not known yet and are counted in INTHEF2.
    if (m.MODEQ == 3 && m.IXSET == 0 && rs.files.ISRC == 1) searches *= seriesCount(m.XMIN, m.XMAX, m.XINC);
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
  rs.io.report.write(fio::format("(/' LN K(SOLIDS)= ',F8.4)", {s.ALNK}));
  s.PMAX0 = s.PMAX;
  // With water the series runs in two legs: first up to kHighPressure, then with IHPW set up to
  // the pressure entered.
  if (rs.rxn.IWAT == 1 && s.PMAX > kHighPressure) {
    s.PMAX = kHighPressure;
    s.IPCAP = 1;
  }
  auto& st = rs.state;
  st.P = s.PMIN - s.PINC;
  rs.IFIRST = 0;
  TITLE(rs);
  for (;;) {
    st.P = st.P + s.PINC;
    // Fresh copies for each pressure, because INTHEF takes THI by reference and lowers it while it
    // bisects.
    double TLO = s.TMIN, THI = s.TMAX;
    ++s.NPT;
    // below 10 bars the second pressure is PMIN + PINC - 1 (1, 500, 1000,
    // ...), where that is above PMIN: a series never repeats or goes back
    if (s.NPT == 2 && s.PMIN < 10.0 && st.P - 1.0 > s.PMIN) st.P = st.P - 1.0;
    if (st.P > s.PMAX && s.IPCAP == 0) break;
    if (st.P > s.PMAX0 && rs.rxn.IHPW == 1) break;
    // never a pressure above the one entered
    if (st.P > s.PMAX0) break;
    // The first pressure above the cap opens the second leg: the entered limit is restored and
    // IHPW switched on. The condition cannot hold again, as P is now at most PMAX.
    if (st.P > s.PMAX && s.IPCAP == 1) {
      s.PMAX = s.PMAX0;
      rs.rxn.IHPW = 1;
    }
    st.PW = st.P;
    echo(rs, "(' P=',F8.1,' BARS')", {st.P});
    if (m.MODEQ == 1) {
      double TEQ = 0;
      // a pressure without a result writes no plot-file line
      if (INTHEF(rs, TLO, THI, s.ALNK, TEQ)) {
        rs.io.plot.write(fio::format("(F7.1,3X,F7.1)", {TEQ, st.P}));
      }
    } else {
      // The number of pressures is counted up to PMAX0, not the possibly lowered PMAX, so the
      // limit on searches covers both legs.
      INTHEF2(rs, TLO, THI, s.ALNK, seriesCount(s.PMIN, s.PMAX0, s.PINC));
    }
  }
  rs.pass.ISRCH = 0;
  IDONE = 1;
  tr.line("      EXITING UNIV");
}

}  // namespace kw
