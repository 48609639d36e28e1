// The pressure-temperature paths along which the tables are made.
#include <string>

#include "driver/dialog.h"
#include "driver/kwolan.h"
#include "core/single.h"
#include "water/water.h"

namespace kw {

namespace {

constexpr fio::Layout kMenu =
    "(' SET ICON (INTEGER)'//' 1=INCREMENT P AND T AND PRINT ISOBARIC TABLES'/' 2=INCREMENT P AND T AND PRINT "
    "ISOTHERMAL TABLES'/' 3=ISOCHORIC TABLES...DO NOT USE--WON''T WORK!!'/' 4=INCREMENT ALONG LIQ-VAP EQM CURVE "
    "FOR H20 FROM 0-370 DEG. C'/' 5=INCREMENT P AND T  AND PRINT RESULTS FOR ALL P AND T'/' 6=READ P-T LIST AND "
    "PRINT RESULTS FOR ALL P AND T'/)";

bool usableIcon(int icon) { return icon == 1 || icon == 2 || icon == 4 || icon == 5 || icon == 6; }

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
    auto check = [&] {
      std::string bad = checkSeries("the pressure", pp.PMIN, pp.PMAX, pp.PINC);
      if (bad.empty()) bad = checkSeries("the temperature", pp.TMIN, pp.TMAX, pp.TINC);
      if (bad.empty()) bad = checkTemperature(pp.TMIN);
      if (bad.empty() &&
          seriesCount(pp.PMIN, pp.PMAX, pp.PINC) * seriesCount(pp.TMIN, pp.TMAX, pp.TINC) > kMaxPoints)
        bad = "the path has more than 100000 points";
      // isobars reach past TMAX and stop at PMAX, isotherms the other way round
      const bool isobars = ps.ICON == 1;
      if (bad.empty())
        bad = checkPlotRange(seriesEnd(pp.PMIN, pp.PMAX, pp.PINC, !isobars),
                             seriesEnd(pp.TMIN, pp.TMAX, pp.TINC, isobars));
      return bad;
    };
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
    pp.PMAX0 = pp.PMAX;
    pp.IFLG = 0;
    if (rs.rxn.IWAT != 0 && pp.PMAX >= kHighPressure) {
      pp.PMAX = kHighPressure;
      pp.IFLG = 1;
    }
  } else if (ps.ICON == 4) {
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

void PTGET(RunState& rs, int& IDONE) {
  Trace tr = rs.trace();
  tr.enter("PTGET");
  auto& pp = rs.path;
  auto& st = pp.at;
  bool& highPressure = rs.memory.reaction.highPressureWater;
  auto emit = [&] {
    st.P = st.PW;
    st.T = st.TW;
    st.TK = st.T + sp(273.15f);
    tr.line("      EXITING PTGET P,T= ", {st.P, st.T});
  };
  auto done = [&] {
    IDONE = 1;
    tr.line("      EXITING PTGET");
  };

  const bool first = rs.path.ICON == 0;
  if (first) {
    choosePath(rs);
  } else {
    pp.TKOLD = st.TK;
  }
  const int ICON = rs.path.ICON;

  if (ICON == 1) {
    if (first) {
      st.P = pp.PMIN - pp.PINC;
    } else if (st.TW < pp.TMAX) {
      st.TW = st.TW + pp.TINC;
      return emit();
    }
    // a new isobar
    st.P = st.P + pp.PINC;
    if (st.P > pp.PMAX && pp.IFLG == 0) return done();
    if (st.P > pp.PMAX0 && highPressure) return done();
    // never a pressure above the one entered (the first isobar past 10 kbar
    // with liquid water would otherwise overshoot it)
    if (st.P > pp.PMAX0) return done();
    if (st.P >= pp.PMAX && pp.IFLG == 1) {
      pp.PMAX = pp.PMAX0;
      highPressure = true;
    }
    st.PW = st.P;
    st.TW = pp.TMIN;
    return emit();
  }

  if (ICON == 2 || ICON == 5) {
    bool newIsotherm = first;
    if (first) {
      st.TW = pp.TMIN - pp.TINC;
    } else if (pp.IFLG == 0) {
      if (st.PW < pp.PMAX) {
        st.P = st.P + pp.PINC;
        st.PW = st.P;
        return emit();
      }
      newIsotherm = true;
    } else {
      if (highPressure && st.PW >= pp.PMAX0) {
        newIsotherm = true;
      } else {
        if (st.PW >= pp.PMAX) {
          pp.PMAX = pp.PMAX0;
          highPressure = true;
        }
        // an isotherm that has reached the pressure entered ends there
        // (with PMAX 10000 it would otherwise go on to 10000 + PINC)
        if (st.PW >= pp.PMAX0) {
          newIsotherm = true;
        } else {
          st.P = st.P + pp.PINC;
          st.PW = st.P;
          return emit();
        }
      }
    }
    if (newIsotherm) {
      st.TW = st.TW + pp.TINC;
      if (st.TW > pp.TMAX) return done();
      // every isotherm crosses 10 kbar afresh: liquid water comes from the
      // equation of state below it
      highPressure = false;
      if (pp.IFLG == 1) pp.PMAX = kHighPressure;
      st.P = pp.PMIN;
      st.PW = st.P;
      return emit();
    }
  }

  if (ICON == 4) {
    if (first) st.TW = pp.TMIN - pp.TINC;
    st.TW = st.TW + pp.TINC;
    if (st.TW > 374.0) return done();
    st.PW = PSAT(st.TW, tr);
    return emit();
  }

  // ICON 6: pairs typed at the keyboard
  double P = 0, T = 0;
  askKeyboard(rs, "(' LIST A P,T PAIR AS REAL NUMBERS. TYPE -1.0 TO QUIT  ')", {{"P", &P}, {"T", &T}},
              "LIST A P,T PAIR AS REAL NUMBERS. TYPE -1.0 TO QUIT",
              [&] {
                if (P < 0.0) return std::string();
                const std::string bad = checkTemperature(T);
                return bad.empty() ? checkPlotRange(P, T) : bad;
              });
  st.P = P;
  st.TW = T;
  if (st.P < 0.0) return done();
  // each pair takes liquid water from the model of its own pressure
  highPressure = rs.rxn.IWAT == 1 && st.P >= kHighPressure;
  st.PW = st.P;
  emit();
}

}  // namespace kw
