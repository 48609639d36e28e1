#pragma once
// The state of one run of the program: the reaction being entered and
// evaluated, the answers that shape its path or search, the evaluation's
// memory, and the streams. Only the driver and the dialog see it.
#include <memory>
#include <string>

#include "core/reaction.h"
#include "core/state.h"
#include "evaluator/memory.h"
#include "fortio/fortio.h"
#include "paths/paths.h"
#include "report/report.h"

namespace kw {

// FILES: streams and data source.
struct Files {
  int IPLT = 9;   // plot file "outplt"
  int INP = 10;   // reaction input: 10 a reaction file, 5 the keyboard
  int ISRC = 0;   // 1 reaction file, 2 keyboard
};

// The CO2 fractions of a fluid search.
struct XRange {
  int IXSET = 0;
  double XMIN = 0, XINC = 0, XMAX = 0;
};

// The streams of the run. The RunState owns the streams it opens; tests may
// attach their own.
struct Io {
  fio::ConsoleWriter console;
  fio::RecordWriter report;  // stream 3
  fio::RecordWriter plot;    // stream IPLT, "outplt"
  fio::InputSource keyboard; // the console input
  fio::InputSource rxnfile;  // stream 10, the reaction file
  fio::InputSource magic;    // stream 12, MAGIC.DAT

  std::unique_ptr<std::ostream> reportOwned, plotOwned;
  std::unique_ptr<std::istream> rxnOwned, magicOwned;

  // The reaction input: the reaction file, or the keyboard when INP = 5.
  fio::InputSource& inp(const Files& f) { return f.INP == 5 ? keyboard : rxnfile; }
  void flushAll() {
    console.flush();
    report.flush();
    plot.flush();
  }
};

// The reaction being entered is the run state's own record (rs.rxn,
// rs.SPEC, ...), as the dialog and the loader fill it in.
struct RunState : Reaction {
  RunState() = default;
  // the report refers to the streams of this object
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  Files files;
  int IDEBUG = 0;
  PathParams path;  // PTGET's parameters
  XRange xrange;
  EvalMemory memory;

  Io io;
  Report out{io.console, io.report, io.plot};
  ReportNotes sink{out};

  const Reaction& reaction() const { return *this; }
  // The notes of the models, with the debug trace once a title "DEBUG" was read.
  Notes notes() { return Notes(&sink, IDEBUG != 0); }
  Notes trace() { return notes(); }
};

}  // namespace kw
