/*
 * Writes a job's outcomes to the report, plot file and console of one Report as they arrive. The
 * echo flag governs only the console lines for pressures, fluid fractions and trials; the other
 * output is written regardless.
 */
#include "jobs/report_sink.h"

namespace kw::jobs {

void ReportSink::reference(const Reaction& r, const EvalMemory& m, const Properties& p, const Notes& n) {
  // The Report can serve several reactions, so the flag is cleared at the reference point, ahead
  // of the reaction's other results.
  out_.plotHeadingWritten = false;
  writeReference(out_, r, m.reaction.species, m.water.wprop, p, n);
}

void ReportSink::point(const Reaction& r, const PointOutcome& o, PathOption path) {
  writeTableRow(out_, r, o, path);
  if (path == PathOption::Points) writePointLine(out_, r, o);
}

void ReportSink::searchStart(const Reaction& r, const SearchJob& job, const Notes& n) {
  writeSearchHeading(out_, r, job.query.lnK, n);
}

void ReportSink::pressure(double P) {
  if (echo_) out_.console.write(fio::format("(' P=',F8.1,' BARS')", {P}));
}

void ReportSink::fluid(double xco2) {
  if (echo_) out_.console.write(fio::format("(' XCO2= ',F7.3)", {xco2}));
  writeFluidLine(out_, xco2);
}

void ReportSink::trial(const SearchJob& job, double T, double lnK, double target) {
  if (!echo_) return;
  // Other kinds also show target minus ln K: 2.5 against 2.0 prints 0.5.
  if (job.query.kind == SearchKind::Plain)
    out_.console.write(fio::format("(' T=',F9.3,' LN  K=',F8.2)", {T, lnK}));
  else
    out_.console.write(fio::format("(' T= ',F8.2,'  G/RT= ',F10.6,'  LN K= ',F10.6,' DIFFERENCE= ',F10.6)",
                                   {T, lnK, target, target - lnK}));
}

void ReportSink::search(const Reaction& r, const SearchJob& job, const SearchPointOutcome& o) {
  const SearchKind kind = job.query.kind;
  // The failure check comes before the row, which is written whether or not a temperature was
  // found.
  writeSearchFailure(out_, o.search, job.query.lnK, kind != SearchKind::Plain);
  // a search without a result writes no plot-file line
  if (o.found()) writeSearchPlotLine(out_, kind, o.search.T, o.P, o.xco2);
  writeSearchRow(out_, r, o);
}

void ReportSink::end(const Reaction&) { out_.report.write(fio::format("(//130('*')//)", {})); }

}  // namespace kw::jobs
