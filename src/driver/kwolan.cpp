#include "driver/kwolan.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

#include "driver/dialog.h"
#include "driver/entry.h"
#include "jobs/report_sink.h"
#include "database/install_dir.h"

#ifndef KWOLAN_DATADIR
#define KWOLAN_DATADIR "/usr/local/share/kwolan"
#endif

namespace kw {

namespace {

using fio::Value;

// Start-up failures: one console line, then the run stops. `detail` is the
// line for the error stream: the file and the system's reason.
struct StartupFailure {
  const char* message;
  std::string detail;
};

std::string failureDetail(const char* what, const std::string& name, const FileSystem& fs) {
  return std::string("cannot ") + what + " \"" + name + "\": " + fs.lastFailure().reason;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A file name typed at the console: the whole line without the blanks
// around it (a name of any length).
std::string readFileName(RunState& rs, const char* question) {
  std::string line;
  if (!rs.io.keyboard.nextLine(line))
    throw InputEnded("keyboard: the input ends before the answer to \"" + std::string(question) + "\"");
  return trim(line);
}

// The database: ./magic.dat, then magic.dat in each library directory. A
// file that is there but cannot be read stops the search: another database
// would be used without a word.
void openDatabase(RunState& rs, FileSystem& fs, const RunOptions& options) {
  if (options.database) {
    rs.io.magicOwned = std::make_unique<std::istringstream>(options.database->second);
    rs.io.magic = fio::InputSource(rs.io.magicOwned.get(), options.database->first);
    return;
  }
  std::string dbName = "magic.dat";
  std::string tried;
  for (std::size_t i = 0;; ++i) {
    rs.io.magicOwned = fs.openExisting(dbName);
    if (rs.io.magicOwned) break;
    tried += (tried.empty() ? "" : "; ") + dbName + ": " + fs.lastFailure().reason;
    if (!fs.lastFailure().missing || i == options.libraryDirs.size())
      throw StartupFailure{"Could not open file MAGIC.DAT.  Exiting.", "cannot open the database: " + tried};
    dbName = options.libraryDirs[i] + "/magic.dat";
  }
  rs.io.magic = fio::InputSource(rs.io.magicOwned.get(), dbName);
}

void startUp(RunState& rs, FileSystem& fs, const RunOptions& options) {
  rs.IDEBUG = 0;
  rs.memory.water.firmsg.outside = false;
  rs.files.IPLT = 9;
  rs.files.INP = 10;
  auto& con = rs.io.console;
  con.write(fio::format("(//'          PROGRAM KWOLAN 2'/'          CALCULATES THERMODYNAMIC PROPERTIES OF "
                        "REACTIONS'/'          FOR MINERALS, IONS, GASES AND WATER'///)",
                        {}));
  const auto& given = options.startup;
  if (given) rs.files.ISRC = 1;
  while (!given) {
    con.write(fio::format("(' IS THE DATA FROM: 1) A FILE  2) KEYBOARD  ?    ')", {}));
    con.flush();
    if (!readAnswer(rs, {{"ISRC", &rs.files.ISRC}}, "IS THE DATA FROM: 1) A FILE  2) KEYBOARD  ?")) continue;
    if (rs.files.ISRC == 1 || rs.files.ISRC == 2) break;
    con.record(" PLEASE ANSWER 1 OR 2.");
  }

  if (!given) {
    con.write(fio::format("(' FILENAME FOR OUTPUT??   ')", {}));
    con.flush();
  }
  const std::string out = given ? given->report : readFileName(rs, "FILENAME FOR OUTPUT??");
  rs.io.reportOwned = fs.createNew(out);
  if (!rs.io.reportOwned)
    throw StartupFailure{"File OUTPUT exists, or cannot be opened.  Exiting.",
                         failureDetail("create the report file", out, fs)};
  rs.io.report = fio::RecordWriter(rs.io.reportOwned.get(), out);

  const std::string plot = given ? given->plot : "outplt";
  rs.io.plotOwned = fs.createNew(plot);
  if (!rs.io.plotOwned)
    throw StartupFailure{"File OUTPLT exists, or cannot be opened.  Exiting.",
                         failureDetail("create the plot file", plot, fs)};
  rs.io.plot = fio::RecordWriter(rs.io.plotOwned.get(), plot);

  if (rs.files.ISRC == 2) rs.files.INP = 5;
  if (rs.files.INP != 5) {
    if (!given) {
      con.write(fio::format("(' FILENAME FOR INPUT??   ')", {}));
      con.flush();
    }
    const std::string in = given ? given->reaction : readFileName(rs, "FILENAME FOR INPUT??");
    rs.io.rxnOwned = fs.openExisting(in);
    if (!rs.io.rxnOwned)
      throw StartupFailure{"Could not open file REXN.  Exiting.", failureDetail("open the reaction file", in, fs)};
    rs.io.rxnfile = fio::InputSource(rs.io.rxnOwned.get(), in);
  }
  openDatabase(rs, fs, options);
}

// The title and the options of the next reaction; false at the end of the run.
bool readReaction(RunState& rs) {
  auto& rx = rs.rxn;
  auto& md = rs.modes;
  const bool keyboard = rs.files.ISRC != 1;
  fio::InputSource& in = keyboard ? rs.io.keyboard : rs.io.rxnfile;
  if (keyboard) {
    rs.io.console.write(fio::format("(' TITLE=????   IF TITLE=''STOP'', ROUTINE EXITS'/)", {}));
    rs.io.console.flush();
  }
  std::vector<Value> v;
  if (!fio::readFixed(in, "(10A8)", v, "the reaction title")) return false;
  std::string title;
  for (const auto& w : v) title += std::get<std::string>(w.get());
  title.resize(80, ' ');
  rs.SPEC.TITLE = title;
  if (title.compare(0, 8, "STOP    ") == 0) return false;
  if (title.compare(0, 8, "DEBUG   ") == 0) rs.IDEBUG = 1;
  // Every reaction chooses its own path, from the keyboard or from its own
  // path record in the reaction file.
  rs.path.ICON = 0;

  if (keyboard) {
    askCounts(rs);
  } else {
    int answer = 0;
    fio::readFree(in,
                  {{"NMIN", &rx.NMIN},
                   {"NAQ", &rx.NAQ},
                   {"NGAS", &rx.NGAS},
                   {"IWAT", &rx.IWAT},
                   {"IP10", &rx.IP10},
                   {"tables (1) or T(EQ) (2)", &answer},
                   {"MODEQ", &md.MODEQ},
                   {"IECHO", &md.IECHO}},
                  "the counts and options of the reaction");
    const std::string where = fio::where(in) + ": ";
    if (const std::string bad = checkCounts(rx.NMIN, rx.NAQ, rx.NGAS, rx.IWAT); !bad.empty())
      throw InputError(where + bad);
    if (answer != 1 && answer != 2)
      throw InputError(where + "the tables/T(EQ) answer must be 1 or 2, not " + std::to_string(answer));
    md.ITEQ = answer - 1;
    if (md.ITEQ == 1 && (md.MODEQ < 1 || md.MODEQ > 3))
      throw InputError(where + "MODEQ must be 1, 2 or 3, not " + std::to_string(md.MODEQ));
    if (rx.IWAT == 0) rx.IP10 = 0;
  }
  return true;
}

// The reference point of a reaction, 25 degrees C and 1 bar: its species
// tables and reference line.
void referencePoint(RunState& rs) {
  rs.sink.newReaction(rs.reaction());
  jobs::ReportSink sink(rs.out, false);
  jobs::referencePoint(rs.reaction(), rs.memory, sink, rs.notes());
}

// One point of a table: its row and, for pairs given one by one, its
// console line.
void tablePoint(RunState& rs) {
  const auto path = static_cast<PathOption>(rs.path.ICON);
  const std::optional<double> previousTK =
      path == PathOption::Points ? std::nullopt : std::optional<double>(rs.path.TKOLD);
  jobs::ReportSink sink(rs.out, false);
  jobs::tablePoint(rs.reaction(), rs.path.at, path, previousTK, rs.memory, sink, rs.notes());
}

void mainLoop(RunState& rs) {
  bool first = true;
  for (;;) {
    if (!first) rs.io.report.write(fio::format("(//130('*')//)", {}));
    int IDONE = 0;
    rs.rxn.IP10 = 0;
    if (!readReaction(rs)) return;
    first = false;
    auto& rx = rs.rxn;
    rx.NTOT = rx.NMIN + rx.NAQ + rx.NGAS + rx.IWAT;
    loadReaction(rs);
    if (rs.files.ISRC != 2 && rs.modes.ITEQ == 1) {
      fio::InputSource& in = rs.io.rxnfile;
      if (rs.modes.MODEQ == 2) {
        fio::readFree(in, {{"PFRAC", &rs.modes.PFRAC}}, "P(fluid)/P(total)");
        checkPfrac(rs, rs.modes.PFRAC, false);
      }
      if (rs.modes.MODEQ == 3) {
        auto& x = rs.xrange;
        fio::readFree(in, {{"XMIN", &x.XMIN}, {"XMAX", &x.XMAX}, {"XINC", &x.XINC}}, "the XCO2 range");
        if (const std::string bad = checkXRange(x.XMIN, x.XMAX, x.XINC, rs.modes.CGAS, rs.modes.CSTM); !bad.empty())
          throw InputError(fio::where(in) + ": " + bad);
      }
    }
    referencePoint(rs);
    if (rs.modes.ITEQ == 1) {
      equilibriumTemperatureSeries(rs);
      IDONE = 1;
    }
    while (IDONE == 0) {
      nextTablePoint(rs, IDONE);
      if (IDONE == 0) tablePoint(rs);
    }
  }
}

}  // namespace

RunOptions defaultRunOptions() {
  RunOptions o;
  if (const char* lib = std::getenv("KWOLAN_LIB"); lib && *lib) o.libraryDirs.emplace_back(lib);
  // an installation under another prefix than the configured one, or moved
  if (const std::string beside = installedDataDir(); !beside.empty()) o.libraryDirs.push_back(beside);
  o.libraryDirs.emplace_back(KWOLAN_DATADIR);
  return o;
}

namespace {

// Flushes and closes the report and "outplt"; OutputError when that fails.
void closeOutput(fio::RecordWriter& writer, std::unique_ptr<std::ostream>& owned) {
  writer.flush();
  auto* file = dynamic_cast<ClosableOutput*>(owned.get());
  const std::string name = writer.name();
  writer = fio::RecordWriter();
  if (file) {
    errno = 0;
    if (!file->close()) throw OutputError(name + ": " + fio::systemReason(errno, "the close failed"));
  }
}

void closeOutputs(RunState& rs) {
  closeOutput(rs.io.report, rs.io.reportOwned);
  closeOutput(rs.io.plot, rs.io.plotOwned);
}

// The reason a run stops, on the error stream and, as its last line, on the
// report (so that a report cut short says why).
int stopOnError(RunState& rs, std::ostream& errors, const std::string& line, int status) {
  try {
    rs.io.console.flush();
  } catch (const OutputError&) {
  }
  errors << "kwolan: " << fio::oneLine(line) << std::endl;
  try {
    rs.io.report.record(" kwolan: " + fio::oneLine(line));
    closeOutputs(rs);
  } catch (const OutputError& e) {
    errors << "kwolan: " << fio::oneLine(e.what()) << std::endl;
  }
  return status;
}

int run(RunState& rs, std::ostream& errors, FileSystem& fs, const RunOptions& options) {
  try {
    startUp(rs, fs, options);
    mainLoop(rs);
    closeOutputs(rs);
    rs.io.console.record(" Stop - Program terminated.");
    rs.io.console.flush();
  } catch (const StartupFailure& f) {
    rs.io.console.record(std::string(" ") + f.message);
    errors << "kwolan: " << fio::oneLine(f.detail) << std::endl;
    return 1;
  } catch (const OutputError& e) {
    // nothing more is written: the report or outplt may be the file that failed
    errors << "kwolan: " << fio::oneLine(e.what()) << std::endl;
    return 4;
  } catch (const InputError& e) {
    return stopOnError(rs, errors, e.what(), 2);
  } catch (const std::exception& e) {
    return stopOnError(rs, errors, std::string("internal error: ") + e.what(), 3);
  }
  return 0;
}

}  // namespace

int runKwolan(std::istream& keyboard, std::ostream& console, std::ostream& errors, FileSystem& fs,
              const RunOptions& options) {
  auto rs = std::make_unique<RunState>();
  rs->io.console = fio::ConsoleWriter(&console);
  rs->io.keyboard = fio::InputSource(&keyboard, "keyboard");
  rs->out.errors = &errors;
  rs->out.observer = options.observer;
  try {
    return run(*rs, errors, fs, options);
  } catch (const OutputError& e) {  // the console, while a start-up failure was told
    errors << "kwolan: " << fio::oneLine(e.what()) << std::endl;
    return 4;
  }
}

}  // namespace kw
