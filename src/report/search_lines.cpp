// The report and plot-file lines of the T(EQ) searches.
#include "report/report.h"

namespace kw {

// The reset of plotHeadingWritten must come before writeTableHeadings. In a search run (ITEQ = 1)
// that call reaches writePlotHeading, which returns at once while the flag is still set, so this
// search's plot rows would follow without a heading of their own.
void writeSearchHeading(Report& out, const Reaction& r, double lnK, const Notes& notes) {
  out.report.write(fio::format("(/' LN K(SOLIDS)= ',F8.4)", {lnK}));
  out.plotHeadingWritten = false;
  writeTableHeadings(out, r, notes);
}

void writeFluidLine(Report& out, double xco2) { out.report.write(fio::format("(' XCO2= ',F7.3)", {xco2})); }

void writeSearchFailure(Report& out, const SearchResult& res, double lnK, bool fluid) {
  switch (res.outcome) {
    case SearchOutcome::NotFinite:
      out.report.write(
          fio::format("(///10X,'LN K IS NOT FINITE AT',F9.2,' DEGREES C -- NO T(EQ) FOUND')", {res.trialT}));
      break;
    case SearchOutcome::NotBracketed:
      // With a gas or fluid the target changes with temperature, so the message shows Z1 and Z2,
      // one for each end. The plain search has the single target lnK.
      if (fluid)
        out.report.write(fio::format("(///10X,'LOGK OF',2F8.3,'   NOT BETWEEN',F9.2,' AND',F9.2,' DEGREES C'/10X,"
                                     "'LOGK(T1) =',E14.7,5X,'LOGK(T2) =',E14.7)",
                                     {res.Z1, res.Z2, res.TLO, res.THI, res.Y1, res.Y2}));
      else
        out.report.write(fio::format("(///10X,'LN K OF',F8.3,'   NOT BETWEEN',F9.2,' AND',F9.2,' DEGREES C'/10X,"
                                     "'LN K(T1) =',E14.7,5X,'LN K(T2) =',E14.7)",
                                     {lnK, res.TLO, res.THI, res.Y1, res.Y2}));
      break;
    case SearchOutcome::EndOnTarget:  // no result for this pressure
    case SearchOutcome::Found: break;
  }
}

// Columns follow the labels of writePlotHeading: temperature first, then pressure, or the CO2
// fraction for the fluid kind. F6.0 rounds to whole degrees, so 512.6 is written as 513.
void writeSearchPlotLine(Report& out, SearchKind kind, double T, double P, double xco2) {
  switch (kind) {
    case SearchKind::Plain: out.plot.write(fio::format("(F7.1,3X,F7.1)", {T, P})); break;
    case SearchKind::Gas: out.plot.write(fio::format("(F6.0,3X,F6.0)", {T, P})); break;
    case SearchKind::Fluid: out.plot.write(fio::format("(F6.0,3X,F4.2)", {T, xco2})); break;
  }
}

}  // namespace kw
