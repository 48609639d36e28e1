#pragma once
// The report and plot file of a job (and its console lines: the pairs given
// one by one, the search echo), as the dialog run writes them.
#include "jobs/jobs.h"
#include "report/report.h"

namespace kw::jobs {

class ReportSink : public Sink {
 public:
  // `echo`: the search's pressures, CO2 fractions and trials on the console.
  ReportSink(Report& out, bool echo) : out_(out), echo_(echo) {}
  void reference(const Reaction& r, const EvalMemory& m, const Properties& p, const Notes& n) override;
  void point(const Reaction& r, const PointOutcome& o, PathOption path) override;
  void searchStart(const Reaction& r, const SearchJob& job, const Notes& n) override;
  void pressure(double P) override;
  void fluid(double xco2) override;
  void trial(const SearchJob& job, double T, double lnK, double target) override;
  void search(const Reaction& r, const SearchJob& job, const SearchPointOutcome& o) override;
  // The line of stars that ends a reaction's report.
  void end(const Reaction& r) override;

 private:
  Report& out_;
  bool echo_;
};

}  // namespace kw::jobs
