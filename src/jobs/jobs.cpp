/*
 * Runs table and search jobs by evaluating the reaction at the reference point, then at each path
 * point or searched temperature, and handing every outcome to a sink. One EvalMemory is passed by
 * reference through a whole run: table points work on it one after another, while each search
 * first puts back the copy taken after the reference point. The sink hears the reference first and
 * the end last, and the results come between in job order.
 */
#include "jobs/jobs.h"

#include <algorithm>
#include <optional>

#include "report/report.h"

namespace kw::jobs {

// The pointers are followed unchecked and not owned, so each sink must be non-null and outlive
// this object.
void Sinks::reference(const Reaction& r, const EvalMemory& m, const Properties& p, const Notes& n) {
  for (Sink* s : to_) s->reference(r, m, p, n);
}
void Sinks::point(const Reaction& r, const PointOutcome& o, PathOption path) {
  for (Sink* s : to_) s->point(r, o, path);
}
void Sinks::searchStart(const Reaction& r, const SearchJob& j, const Notes& n) {
  for (Sink* s : to_) s->searchStart(r, j, n);
}
void Sinks::pressure(double P) {
  for (Sink* s : to_) s->pressure(P);
}
void Sinks::fluid(double x) {
  for (Sink* s : to_) s->fluid(x);
}
void Sinks::trial(const SearchJob& j, double T, double lnK, double target) {
  for (Sink* s : to_) s->trial(j, T, lnK, target);
}
void Sinks::search(const Reaction& r, const SearchJob& j, const SearchPointOutcome& o) {
  for (Sink* s : to_) s->search(r, j, o);
}

void Sinks::end(const Reaction& r) {
  for (Sink* s : to_) s->end(r);
}

namespace {

// dG at the activities of ln Q.
void atActivities(const Reaction& r, double lnQ, double TK, Properties& p) {
  // Only dG shifts, ln K and the other properties stay: lnQ = 2 at 500 K adds 1000 times the gas
  // constant.
  if (lnQ != 0) p.dG += gasConstant(r) * TK * lnQ;
}


// The trials of a search, told to the sink.
struct Trials : SearchListener {
  Trials(const SearchJob& job, Sink& sink) : job(job), sink(sink) {}
  // This callback brings no target, so ln K fills both places and target minus ln K comes out as
  // 0.
  void trial(double T, double lnK) override { sink.trial(job, T, lnK, lnK); }
  // The difference is dropped because a sink can form it from target and lnK.
  void fluidTrial(double T, double lnK, double target, double /*difference*/) override {
    sink.trial(job, T, lnK, target);
  }
  const SearchJob& job;
  Sink& sink;
};

void searchAt(const SearchJob& job, double P, double xco2, const EvalMemory& start, EvalMemory& memory, Sink& sink,
              const Notes& tr) {
  const Reaction& r = job.reaction;
  // The job is const, so the fraction of this search goes into a copy of its query.
  EquilibriumQuery q = job.query;
  q.xco2 = xco2;
  memory = start;
  Trials trials(job, sink);
  const SearchResult res = equilibriumTemperature(r, P, q, memory, tr, kEquilibriumTolerance, &trials);
  // the properties at the result, or where the last trial left the memory
  tr.enter("SUMREF");
  // A failed search is still evaluated, at its last trial temperature, so the sink gets an outcome
  // either way.
  const StatePoint at = StatePoint::at(P, res.outcome == SearchOutcome::Found ? res.T : res.lastT);
  const Properties p = evaluate(r, at, EvalOptions{}, memory, tr);
  const SearchPointOutcome o = searchOutcome(r, P, xco2, res, at, p);
  sink.search(r, job, o);
  traceEvaluationEnd(tr, at, o.K, false);
}

}  // namespace

namespace {

// Passes the notes on and keeps the words of those of the point in hand.
class PointNotes : public NoteSink {
 public:
  PointNotes(const Reaction& r, NoteSink* to) : r_(r), to_(to) {}
  void note(const Note& n) override {
    // Forwarding comes before the filter, so trace notes reach the caller although they are not
    // kept for the point.
    if (to_) to_->note(n);
    if (n.kind == NoteKind::Trace || n.kind == NoteKind::AboveDataLimit) return;
    std::string text = noteText(r_, n);
    // Equal texts are kept once, in the order first raised.
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(std::move(text));
  }
  std::vector<std::string> texts;

 private:
  const Reaction& r_;
  NoteSink* to_;
};

}  // namespace

Properties referencePoint(const Reaction& r, EvalMemory& memory, Sink& sink, const Notes& tr, double lnQ) {
  tr.enter("SUMREF");
  Properties p = evaluateReference(r, memory, tr);
  // The shift must precede the sink call, which would otherwise show dG without the activities.
  atActivities(r, lnQ, StatePoint::reference().TK, p);
  sink.reference(r, memory, p, tr);
  traceEvaluationEnd(tr, StatePoint::reference(), shownK(r, p), false);
  return p;
}

PointOutcome tablePoint(const Reaction& r, const StatePoint& at, PathOption path, std::optional<double> previousTK,
                        EvalMemory& memory, Sink& sink, const Notes& notes, double lnQ) {
  PointNotes kept(r, notes.sink());
  const Notes tr(&kept, notes.on());
  tr.enter("SUMREF");
  Properties p = evaluate(r, at, EvalOptions{path, true}, memory, tr);
  atActivities(r, lnQ, at.TK, p);
  PointOutcome o = tableOutcome(r, at, p, previousTK, tr);
  // tableOutcome can still raise notes through tr, so the texts are moved out only after it, and
  // before the sink sees the outcome.
  o.notes = std::move(kept.texts);
  sink.point(r, o, path);
  traceEvaluationEnd(tr, at, o.K, false);
  return o;
}

void run(const TableJob& job, Sink& sink, const Notes& notes) {
  const Reaction& r = job.reaction;
  EvalMemory memory(r);
  referencePoint(r, memory, sink, notes, job.lnQ);
  // the transition lines compare each point with the one before (the first
  // with 25)
  std::optional<double> previousTK;
  if (job.path != PathOption::Points) previousTK = 25.0;
  for (const PathPoint& pt : job.points) {
    // Set before the evaluation, which reads the water model from this memory.
    memory.reaction.highPressureWater = pt.highPressureWater;
    tablePoint(r, pt.at, job.path, previousTK, memory, sink, notes, job.lnQ);
    // For PathOption::Points the optional stays empty throughout; otherwise points at 300 and 400
    // K make the second compare with 300.
    if (previousTK) previousTK = pt.at.TK;
  }
  sink.end(r);
}

void run(const SearchJob& job, Sink& sink, const Notes& tr) {
  const Reaction& r = job.reaction;
  EvalMemory memory(r);
  referencePoint(r, memory, sink, tr);
  sink.searchStart(r, job, tr);
  // every search starts from the memory of the reference point: its result
  // does not depend on the searches before it
  const EvalMemory start = memory;
  for (double P : job.pressures) {
    sink.pressure(P);
    // Kinds other than Fluid search once per pressure at the query's own fraction; for Fluid, two
    // pressures and three fractions make six searches.
    if (job.query.kind != SearchKind::Fluid) {
      searchAt(job, P, job.query.xco2, start, memory, sink, tr);
      continue;
    }
    for (double x : job.xco2) {
      sink.fluid(x);
      searchAt(job, P, x, start, memory, sink, tr);
    }
  }
  sink.end(r);
}

}  // namespace kw::jobs
