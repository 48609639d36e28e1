// The lines of one point: the table row and its companions, the row of a
// search result, the console line of a point given on its own.
#include <cmath>
#include <string>

#include "core/single.h"
#include "minerals/transitions.h"
#include "report/report.h"

namespace kw {

namespace {

bool finiteRow(const std::vector<fio::Value>& row) {
  for (const auto& v : row)
    if (auto d = std::get_if<double>(&v.get()); d && !std::isfinite(*d)) return false;
  return true;
}

// A point at which a model gives no finite value: one line instead of a row
// of garbage.
void reportNoResult(Report& out, const StatePoint& at) {
  out.report.write(
      fio::format("(/1X,F9.3,5X,F9.1,3X,'NO FINITE RESULT AT THIS POINT -- ROW SKIPPED')", {at.P, at.T}));
}

constexpr fio::Layout kGasRow = "(/1X,F9.3,4X,F9.1,2X,6(E16.6),1X,E10.4,4(/122X,E10.4))";
constexpr fio::Layout kPlotRow = "(1X,2F7.1,11(E12.4))";

std::vector<fio::Value> rowValues(const Reaction& r, const StatePoint& at, const Properties& p) {
  std::vector<fio::Value> row;
  row.reserve(8 + MXGAS);
  for (double v : {at.P, at.T, p.dCp, p.dH, p.dS, p.dG, shownK(r, p), p.dV}) row.emplace_back(v);
  return row;
}

// The "TRANSITION NO." lines: the boundaries crossed since the point before.
void DOTZ(Report& out, const Reaction& r, const StatePoint& at, PathOption path, double TKOLD, const Notes& tr) {
  tr.enter("DOTZ");
  const double TK = at.TK;
  const TrnDat& td = r.trndat;
  if (!(TKOLD < 0 || path == PathOption::Points || r.modes.ITEQ == 1 || td.NTR == 0)) {
    const int ntr = std::min(td.NTR, MXTRM);
    for (int N = 1; N <= ntr; ++N) {
      const int NT = std::min(td.NTRAN(N), MXTRAN);
      for (int L = 1; L <= NT; ++L) {
        const double TTP = transitionTemperature(td, at.P, N, L, tr);
        if (TKOLD < TTP && TK > TTP)
          out.report.write(fio::format("(/1X,55('.'),2X,'TRANSITION NO.',I2,2X,55('.'))", {L}));
      }
    }
  }
  tr.line("      EXITING DOTZ");
}

RowFate writeRow(Report& out, const StatePoint& at, const std::vector<fio::Value>& row, fio::Layout layout) {
  if (!finiteRow(row)) {
    reportNoResult(out, at);
    return RowFate::NotFinite;
  }
  out.report.write(fio::format(layout, row));
  out.plot.write(fio::format(kPlotRow, row));
  return RowFate::Written;
}

}  // namespace

double shownK(const Reaction& r, const Properties& p) {
  return r.rxn.NAQ != 0 ? logK(p.lnK) : p.lnK;
}

RowFate writeTableRow(Report& out, const Reaction& r, const StatePoint& at, PathOption path, double TKOLD,
                      const Properties& p, const Notes& notes) {
  const auto& rx = r.rxn;
  std::vector<fio::Value> row = rowValues(r, at, p);
  DOTZ(out, r, at, path, TKOLD, notes);
  writePlotHeading(out, r, path);
  if (rx.NAQ != 0 && p.dielectric.outside)
    out.report.write(fio::format("(//' OUT OF FIR REGION.  NEW DIELECTRIC CONSTANT NOT CALC'/'LAST VALUE AT ',"
                                 "F7.1,' DEG. AND ',F8.2,' KB. E= ',F8.3)",
                                 {p.dielectric.TFIR, p.dielectric.PFIR / 1000.0, p.dielectric.EFIR}));
  RowFate fate = RowFate::Suppressed;
  if (rx.NGAS != 0) {
    if (!p.highPressureWater && !p.nearTransition) {
      for (int K = 1; K <= rx.NGAS; ++K) row.emplace_back(p.FUGC(K));
      fate = writeRow(out, at, row, kGasRow);
    }
  } else if (rx.IWAT != 0) {
    row.emplace_back(p.waterFugacity);
    fate = writeRow(out, at, row, "(/1X,F9.3,4X,F9.1,3X,7(E15.6))");
  } else {
    fate = writeRow(out, at, row, "(/1X,F9.3,5X,F9.1,3X,6(E16.6))");
  }
  if (out.observer && out.observer->onRow) out.observer->onRow(TableRow{at, p, rx.NAQ != 0, fate});
  return fate;
}

RowFate writeSearchRow(Report& out, const Reaction& r, const StatePoint& at, const Properties& p) {
  std::vector<fio::Value> row = rowValues(r, at, p);
  for (int K = 1; K <= r.rxn.NGAS; ++K) row.emplace_back(p.FUGC(K));
  if (!finiteRow(row)) {
    reportNoResult(out, at);
    return RowFate::NotFinite;
  }
  out.report.write(fio::format(kGasRow, row));
  return RowFate::Written;
}

void writePointLine(Report& out, const Reaction& r, const StatePoint& at, const Properties& p) {
  const double K = shownK(r, p);
  // the same values as the row of the report: when it skips the row, so
  // does this line
  bool finite = std::isfinite(at.P) && std::isfinite(at.T) && p.finite() && std::isfinite(K);
  for (int I = 1; I <= r.rxn.NGAS; ++I) finite = finite && std::isfinite(p.FUGC(I));
  if (r.rxn.NGAS == 0 && r.rxn.IWAT == 1) finite = finite && std::isfinite(p.waterFugacity);
  if (!finite)
    out.console.write(fio::format("(' P= ',F8.2,'  T= ',F8.2,'  NO FINITE RESULT AT THIS POINT')", {at.P, at.T}));
  else if (r.rxn.NAQ != 0)
    out.console.write(
        fio::format("(' P= ',F8.2,'  T= ',F8.2,'  dG= ',E14.7,' LogK= ',E14.7)", {at.P, at.T, p.dG, K}));
  else
    out.console.write(
        fio::format("(' P= ',F8.2,'  T= ',F8.2,'  dG= ',E14.7,'  lnK= ',E14.7)", {at.P, at.T, p.dG, K}));
}

void traceEvaluationEnd(const Notes& tr, const StatePoint& at, double K, bool trial) {
  tr.line(trial ? " EXITING SUMREF" : "       EXITING SUMREF");
  tr.line(" P,T,LN/LOG K= ", {at.P, at.T, K});
}

}  // namespace kw
