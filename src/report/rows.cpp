// The lines of one point: the table row and its companions, the row of a
// search result, the console line of a point given on its own.
#include <cmath>
#include <string>

#include "core/single.h"
#include "report/report.h"

namespace kw {

namespace {

// A point at which a model gives no finite value: one line instead of a row
// of garbage.
void reportNoResult(Report& out, const StatePoint& at) {
  out.report.write(
      fio::format("(/1X,F9.3,5X,F9.1,3X,'NO FINITE RESULT AT THIS POINT -- ROW SKIPPED')", {at.P, at.T}));
}

// The first fugacity ends the main line and up to four more follow on lines of their own. The 122X
// puts them under the first: 1 + 9 + 4 + 9 + 2 + 96 + 1 = 122 columns come before it.
constexpr fio::Layout kGasRow = "(/1X,F9.3,4X,F9.1,2X,6(E16.6),1X,E10.4,4(/122X,E10.4))";
// Holds P, T and eleven more values: the six reaction properties and up to five fugacities.
constexpr fio::Layout kPlotRow = "(1X,2F7.1,11(E12.4))";

std::vector<fio::Value> rowValues(const StatePoint& at, const Properties& p, double K) {
  std::vector<fio::Value> row;
  row.reserve(8 + MXGAS);
  for (double v : {at.P, at.T, p.dCp, p.dH, p.dS, p.dG, K, p.dV}) row.emplace_back(v);
  return row;
}

}  // namespace

void writeTableRow(Report& out, const Reaction& r, const PointOutcome& o, PathOption path) {
  const auto& rx = r.rxn;
  const Properties& p = o.props;
  for (int L : o.transitionsCrossed)
    out.report.write(fio::format("(/1X,55('.'),2X,'TRANSITION NO.',I2,2X,55('.'))", {L}));
  writePlotHeading(out, r, path);
  if (rx.NAQ != 0 && p.dielectric.outside)
    out.report.write(fio::format("(//' OUT OF FIR REGION.  NEW DIELECTRIC CONSTANT NOT CALC'/'LAST VALUE AT ',"
                                 "F7.1,' DEG. AND ',F8.2,' KB. E= ',F8.3)",
                                 {p.dielectric.TFIR, p.dielectric.PFIR / 1000.0, p.dielectric.EFIR}));
  if (o.fate == RowFate::NotFinite) reportNoResult(out, o.point);
  if (o.written()) {
    std::vector<fio::Value> row = rowValues(o.point, p, o.K);
    fio::Layout layout = "(/1X,F9.3,5X,F9.1,3X,6(E16.6))";
    if (rx.NGAS != 0) {
      for (int K = 1; K <= rx.NGAS; ++K) row.emplace_back(p.FUGC(K));
      layout = kGasRow;
    } else if (rx.IWAT != 0) {
      row.emplace_back(p.waterFugacity);
      layout = "(/1X,F9.3,4X,F9.1,3X,7(E15.6))";
    }
    out.report.write(fio::format(layout, row));
    out.plot.write(fio::format(kPlotRow, row));
  }
  if (out.observer && out.observer->onRow) out.observer->onRow(TableRow{o.point, p, o.logK, o.fate});
}

void writeSearchRow(Report& out, const Reaction& r, const SearchPointOutcome& o) {
  if (!o.finite) {
    reportNoResult(out, o.at);
    return;
  }
  std::vector<fio::Value> row = rowValues(o.at, o.props, o.K);
  for (int K = 1; K <= r.rxn.NGAS; ++K) row.emplace_back(o.props.FUGC(K));
  out.report.write(fio::format(kGasRow, row));
}

void writePointLine(Report& out, const Reaction& r, const PointOutcome& o) {
  const StatePoint& at = o.point;
  // the same values as the row of the report: when it skips the row, so
  // does this line
  const bool gases = r.rxn.NGAS != 0;
  if (!rowFinite(r, at, o.props, gases, !gases && r.hasWater()))
    out.console.write(fio::format("(' P= ',F8.2,'  T= ',F8.2,'  NO FINITE RESULT AT THIS POINT')", {at.P, at.T}));
  else if (r.rxn.NAQ != 0)
    out.console.write(
        fio::format("(' P= ',F8.2,'  T= ',F8.2,'  dG= ',E14.7,' LogK= ',E14.7)", {at.P, at.T, o.props.dG, o.K}));
  else
    out.console.write(
        fio::format("(' P= ',F8.2,'  T= ',F8.2,'  dG= ',E14.7,'  lnK= ',E14.7)", {at.P, at.T, o.props.dG, o.K}));
}

// K is printed as handed in, so the caller chooses between ln K and log K; `trial` changes only
// the indentation of the closing line.
void traceEvaluationEnd(const Notes& tr, const StatePoint& at, double K, bool trial) {
  tr.line(trial ? " EXITING SUMREF" : "       EXITING SUMREF");
  tr.line(" P,T,LN/LOG K= ", {at.P, at.T, K});
}

}  // namespace kw
