#pragma once
// Jobs: a table of a reaction along a path, or its equilibrium temperatures
// at a series of pressures, as values. One function runs a job of either
// kind and hands every result, as an outcome made once, to a sink that
// formats it (the report and plot file, a CSV table, arrays).
#include <optional>
#include <vector>

#include "core/notes.h"
#include "core/reaction.h"
#include "evaluator/evaluate.h"
#include "outcome/outcome.h"
#include "paths/paths.h"
#include "teqsearch/root.h"

namespace kw::jobs {

struct TableJob {
  Reaction reaction;
  PathOption path = PathOption::Isobars;  // how the points were made (and what outplt says)
  std::vector<PathPoint> points;
  // ln Q of the activities given (0: every species in its standard state):
  // each dG is dG + RT ln Q, ln K as it is.
  double lnQ = 0;
};

struct SearchJob {
  Reaction reaction;
  std::vector<double> pressures;  // bars
  EquilibriumQuery query;         // kind, target, gas fraction and bracket
  std::vector<double> xco2;       // the fluid kind: the CO2 fractions searched at each pressure
};

// Where a job's results go, in the order they are made. Every call does
// nothing unless the sink wants it.
class Sink {
 public:
  virtual ~Sink() = default;
  // The reference point, 25 C and 1 bar, with the species values it left.
  virtual void reference(const Reaction&, const EvalMemory&, const Properties&, const Notes&) {}
  virtual void point(const Reaction&, const PointOutcome&, PathOption) {}
  virtual void searchStart(const Reaction&, const SearchJob&, const Notes&) {}
  virtual void pressure(double /*P*/) {}
  virtual void fluid(double /*xco2*/) {}
  // Each trial of a search (temperature, ln K; the gas kinds also the target
  // side and the difference).
  virtual void trial(const SearchJob&, double /*T*/, double /*lnK*/, double /*target*/) {}
  virtual void search(const Reaction&, const SearchJob&, const SearchPointOutcome&) {}
  // The job has ended.
  virtual void end(const Reaction&) {}
};

// Passes every call on to each of several sinks, in order.
class Sinks : public Sink {
 public:
  explicit Sinks(std::vector<Sink*> to) : to_(std::move(to)) {}
  void reference(const Reaction& r, const EvalMemory& m, const Properties& p, const Notes& n) override;
  void point(const Reaction& r, const PointOutcome& o, PathOption path) override;
  void searchStart(const Reaction& r, const SearchJob& j, const Notes& n) override;
  void pressure(double P) override;
  void fluid(double x) override;
  void trial(const SearchJob& j, double T, double lnK, double target) override;
  void search(const Reaction& r, const SearchJob& j, const SearchPointOutcome& o) override;
  void end(const Reaction& r) override;

 private:
  std::vector<Sink*> to_;
};

// The reference point of a reaction, 25 C and 1 bar: starts the reaction's
// memory afresh and gives the sink its properties.
Properties referencePoint(const Reaction& r, EvalMemory& memory, Sink& sink, const Notes& notes = {}, double lnQ = 0);

// One point of a table at `at` (the memory on the water model the path has
// chosen): evaluated, its outcome made (previousTK as tableOutcome takes
// it) and given to the sink. The dialog's tables and the table jobs both
// make their points so.
PointOutcome tablePoint(const Reaction& r, const StatePoint& at, PathOption path, std::optional<double> previousTK,
                        EvalMemory& memory, Sink& sink, const Notes& notes = {}, double lnQ = 0);

// Runs the job: its reference point, then each point or search in order.
// The models' notes (and the debug trace, when notes.on()) go to `notes` as
// they arise.
void run(const TableJob& job, Sink& sink, const Notes& notes = {});
void run(const SearchJob& job, Sink& sink, const Notes& notes = {});

}  // namespace kw::jobs
