#pragma once
// Shared by the benchmarks and the instruction-count driver: the shipped
// database, the two reactions the benchmarks use built from it, and two
// states of a run just after a reaction's reference point —
//   Evaluation  the reaction and its evaluation memory, no text at all;
//   Table       the same with the report, "outplt" and the console attached
//               to a stream that forgets what it is given, the reference
//               point written as a run writes it (species tables, reference
//               line, headings).
// The reactions come from the species catalog (database/build.h), which
// gives the participants, positions, scaling and options the reaction loader
// gives for the same index numbers and coefficients.
#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"
#include "core/state.h"
#include "database/build.h"
#include "database/catalog.h"
#include "evaluator/evaluate.h"
#include "evaluator/memory.h"
#include "fortio/fortio.h"
#include "report/report.h"

#ifndef KWOLAN_SOURCE_DIR
#define KWOLAN_SOURCE_DIR "."
#endif

namespace kwbench {

// A stream buffer that forgets what it is given.
class NullBuf : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// data/magic.dat as text (for whole runs in memory) and as a catalog.
inline const std::string& shippedDatabase() {
  static const std::string db = [] {
    std::ifstream in(KWOLAN_SOURCE_DIR "/data/magic.dat", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }();
  return db;
}

inline const kw::db::Catalog& shippedCatalog() {
  static const kw::db::Catalog c = kw::db::Catalog::load(KWOLAN_SOURCE_DIR "/data/magic.dat");
  return c;
}

// Brucite = periclase + H2O: brucite (8) -1, periclase (7) +1, liquid water
// +1 with the high-pressure water note (IP10 = 1), as the reaction file
// "2 0 0 1 1 1 1 0 / -1.0 8 1.0 7 1.0 0" loads it.
inline kw::Reaction brucite() {
  kw::ReactionRequest q;
  q.title = "BRUCITE = PERICLASE + H2O";
  q.species = {{8, -1.0}, {7, 1.0}};
  q.water = true;
  q.waterCoef = 1.0;
  q.highPressureWater = true;
  return kw::buildReaction(shippedCatalog(), q);
}

// Kyanite = sillimanite: kyanite (38) -1, sillimanite (40) +1.
inline kw::Reaction kyanite() {
  kw::ReactionRequest q;
  q.title = "KYANITE = SILLIMANITE";
  q.species = {{38, -1.0}, {40, 1.0}};
  return kw::buildReaction(shippedCatalog(), q);
}

// A reaction and its memory after the reference point, for the evaluator
// alone: no stream, no notes sink.
struct Evaluation {
  kw::Reaction r;
  kw::EvalMemory memory;
  kw::PathOption path = kw::PathOption::Isobars;

  explicit Evaluation(kw::Reaction rx) : r(std::move(rx)), memory(r) { kw::evaluateReference(r, memory); }
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

  // The reaction at P bars and T degrees C as a table point evaluates it.
  kw::Properties at(double P, double T) {
    return kw::evaluate(r, kw::StatePoint::at(P, T), kw::EvalOptions{path, true}, memory);
  }
};

// A reaction with its reference point evaluated and written: the state of a
// run just before the first table point. point() is one table point as the
// driver makes it: the evaluation, then its row on the report and its line
// on "outplt".
struct Table {
  NullBuf buf;
  std::ostream out{&buf};
  kw::fio::ConsoleWriter console{&out};
  kw::fio::RecordWriter report{&out};
  kw::fio::RecordWriter plot{&out};
  kw::Report rep{console, report, plot};
  kw::ReportNotes sink{rep};
  kw::Reaction r;
  kw::EvalMemory memory;
  kw::PathOption path = kw::PathOption::Isobars;
  kw::StatePoint at = kw::StatePoint::reference();
  double TKOLD = 25.0;

  explicit Table(kw::Reaction rx) : r(std::move(rx)), memory(r) {
    rep.plotHeadingWritten = false;
    sink.newReaction(r);
    const kw::Notes notes(&sink);
    const kw::Properties p = kw::evaluateReference(r, memory, notes);
    kw::writeReference(rep, r, memory.reaction.species, memory.water.wprop, p, notes);
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  double point(double P, double T) {
    TKOLD = at.TK;
    at = kw::StatePoint::at(P, T);
    const kw::Notes notes(&sink);
    const kw::Properties p = kw::evaluate(r, at, kw::EvalOptions{path, true}, memory, notes);
    kw::writeTableRow(rep, r, kw::tableOutcome(r, at, p, TKOLD, notes), path);
    return p.lnK;
  }
};

}  // namespace kwbench
