// The reaction summation: the species models at one state point, the
// coefficient-weighted sums, ln K, and the lines each kind of call writes.
#include <cmath>
#include <string>

#include "aqueous/ions.h"
#include "fortio/single.h"
#include "gases/gases.h"
#include "minerals/minerals.h"
#include "reaction/reaction.h"
#include "reaction/tables.h"
#include "water/water.h"

namespace kw {

namespace {

// Which water model the point needs, and its call.
void waterModel(RunState& rs) {
  auto& rx = rs.rxn;
  // Participant positions run plain minerals, aqueous species, gases, transition minerals, water,
  // so this is the position of the first gas. With NMIN = 3, NTR = 1 and NAQ = 2 there are two
  // plain minerals, the aqueous species sit at 3 and 4, and the scan starts at 5.
  const int first = rx.NMIN - rs.trndat.NTR + rx.NAQ + 1;
  int ISTM = 0;
  for (int I = first; I <= rx.NLGAS; ++I)
    if (rs.SPEC.IDX(I) == 1301) {
      ISTM = 1;
      break;
    }
  const double P = rs.state.P;
  // A gas with index 1301 needs water properties whether or not IWAT is set, so it picks the model
  // by pressure alone. This branch returns before the IHPW logic and leaves that flag as it found
  // it.
  if (ISTM == 1) {
    if (P <= kHighPressure) {
      WATER(rs);
    } else {
      HYDRFN(rs);
      FUGAFN(rs);
    }
    return;
  }
  if (rx.IWAT == 0) rx.IHPW = 0;
  // The flag goes up only for ICON 2 above kHighPressure; for other ICON values a flag still at 0
  // sends the point to WATER at any pressure. Once up it stays up here while IWAT is 1, and the
  // reference call of SUMREF takes it down.
  if (rx.IWAT == 1 && P > kHighPressure && rs.pass.ICON == 2) rx.IHPW = 1;
  // Exactly at kHighPressure WATER is called even when IHPW is already 1.
  if (rx.IWAT == 1 && P == kHighPressure) {
    WATER(rs);
  } else if (rx.IWAT == 1) {
    if (rx.IHPW == 0)
      WATER(rs);
    else
      HYDRFN(rs);
  } else if (rx.NAQ >= 1) {
    // aqueous species need the dielectric functions of water
    WATER(rs);
  }
}

// Only doubles are tested; a value of another type passes, and so does an empty row.
bool finiteRow(const std::vector<fio::Value>& row) {
  for (const auto& v : row)
    if (auto d = std::get_if<double>(&v.get()); d && !std::isfinite(*d)) return false;
  return true;
}

// A point at which a model gives no finite value: one line instead of a row
// of garbage.
void reportNoResult(RunState& rs) {
  rs.io.report.write(fio::format("(/1X,F9.3,5X,F9.1,3X,'NO FINITE RESULT AT THIS POINT -- ROW SKIPPED')",
                                 {rs.state.P, rs.state.T}));
}

}  // namespace

// Reads what the models left in the run state, so waterModel, MINERL, IONS and GAS must have run
// for the current point first. Each property adds coefficient times value, so the signs of COEF
// decide which side of the reaction a participant is on.
ReactionSums sumParticipants(const RunState& rs) {
  const auto& rx = rs.rxn;
  // Transition minerals are counted in NMIN but placed after the gases, which is why each range
  // below shifts its index. With two plain minerals, one transition mineral, NLAQ = 3 and NLGAS =
  // 4, position 5 reads mindat(5 - 4 + 2), the third mineral.
  const int nplain = rx.NMIN - rs.trndat.NTR;
  const double TK = rs.state.TK;
  ReactionSums s;
  auto addMineral = [&](int K, double C) {
    const MinEntry& m = rs.mindat(K);
    s.DELH += C * m.H;
    s.DELS += C * m.S;
    s.DELG += C * m.G;
    s.DCP += C * m.CP;
    s.DELV += C * m.V;
  };
  for (int I = 1; I <= rx.NTOT; ++I) {
    const double C = rs.SPEC.COEF(I);
    if (I <= nplain) {
      addMineral(I, C);
    } else if (I <= rx.NLAQ) {
      const IonEntry& a = rs.iondat(I - nplain);
      s.DELH += C * a.H;
      s.DELS += C * a.S;
      s.DELG += C * a.G;
      s.DCP += C * a.CP;
      s.DELV += C * a.V;
    } else if (I <= rx.NLGAS) {
      // Gases add nothing to DELV, so the reaction volume covers minerals, aqueous species and
      // water only. Their heat capacity is worked out here from the coefficients at TK, where the
      // other kinds bring a finished CP.
      const GasEntry& g = rs.gasdat(I - rx.NAQ - nplain);
      s.DELS += C * g.S;
      s.DELH += C * g.H;
      s.DELG += C * g.G;
      s.DCP += C * CPVAL(g.A, g.B, g.C, g.D, g.E, TK, TK);
    } else if (I <= rx.NLGAS + rs.trndat.NTR) {
      addMineral(I - rx.NLGAS + nplain, C);
    } else if (rx.IWAT == 1) {
      const WProp& w = rs.wprop;
      s.DELS += C * w.SW;
      s.DELH += C * w.HW;
      s.DELG += C * w.GW;
      s.DCP += C * w.CPW;
      s.DELV += C * w.VW;
    }
  }
  return s;
}

// A reaction starts with one call with IREFD at 0, which resets the state carried between points;
// later calls rely on that reset. Every call then runs the models, sums and forms K, and only the
// writing differs by kind of call.
void SUMREF(RunState& rs) {
  Trace tr = rs.trace();
  tr.enter("SUMREF");
  auto& rx = rs.rxn;
  auto& st = rs.state;
  auto& ps = rs.pass;

  if (ps.IREFD == 0) {
    ps.IGAS = 0;
    st.P = 1.0;
    st.T = 25.0;
    // The float literal is rounded to single precision before it is widened. A double literal
    // here, or for R and 2.303 below, would change the last digits of the results.
    st.TK = sp(298.15f);
    st.PW = 1.0;
    st.TW = 25.0;
    rx.IHPW = 0;
    rs.IFIRST = 0;
    // The fugacity above 10 kbar may reuse its 10 kbar reference only along
    // one isotherm of this reaction, never one left by an earlier reaction.
    rs.water.TKFUG = 0;
  }

  // Water comes first because IONS needs the dielectric functions this call provides.
  waterModel(rs);
  if (rx.NMIN != 0) MINERL(rs);
  if (rx.NAQ != 0) IONS(rs);
  if (rx.NGAS != 0) {
    ps.IGAS = 1;
    GAS(rs);
  }
  if (ps.IREFD == 0) writeSpeciesTables(rs);

  const ReactionSums s = sumParticipants(rs);
  const double R = sp(1.9872f);
  // ln K = -dG/(RT). At 298.15 K, RT is about 592.48, so a DELG of -5924.8 gives ln K = 10, which
  // the next line turns into log K = 4.34 when aqueous species take part. Search calls skip that
  // division, so a trial compares ln K with its target.
  rs.RLNK = -s.DELG / (R * st.TK);
  if (rx.NAQ != 0 && ps.ISRCH == 0) rs.RLNK = rs.RLNK / sp(2.303f);
  const double RLNK = rs.RLNK;

  auto exitTrace = [&](const char* line) {
    tr.line(line);
    tr.line(" P,T,LN/LOG K= ", {st.P, st.T, RLNK});
  };

  if (ps.IREFD == 0) {
    if (std::isfinite(s.DELH) && std::isfinite(s.DELS) && std::isfinite(s.DELG) && std::isfinite(s.DELV) &&
        std::isfinite(s.DCP) && std::isfinite(RLNK))
      rs.io.report.write(fio::format("(/3X,6(E14.6,6X))", {s.DELH, s.DELS, s.DELG, s.DELV, s.DCP, RLNK}));
    else
      rs.io.report.write(fio::format("(/3X,'NO FINITE RESULT AT 25 DEGREES C AND 1 BAR')", {}));
    if (rx.NGAS != 0)
      rs.io.report.write(fio::format("(//30X,'FUGACITY COEFFICENTS ARE LISTED IN THIS',' ORDER')", {}));
    if (rs.modes.ITEQ == 0) TITLE(rs);
  } else if (rs.modes.ITEQ == 1 && ps.ISRCH == 1) {
    exitTrace(" EXITING SUMREF");
    return;
  } else {
    std::vector<fio::Value> row;
    row.reserve(8 + MXGAS);
    // The order is fixed by the formats below: P, T, then DCP, DELH, DELS, DELG, K and DELV, with
    // fugacities appended last.
    for (double v : {st.P, st.T, s.DCP, s.DELH, s.DELS, s.DELG, RLNK, s.DELV}) row.emplace_back(v);
        // The result row of a search goes to the report only, never to the plot file, and is not
        // held back by IHPW or INEAR as table rows are.
        if (rs.modes.ITEQ != 0) {
      for (int K = 1; K <= rx.NGAS; ++K) row.emplace_back(rs.FUGC(K));
      if (finiteRow(row))
        rs.io.report.write(fio::format("(/1X,F9.3,4X,F9.1,2X,6(E16.6),1X,E10.4,4(/122X,E10.4))", row));
      else
        reportNoResult(rs);
    } else {
      double WFUG = 0;
      if (rx.IWAT == 1) {
        // HYDRFN was the model used for this point, so FUGAFN has to run before FUGW is read;
        // after WATER the value is taken as it stands.
        if (rx.IHPW == 1) FUGAFN(rs);
        WFUG = rs.wprop.FUGW;
      }
      DOTZ(rs);
      writePlotHeading(rs);
      if (rx.NAQ != 0 && rs.firmsg.ILBLNK == 1)
        rs.io.report.write(fio::format("(//' OUT OF FIR REGION.  NEW DIELECTRIC CONSTANT NOT CALC'/'LAST VALUE AT ',"
                                       "F7.1,' DEG. AND ',F8.2,' KB. E= ',F8.3)",
                                       {rs.firmsg.TFIR, rs.firmsg.PFIR / 1000.0, rs.firmsg.EFIR}));
      if (rx.NGAS != 0) {
        // Rows with gases are left out without any line when the high-pressure model supplied the
        // water or a transition is near. Only a row that passes this test can end in the no-result
        // line.
        if (rx.IHPW == 0 && ps.INEAR == 0) {
          for (int K = 1; K <= rx.NGAS; ++K) row.emplace_back(rs.FUGC(K));
          if (finiteRow(row)) {
            rs.io.report.write(fio::format("(/1X,F9.3,4X,F9.1,2X,6(E16.6),1X,E10.4,4(/122X,E10.4))", row));
            rs.io.plot.write(fio::format("(1X,2F7.1,11(E12.4))", row));
          } else {
            reportNoResult(rs);
          }
        }
      } else if (ps.IGAS != 0 || rx.IWAT != 0) {
        // The water fugacity is the ninth value and fills the last of the seven E15.6 fields,
        // after the six reaction properties.
        row.emplace_back(WFUG);
        if (finiteRow(row)) {
          rs.io.report.write(fio::format("(/1X,F9.3,4X,F9.1,3X,7(E15.6))", row));
          rs.io.plot.write(fio::format("(1X,2F7.1,11(E12.4))", row));
        } else {
          reportNoResult(rs);
        }
      } else if (finiteRow(row)) {
        rs.io.report.write(fio::format("(/1X,F9.3,5X,F9.1,3X,6(E16.6))", row));
        rs.io.plot.write(fio::format("(1X,2F7.1,11(E12.4))", row));
      } else {
        reportNoResult(rs);
      }
    }
  }
  if (ps.ICON == 6) {
    // the same values as the row of the report: when it skips the row, so
    // does this line
    bool finite = std::isfinite(st.P) && std::isfinite(st.T) && std::isfinite(s.DCP) && std::isfinite(s.DELH) &&
                  std::isfinite(s.DELS) && std::isfinite(s.DELG) && std::isfinite(RLNK) && std::isfinite(s.DELV);
    for (int K = 1; K <= rx.NGAS; ++K) finite = finite && std::isfinite(rs.FUGC(K));
    // Water fugacity counts only without gases, because a row with gases has no column for it.
    if (rx.NGAS == 0 && rx.IWAT == 1) finite = finite && std::isfinite(rs.wprop.FUGW);
    if (!finite)
      rs.io.console.write(fio::format("(' P= ',F8.2,'  T= ',F8.2,'  NO FINITE RESULT AT THIS POINT')", {st.P, st.T}));
    else if (rx.NAQ != 0)
      rs.io.console.write(
          fio::format("(' P= ',F8.2,'  T= ',F8.2,'  dG= ',E14.7,' LogK= ',E14.7)", {st.P, st.T, s.DELG, RLNK}));
    else
      rs.io.console.write(
          fio::format("(' P= ',F8.2,'  T= ',F8.2,'  dG= ',E14.7,'  lnK= ',E14.7)", {st.P, st.T, s.DELG, RLNK}));
  }
  exitTrace("       EXITING SUMREF");
}

}  // namespace kw
