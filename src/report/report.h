#pragma once
// The report layer: everything the user sees of a reaction, written from its
// data, its properties and the notes of its models — the species tables, the
// reference line, the headings, the rows, the transition and dielectric
// lines, the console lines of points given one by one and of the searches.
#include <ostream>

#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"
#include "core/state.h"
#include "evaluator/evaluate.h"
#include "fortio/fortio.h"
#include "outcome/outcome.h"
#include "report/rows.h"

namespace kw {

// The streams of a run and what the report keeps between its calls.
struct Report {
  fio::ConsoleWriter& console;
  fio::RecordWriter& report;  // the report file
  fio::RecordWriter& plot;    // "outplt"
  std::ostream* errors = nullptr;  // the warnings of the run
  bool plotHeadingWritten = false;  // IFIRST: once per reaction
  RowObserver* observer = nullptr;
};

// Writes each note where it belongs: the trace and the fluid's range
// warnings on the console, the density and transition notes on the report,
// data limits as warnings on the error stream (once per participant of a
// reaction).
class ReportNotes : public NoteSink {
 public:
  explicit ReportNotes(Report& r) : r_(r) {}
  void note(const Note& n) override;
  // a new reaction: its data-limit warnings are written afresh
  void newReaction(const Reaction& rx) {
    reaction_ = &rx;
    warned_ = {};
  }

 private:
  Report& r_;
  const Reaction* reaction_ = nullptr;
  Arr1<bool, MXPART> warned_{};
};

// " LN K" or "LOG K": which of the two the reaction's K columns hold.
const char* kLabel(const Reaction& r);

// Transition-mineral number of mineral K, or -1 (with the index error line on
// the report) when K is not a transition mineral.
// Historical name: TIND.
int transitionMineralNumber(Report& out, const Reaction& r, int K, const Notes& notes);

// The reference point of a reaction: species tables, the reference line, the
// gas-list note and, for tables, the table headers.
void writeReference(Report& out, const Reaction& r, const SpeciesValues& species, const WProp& water,
                    const Properties& p, const Notes& notes);
// The table headers: gas list, title block, the plot-file heading (once per
// reaction) and the report's column heading.
// Historical name: TITLE.
void writeTableHeadings(Report& out, const Reaction& r, const Notes& notes);
// The two heading lines of a reaction on "outplt", once per reaction: the
// path option (or 0 for a T(EQ) run), the title and the column names.
void writePlotHeading(Report& out, const Reaction& r, PathOption path);

// One point of a table: its transition lines, the plot heading, the
// dielectric note and the row (or the line that says why there is none).
void writeTableRow(Report& out, const Reaction& r, const PointOutcome& o, PathOption path);
// The row of a search result (report only).
void writeSearchRow(Report& out, const Reaction& r, const SearchPointOutcome& o);
// The console line of a point given on its own (path option 6).
void writePointLine(Report& out, const Reaction& r, const PointOutcome& o);

// The start of a T(EQ) series: the target line and the table headers.
void writeSearchHeading(Report& out, const Reaction& r, double lnK, const Notes& notes);
// The CO2 fraction of the fluid kind's searches that follow.
void writeFluidLine(Report& out, double xco2);
// Why a search found no temperature (nothing when found or when an end lies
// on the target); `fluid` for the gas kinds' wording.
void writeSearchFailure(Report& out, const SearchResult& res, double lnK, bool fluid);
// The plot-file line of a result: T(EQ) and P (plain kind: wide fields; gas
// kind: narrow), or T(EQ) and XCO2 (fluid kind).
void writeSearchPlotLine(Report& out, SearchKind kind, double T, double P, double xco2);
// The trace lines that close an evaluation: which, and P, T and the K shown.
void traceEvaluationEnd(const Notes& notes, const StatePoint& at, double K, bool trial);

}  // namespace kw
