// Species tables, reference heading and the table headers of the report and
// the plot file.
#include <cmath>

#include "core/single.h"
#include "report/report.h"

namespace kw {

namespace {

using fio::Value;

void rep(Report& out, fio::Layout layout, std::span<const Value> v) { out.report.write(fio::format(layout, v)); }
// Lets callers pass the values as a braced list, {} included when the layout holds only text.
void rep(Report& out, fio::Layout layout, std::initializer_list<Value> v) {
  out.report.write(fio::format(layout, v));
}

// Splits text into n words of w characters (blank-padded), for A fields.
std::vector<Value> words(const std::string& text, int n, int w = 4) {
  // The resize to n * w both pads and cuts, so substr stays inside the string and exactly n values
  // come back. With n = 10 and w = 8 the title fills the ten A8 fields, and anything after
  // character 80 is dropped.
  std::vector<Value> out;
  std::string padded = text;
  padded.resize(static_cast<std::size_t>(n * w), ' ');
  for (int i = 0; i < n; ++i)
    out.emplace_back(padded.substr(static_cast<std::size_t>(i * w), static_cast<std::size_t>(w)));
  return out;
}

// Coefficients b to e back in the units of the database file.
struct Unscaled {
  double b, c, d, e;
};
// The factors match the column titles BX10**3, CX10**-5, DX10**-3 and EX10**5: b = 0.0123 is shown
// as 12.3. Mineral, gas and transition rows all go through here, so a changed factor must change
// the titles in mineralHeadings too.
Unscaled unscale(double b, double c, double d, double e) {
  return {b * 1000.0, c * sp(0.00001f), d * sp(0.001f), e * 100000.0};
}

// Takes 14 values: the name in four pieces (4 + 4 + 4 + 3 characters), then ten numbers in the
// order in which speciesRow appends them.
constexpr fio::Layout kSpeciesRow =
    "(1X,3A4,A3,1X,F7.3,3X,F10.0,3X,F10.3,3X,F10.0,3X,F10.5,2X,F10.3,F10.4,1X,F10.3,3X,2(1X,F9.3))";

void mineralHeadings(Report& rs) {
  rep(rs,
      "(/101X,'MAIER-KELLEY POWER FUN. COEF.'/5X,'NAME',10X,'COEF.',7X,'H (CAL)',6X,'S (CAL)',6X,'G (CAL)',4X,"
      "'V (CC/MOL)',6X,'A',7X,'BX10**3',4X,'CX10**-5',3X,'DX10**-3',2X,'EX10**5')",
      {});
  rep(rs,
      "(5X,'----',10X,'-----',6X,'---------',5X,'---------',4X,'---------',2X,'----------',4X,'-----',5X,"
      "'---------',2X,'--------',3X,'--------',2X,'-------')",
      {});
}

// Cuts the name to 15 characters and spreads it over the four A fields. The name must have at
// least 12 characters, blanks included, because substr throws std::out_of_range when its start
// lies past the end of the string.
void speciesRow(Report& rs, const std::string& name, double coef, double h0, double s0, double g0, double v,
                double a, double b, double c, double d, double e) {
  std::vector<Value> vals;
  const std::string n = name.substr(0, 15);
  vals.emplace_back(n.substr(0, 4));
  vals.emplace_back(n.substr(4, 4));
  vals.emplace_back(n.substr(8, 4));
  vals.emplace_back(n.substr(12, 3));
  const Unscaled u = unscale(b, c, d, e);
  for (double x : {coef, h0, s0, g0, v, a, u.b, u.c, u.d, u.e}) vals.emplace_back(x);
  rep(rs, kSpeciesRow, vals);
}

void aqueousHeading(Report& rs) {
  rep(rs,
      "(3X,'NAME',12X,'COEF.',3X,'ENTHALPY (CAL)',3X,'ENTROPY (CAL)',3X,'FREE ENERGY (CAL)',3X,"
      "'VOLUME (CC/MOL)'/3X,'----',12X,'-----',3X,'--------------',3X,'-------------',3X,'-----------------',3X,"
      "'---------------')",
      {});
}

constexpr fio::Layout kAqueousRow = "(1X,2A4,8X,F7.3,5X,F10.1,4X,F10.1,10X,F10.1,9X,F10.4)";

}  // namespace

// The leading blank makes both labels five characters wide, so the column stays in place. The test
// on NAQ is the one that picks the ln K or log K title in writePlotHeading and writeTableHeadings;
// keep the three in step.
const char* kLabel(const Reaction& r) { return r.rxn.NAQ == 0 ? " LN K" : "LOG K"; }

// Finds the row of the transition tables that belongs to mineral K by a linear search of
// MTRN(1..NTR). With MTRN = 2, 5 and K = 5 it returns 2. A mineral that is not listed gives a line
// in the report and -1, which the caller must test before using it as an index.
int transitionMineralNumber(Report& out, const Reaction& r, int K, const Notes& tr) {
  tr.enter("TIND");
  int N = -1;
  for (int i = 1; i <= r.trndat.NTR; ++i)
    if (r.trndat.MTRN(i) == K) {
      N = i;
      break;
    }
  if (N == -1)
    out.report.write(fio::format(
        "(10X,'INDEX ERROR-- THE',I5,'TH MINERAL IS NOT A TRANSITIO  N PHASE -- NTR=',I5/)", {K, r.trndat.NTR}));
  tr.line("       EXITING  TIND");
  return N;
}

namespace {

// Prints one block each for minerals, ions, gases and water, leaving out the kinds the reaction
// lacks, and ends with the heading of the reaction properties. That heading has no values yet:
// writeReference must write them next.
void writeSpeciesTables(Report& rs, const Reaction& r, const SpeciesValues& sv, const WProp& w,
                        const Notes& notes) {
  const auto& rx = r.rxn;
  const auto& sp_ = r.SPEC;
  rep(rs, "('1',20X,10A8/5X,100('-'))", words(sp_.TITLE, 10, 8));
  rep(rs,
      "(25X,'SPECIES PROPERTIES IN THEIR STANDARD STATE OF 25 DEGREES C AND 1 BAR'/5X,100('-')//45X,"
      "'.....MINERALS....  .')",
      {});
  if (rx.NMIN != 0) {
    mineralHeadings(rs);
    static const char* const kLabels[MXTRAN] = {"--FIRST TRAN--", "-- SEC TRAN --", "--THIRD TRAN--",
                                                "-- FOUR TRAN--", "--FIFTH TRAN--"};
    for (int K = 1; K <= rx.NMIN; ++K) {
      const int I = sp_.IMPOS(K);
      const MineralData& m = r.mindat(K);
      speciesRow(rs, sp_.SNAME(I), sp_.COEF(I), m.H0, m.S0, m.G0, sv.minerals(K).V, m.A, m.B, m.C, m.D, m.E);
      if (isTransitionKind(sp_.KIND(I))) {
        const int N = transitionMineralNumber(rs, r, K, notes);
        // The mineral's own row is already written, so only its transition rows are skipped.
        if (N == -1) continue;
        const auto& t = r.trndat;
        // L also selects the label, so NTRAN(N) must not exceed the five labels above.
        for (int L = 1; L <= t.NTRAN(N); ++L) {
          const Unscaled u = unscale(t.TRB(N, L), t.TRC(N, L), t.TRD(N, L), t.TRE(N, L));
          // At the transition temperature both forms have equal free energy, so the entropy step
          // is the enthalpy step over the temperature in kelvin. HTR = 1600.3 at TTR = 800.15
          // gives 2.00, listed at 527.0 degrees C. A zero temperature gives 0 instead of a
          // division by zero.
          const double dS = t.TTR(N, L) != 0.0 ? t.HTR(N, L) / t.TTR(N, L) : 0.0;
          rep(rs,
              "(1X,A,14X,F10.2,F10.2,6X,'TEMP=',F6.1,F10.5,2X,F10.3,F10.4,1X,F10.3,4X,F9.3,1X,F9.3)",
              {kLabels[L - 1], t.HTR(N, L), dS, t.TTR(N, L) - 273.15, t.VTR(N, L), t.TRA(N, L), u.b, u.c, u.d, u.e});
        }
      }
    }
  }
  if (rx.NAQ != 0) {
    rep(rs, "(/48X,'.....IONS.....'/)", {});
    aqueousHeading(rs);
    for (int K = 1; K <= rx.NAQ; ++K) {
      const int I = sp_.IAPOS(K);
      const IonData& a = r.iondat(K);
      rep(rs, kAqueousRow,
          {sp_.SNAME(I).substr(0, 4), sp_.SNAME(I).substr(4, 4), sp_.COEF(I), a.H0, a.S0, a.G0, sv.ions(K).V});
    }
    rep(rs,
        "(/3X,'NAME',14X,'A1',13X,'A2',12X,'A3',12X,'A4',9X,'OMEGA',9X,'THETA',10X,'C1',12X,'C2'/3X,'----',14X,"
        "'--',13X,'--',12X,'--',12X,'--',9X,'-----',9X,'-----',10X,'--',12X,'--')",
        {});
    // A second pass over the same ions, since the eight coefficients do not fit beside the
    // standard properties. Here the name is cut to five characters (A4, A1), against eight in the
    // table above.
    for (int K = 1; K <= rx.NAQ; ++K) {
      const int I = sp_.IAPOS(K);
      const IonData& a = r.iondat(K);
      rep(rs, "(1X,A4,A1,10X,8(E12.5,2X))",
          {sp_.SNAME(I).substr(0, 4), sp_.SNAME(I).substr(4, 1), a.A1, a.A2, a.A3, a.A4, a.OMEGA, a.THETA, a.C1,
           a.C2});
    }
  }
  if (rx.NGAS != 0) {
    rep(rs, "(/47X,'.....GASES.....'/)", {});
    mineralHeadings(rs);
    for (int K = 1; K <= rx.NGAS; ++K) {
      const int I = sp_.IGPOS(K);
      const GasData& g = r.gasdat(K);
      // Gases share the mineral layout, so the volume column is filled with 0.
      speciesRow(rs, sp_.SNAME(I), sp_.COEF(I), g.H0, g.S0, g.G0, 0.0, g.A, g.B, g.C, g.D, g.E);
    }
  }
  if (rx.IWAT == 1) {
    rep(rs, "(/48X,'.....H2O.....'/)", {});
    aqueousHeading(rs);
    // The name is split by hand to fit the two A4 fields. The coefficient is read at NTOT, which
    // relies on water being the last species in the list.
    rep(rs, kAqueousRow, {"WATE", "R   ", sp_.COEF(rx.NTOT), w.HW, w.SW, w.GW, w.VW});
    if (rx.IP10 == 1) rep(rs, "(/13X,'..... HIGH PRESSURE H2O PROPERTIES HAVE BEEN USED ABOVE 10 KB .....')", {});
  }
  rep(rs,
      "(//5X,100('-')/35X,'REACTION PROPERTIES AT 25 DEGREES C AND 1 BAR'/5X,100('-')///5X,'ENTHALPY (CAL)',5X,"
      "'ENTROPY (CAL)',6X,'FREE ENERGY (CAL)',3X,'DELTA VOL (CC/MOL)',4X,'HEAT CAPACITY',11X,A)",
      {kLabel(r)});
}

}  // namespace

// Writes the plot heading at most once until writeSearchHeading clears the flag, so it may be
// called before every row. The nine A8 fields keep the first 72 characters of the title. A search
// gets two columns, and MODEQ = 3 names the second one X(CO2) instead of pressure.
void writePlotHeading(Report& rs, const Reaction& r, PathOption path) {
  if (rs.plotHeadingWritten) return;
  std::vector<Value> v{static_cast<int>(path)};
  for (auto& w : words(r.SPEC.TITLE, 9, 8)) v.push_back(w);
  rs.plot.write(fio::format("(/1X,I1,1X,9A8)", v));
  if (r.modes.ITEQ == 1) {
    rs.plot.record(r.modes.MODEQ == 3 ? " T(C)   X(CO2)" : " T(C)   P(bars)");
  } else if (r.rxn.NAQ != 0) {
    rs.plot.write(fio::format("('   P      T      dCp(T,P)','    dH(T,P)     dS(T,P)     dG(T,P)    "
                                 "logK(T,P)  dV(T,P)','     fug.coefficient(s)')",
                                 {}));
  } else {
    rs.plot.write(fio::format("('   P      T      dCp(T,P)','    dH(T,P)     dS(T,P)     dG(T,P)     "
                              "lnK(T,P)  dV(T,P)','     fug.coefficient(s)')",
                              {}));
  }
  rs.plotHeadingWritten = true;
}

void writeTableHeadings(Report& rs, const Reaction& r, const Notes& tr) {
  tr.enter("TITLE");
  const auto& rx = r.rxn;
  // Gases come after the minerals and ions in IDX, and the NTR transition minerals are taken off
  // the count. With NMIN = 3, NTR = 1 and NAQ = 2 the first gas is read at IDX(5).
  for (int I = 1; I <= rx.NGAS; ++I)
    rep(rs, "(//40X,' GAS NUMBER',I3,' = ',I5)", {I, r.SPEC.IDX(rx.NMIN - r.trndat.NTR + rx.NAQ + I)});
  rep(rs, "('1',10X,100('-')/20X,10A8/11X,100('-')//)", words(r.SPEC.TITLE, 10, 8));
  // A table's path option is chosen after the reference point, so its plot
  // heading waits for the first row.
  if (r.modes.ITEQ == 1) writePlotHeading(rs, r, PathOption::None);
  // Used only in the trace lines; the layout is chosen from NGAS, IWAT and NAQ.
  const std::int64_t IGAS = rx.NGAS != 0 ? 1 : 0;
  const char* klab = rx.NAQ == 0 ? " LN K(T,P)" : "LOG K(T,P)";
  // The order of the tests matters: a reaction with gases takes this layout even if it also has
  // water or ions. Only the last layout, for solids alone, has no fugacity column, and it can
  // spell out LN K because NAQ is 0 there.
  if (rx.NGAS != 0) {
    rep(rs,
        "(/1X,'PRES (BARS)',3X,'TEMP (DEG C)',4X,'DELTA CP',6X,'DELTA H(T,P)',4X,'DELTA S(T,P)',4X,"
        "'DELTA G(T,P)',5X,A,5X,'DELTA V(T,P)',2X,'FUG COEF'/1X,11('-'),3X,12('-'),2X,12('-'),4X,12('-'),4X,"
        "12('-'),4X,12('-'),5X,10('-'),5X,12('-'),2X,8('-'))",
        {klab});
    tr.line("      EXITING TITLE4, IGAS= ", {IGAS});
  } else if (rx.IWAT != 0 || rx.NAQ != 0) {
    rep(rs,
        "(/1X,'PRES (BARS)',3X,'TEMP (DEG C)',4X,'DELTA CP',5X,'DELTA H(T,P)',3X,'DELTA S(T,P)',3X,"
        "'DELTA G(T,P)',4X,A,4X,'DELTA V(T,P)',3X,'FUGACITY'/1X,11('-'),3X,12('-'),2X,12('-'),3X,12('-'),3X,"
        "12('-'),3X,12('-'),4X,10('-'),4X,12('-'),3X,8('-'))",
        {klab});
    if (rx.NAQ == 0)
      tr.line("      EXITING TITLE2, IGAS= ", {IGAS});
    else
      tr.line("      EXITING TITLE3, IGAS= ", {IGAS});
  } else {
    rep(rs,
        "(/1X,'PRES  (BARS)',3X,'TEMP (DEG C)',5X,'DELTA CP',6X,'DELTA H(T,P)',4X,'DELTA S(T,P)',4X,"
        "'DELTA G(T,P)',5X,' LN K(T,P)',5X,'DELTA V(T,P)'/1X,12('-'),3X,12('-'),3X,12('-'),4X,12('-'),4X,"
        "12('-'),4X,12('-'),5X,10('-'),5X,12('-'))",
        {});
    tr.line("      EXITING TITLE1, IGAS= ", {IGAS});
  }
}

}  // namespace kw

namespace kw {

// Completes the heading that writeSpeciesTables leaves open with its six values, in the order of
// the column titles. One value that is NaN or infinite replaces the whole row by a message, so no
// partial row appears.
void writeReference(Report& out, const Reaction& r, const SpeciesValues& species, const WProp& water,
                    const Properties& p, const Notes& notes) {
  writeSpeciesTables(out, r, species, water, notes);
  const double K = shownK(r, p);
  if (std::isfinite(p.dH) && std::isfinite(p.dS) && std::isfinite(p.dG) && std::isfinite(p.dV) &&
      std::isfinite(p.dCp) && std::isfinite(K))
    out.report.write(fio::format("(/3X,6(E14.6,6X))", {p.dH, p.dS, p.dG, p.dV, p.dCp, K}));
  else
    out.report.write(fio::format("(/3X,'NO FINITE RESULT AT 25 DEGREES C AND 1 BAR')", {}));
  if (r.rxn.NGAS != 0)
    out.report.write(fio::format("(//30X,'FUGACITY COEFFICENTS ARE LISTED IN THIS',' ORDER')", {}));
  // In a search run the table headings come from writeSearchHeading instead, which puts the ln K
  // of the solids above them.
  if (r.modes.ITEQ == 0) writeTableHeadings(out, r, notes);
}

}  // namespace kw
