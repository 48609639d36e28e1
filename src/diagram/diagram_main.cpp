/*
 * Runs the diagram command from its arguments to an exit status. main parses the options, loads
 * one catalog per dataset, prepares the output files, builds one diagram per dataset and passes
 * them together to write, which produces the figure, the CSV and the listing. Dataset names,
 * catalogs and diagrams share one index, and the activities share the index of the phases, so
 * these lists must keep their order. Output files are prepared before the first build but
 * committed only in write, so a build that fails commits nothing.
 */
#include "diagram/diagram_main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "database/catalog.h"
#include "database/dataset_catalog.h"
#include "database/names.h"
#include "database/install_dir.h"
#include "fortio/fortio.h"
#include "diagram/model.h"
#include "diagram/options.h"
#include "diagram/output.h"

#ifndef KWOLAN_VERSION
// Has to be a string literal, because main joins it to the program name by literal concatenation.
#define KWOLAN_VERSION "unknown"
#endif

namespace kw::diagram {

// One literal built from adjacent strings, so each line needs its own \n. The defaults, limits,
// search order and exit statuses are plain text here: a change to the code that sets them has to
// be repeated by hand.
const char* helpText() {
  return "Usage: kwolan diagram --phases A,B,C [--P PMIN:PMAX] [--T TMIN:TMAX] [-o FIGURE] [--csv FILE]\n"
         "                      [--xco2 X] [--grid N] [--database FILE] [--dataset D,D,...]\n"
         "                      [--water iapws95|ps94] [--activity NAME=A,...] [--force]\n"
         "                      [--stable-only | --metastable] [--metastable-points]\n"
         "\n"
         "The P-T phase diagram of the phases: every univariant reaction among them\n"
         "(from their formulas, smallest integer coefficients), the curves where each\n"
         "is at equilibrium inside the window, stable (solid) or metastable (dashed),\n"
         "the invariant points where curves cross, and the fields with their stable\n"
         "assemblages.\n"
         "\n"
         "  --phases A,B,C   minerals and gases of the database by name or index number;\n"
         "                   H2O is water (liquid or steam of the water model, at\n"
         "                   P(H2O) = P), CO2 is gas 1305. At most 12 phases.\n"
         "  --P PMIN:PMAX    pressure window, bars (default 1:10000; above 0, at most 99999.9)\n"
         "  --T TMIN:TMAX    temperature window, degrees C (default 200:1000; above -273.15,\n"
         "                   at most 9999.9)\n"
         "  -o FIGURE        the figure: .svg, .png or .pdf\n"
         "  --csv FILE       reactions, curve points, invariant points and fields as CSV\n"
         "                   (- for standard output)\n"
         "  --xco2 X         H2O and CO2 are the components of a CO2-H2O fluid of CO2\n"
         "                   fraction X (0 < X < 1) at P, with the fugacity coefficients\n"
         "                   of the CO2-H2O fluid model\n"
         "  --grid N         grid nodes along each axis on which the curves are traced\n"
         "                   (default 81; each crossing is refined by bisection)\n"
         "  --dataset D,...  the data: helgeson (the database, the default), hp62, hp633,\n"
         "                   hp634, hp635, hp636 (Holland-Powell), berman; several are\n"
         "                   drawn in one figure, a colour each, and the CSV gives each\n"
         "                   one's rows under its name. A phase may be named A/B/C: the\n"
         "                   first name each dataset has (KYANITE/ky/Ky)\n"
         "  --water MODEL    H2O of the datasets: iapws95 (default of hp*) or ps94 (the\n"
         "                   Holland-Powell ideal-gas row with Pitzer-Sterner); with\n"
         "                   iapws95 the database's water is IAPWS-95's as well\n"
         "  --database FILE  the species database (default: magic.dat where the run\n"
         "                   looks for it: the working directory, $KWOLAN_LIB, the\n"
         "                   installed data directory)\n"
         "  --activity L     activities of phases, NAME=A,... (names as in --phases, any\n"
         "                   case; each in (0, 1]): each G takes RT ln a, every reaction is\n"
         "                   drawn at its activities (the multi-equilibrium picture of an\n"
         "                   assemblage: where the curves cross is where it equilibrated)\n"
         "  --force          replace the files of -o and --csv when they exist\n"
         "  --stable-only    the figure draws the stable halves of the curves and the\n"
         "                   stable invariant points only (so it does by default when more\n"
         "                   than 12 reactions have curves, and says so)\n"
         "  --metastable     the figure draws the metastable halves however many\n"
         "                   reactions there are\n"
         "  --metastable-points  the figure marks the metastable invariant points too,\n"
         "                   hollow\n"
         "\n"
         "Without -o and --csv the reactions and invariant points are listed only.\n"
         "Exit status: 0 done, 1 a file cannot be opened or exists, 2 unusable command line or\n"
         "phases, 4 an output could not be written.\n";
}

namespace {

// While a diagram is built: from 2 s on, a line on standard error saying
// how long it has taken, redrawn each second, when standard error is a
// terminal (or is relayed to one by kwolan diagram, which then sets
// KWOLAN_PROGRESS_TERMINAL).
class ProgressLine {
 public:
  // Without a terminal no thread is started and worker_ stays empty, which the destructor tests.
  // The thread starts in the constructor's body, when the mutex, the condition variable and done_
  // already exist, although worker_ is declared before them.
  ProgressLine() {
    const char* relayed = std::getenv("KWOLAN_PROGRESS_TERMINAL");
    if (::isatty(STDERR_FILENO) != 1 && !(relayed && std::string(relayed) == "1")) return;
    worker_ = std::thread([this] { run(); });
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() {
    if (!worker_.joinable()) return;
    {
      // done_ is set under the mutex so that the worker cannot test it, find it false and then
      // miss the notification before it sleeps. The join must come before the members are
      // destroyed, since run uses them until it returns.
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    worker_.join();
  }

 private:
  void run() {
    const auto start = std::chrono::steady_clock::now();
    bool shown = false;
    std::unique_lock<std::mutex> lock(mutex_);
    // Each deadline is counted from start, not from the previous line, so the time spent writing
    // does not add up: the lines come at 2 s, 3 s, 4 s and so on. A build that ends within 2 s
    // prints nothing, because the wait returns true as soon as done_ is set.
    for (int seconds = 2;; ++seconds) {
      if (wake_.wait_until(lock, start + std::chrono::seconds(seconds), [this] { return done_; })) break;
      char line[64];
      // The carriage return puts the cursor back at the start, so each line overwrites the one
      // before it. The seconds only grow, so a new text is never shorter than the old one and
      // leaves no remains.
      const int n = std::snprintf(line, sizeof line, "\rkwolan diagram: building the diagram, %d s", seconds);
      shown = ::write(STDERR_FILENO, line, static_cast<std::size_t>(n)) == n || shown;
    }
    // The redrawn line has no newline of its own; this one keeps the next message from being
    // written over it. It is left out when no progress line was written in full.
    if (shown && ::write(STDERR_FILENO, "\n", 1) != 1) return;
  }

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
};

// Where the run looks: ./magic.dat, then each library directory.
std::optional<db::Catalog> openDatabase(const Options& o, std::string& tried) {
  std::vector<std::string> names;
  // A database named by the user is the only candidate, with no fallback to the usual places.
  // Otherwise the order of the pushes is the order of preference, and an unset or empty KWOLAN_LIB
  // adds no name.
  if (!o.database.empty()) {
    names.push_back(o.database);
  } else {
    names.push_back("magic.dat");
    if (const char* lib = std::getenv("KWOLAN_LIB"); lib && *lib) names.push_back(std::string(lib) + "/magic.dat");
    if (const std::string beside = installedDataDir(); !beside.empty()) names.push_back(beside + "/magic.dat");
    names.push_back(KWOLAN_DATADIR "/magic.dat");
  }
  for (const std::string& n : names) {
    // Only a file that cannot be opened for reading leads on to the next name. The first one that
    // opens is loaded, and an exception from loading it goes to the caller instead of trying the
    // rest. The names passed over gather in tried for the caller's message.
    if (!std::ifstream(n)) {
      tried += (tried.empty() ? "" : ", ") + n;
      continue;
    }
    return db::Catalog::load(n);
  }
  return std::nullopt;
}

// Any other text, the empty one included, leaves the choice to the dataset code through Default.
datasets::WaterChoice waterChoice(const std::string& water) {
  if (water == "iapws95") return datasets::WaterChoice::Iapws95;
  if (water == "ps94") return datasets::WaterChoice::PitzerSterner;
  return datasets::WaterChoice::Default;
}

// H2O and CO2 count as known in every catalog, before any lookup. A NameError from resolveName
// means only that this name does not fit, so the caller can go on to its next alternative; other
// exceptions pass through.
bool known(const db::Catalog& catalog, const std::string& name) {
  if (name == "H2O" || name == "CO2" || catalog.byName(name)) return true;
  try {
    return db::resolveName(catalog, name) != nullptr;
  } catch (const db::NameError&) {
    return false;
  }
}

// The names of the phases in one dataset: of "A/B/C" the first the catalog
// has (the first when it has none, for the message refusing it).
std::vector<std::string> phasesIn(const db::Catalog& catalog, const std::vector<std::string>& phases) {
  // The result has one name for each entry of phases, in the same order. main relies on this,
  // since it has already stored the activities by position in the list of --phases.
  std::vector<std::string> out;
  for (const std::string& p : phases) {
    std::vector<std::string> alternatives;
    std::stringstream s(p);
    for (std::string a; std::getline(s, a, '/');)
      if (!a.empty()) alternatives.push_back(a);
    // Empty parts are dropped above, so an entry such as "/" leaves no alternatives. The entry
    // itself then stands in, which keeps front() valid.
    if (alternatives.empty()) alternatives.push_back(p);
    std::string chosen = alternatives.front();
    // The first match wins: for KYANITE/ky/Ky, a catalog that knows only ky and Ky gives ky.
    for (const std::string& c : alternatives)
      if (known(catalog, c)) {
        chosen = c;
        break;
      }
    out.push_back(chosen);
  }
  return out;
}

// main uses this after a build with --xco2, to refuse a CO2 fraction when no phase takes its
// energy from the fluid.
bool hasFluid(const ChemicalSystem& system) {
  for (const Phase& p : system.phases)
    if (p.source == PhaseSource::FluidCO2 || p.source == PhaseSource::FluidH2O) return true;
  return false;
}

void summary(const Diagram& d, std::ostream& out) {
  out << d.reactions.size() << " reaction" << (d.reactions.size() == 1 ? "" : "s") << ":\n";
  for (std::size_t r = 0; r < d.reactions.size(); ++r) {
    // One stable point on any of its curves makes the whole reaction "stable in the window". A
    // reaction without a curve is reported as not in the window, whatever the other flag says.
    bool curve = false, stable = false;
    for (const Curve& c : d.curves) {
      if (c.reaction != r) continue;
      curve = true;
      for (const CurvePoint& p : c.points) stable = stable || p.stable;
    }
    out << "  " << r + 1 << "  " << d.reactionTexts[r] << "  ("
        << (!curve ? "not in the window" : stable ? "stable in the window" : "metastable") << ")\n";
  }
  out << d.invariants.size() << " invariant point" << (d.invariants.size() == 1 ? "" : "s") << (d.invariants.empty() ? "" : ":") << "\n";
  char line[96];
  for (std::size_t i = 0; i < d.invariants.size(); ++i) {
    const InvariantPoint& ip = d.invariants[i];
    // In a section ip.P is the CO2 fraction, not a pressure, so it gets four decimals and no unit.
    if (d.isobar) {
      std::snprintf(line, sizeof line, "  I%zu  %.2f C  XCO2 %.4f  %s ", i + 1, ip.T, ip.P, ip.stable ? "stable    " : "metastable");
    } else {
      std::snprintf(line, sizeof line, "  I%zu  %.2f C  %.1f bar  %s ", i + 1, ip.T, ip.P, ip.stable ? "stable    " : "metastable");
    }
    out << line;
    for (std::size_t i = 0; i < ip.phases.size(); ++i) out << (i ? " + " : " ") << d.system.phases[ip.phases[i]].name;
    out << "\n";
  }
}

// The files of -o and --csv, refused before the diagram is computed when
// they exist (without --force), are the database, or cannot be created.
struct Outputs {
  // A null pointer means that no such file is written: csv stays null both without --csv and when
  // the table goes to standard output.
  std::unique_ptr<fio::StagedFile> csv, figure;
};

Outputs prepareOutputs(const Options& o, const std::string& database) {
  // The comparison with the database runs for both names before either file is staged, so --force
  // cannot replace the file the diagram is read from. main turns an OutputError from here into
  // status 1.
  const fio::Existing existing = o.force ? fio::Existing::Replace : fio::Existing::Refuse;
  Outputs files;
  for (const std::string* name : {&o.csv, &o.figure})
    if (!name->empty() && *name != "-" && sameFile(*name, database))
      throw OutputError(*name + ": this is the database the diagram reads");
  if (!o.csv.empty() && o.csv != "-") files.csv = std::make_unique<fio::StagedFile>(o.csv, existing);
  if (!o.figure.empty()) files.figure = std::make_unique<fio::StagedFile>(o.figure, existing);
  return files;
}

// The reason of a failed write on a stream (errno cleared before it).
std::string streamReason(int err) { return fio::systemReason(err, "the write failed"); }

int write(const Options& o, const std::vector<DatasetDiagram>& all, Outputs& files, std::ostream& out,
          std::ostream& err) {
  const bool several = all.size() > 1;
  // Needs at least one diagram. main guarantees it, because an empty dataset list becomes helgeson
  // and a failed build returns before this call.
  const Diagram& d = all.front().diagram;
  // Boundary messages go to the error stream, so they do not mix with a table sent to standard
  // output.
  for (const DatasetDiagram& one : all)
    for (const ModelBoundary& b : one.diagram.boundaries)
      err << "kwolan diagram: " << (several ? one.dataset + ": " : "") << boundaryText(one.diagram, b) << "\n";
  // The figure is drawn and the CSV written before the first commit, so a failure in either leaves
  // both files uncommitted. The two commits are separate steps: if that of the figure fails, the
  // CSV has already been committed.
  try {
    if (files.figure) {
      FigureOptions fo = o.figureOptions;
      std::ostringstream s;
      if (o.xco2) s << "CO2-H2O fluid of XCO2 " << *o.xco2;
      if (o.isobar) s << "CO2-H2O fluid at " << *o.isobar << " bar";
      fo.note = s.str();
      if (several)
        drawComparison(all, *files.figure, *figureFormat(o.figure), fo.note);
      else
        drawFigure(d, *files.figure, *figureFormat(o.figure), fo);
    }
    if (files.csv) {
      files.csv->write(several ? comparisonCsv(all) : csvTable(d));
      files.csv->commit();
    }
    if (files.figure) files.figure->commit();
  } catch (const OutputError& e) {
    err << "kwolan diagram: " << fio::oneLine(e.what()) << "\n";
    return 4;
  } catch (const std::exception& e) {
    err << "kwolan diagram: " << fio::oneLine(e.what()) << "\n";
    return 1;
  }
  errno = 0;
  // With --csv - the table replaces the listing and the figure line, so standard output holds
  // nothing but CSV.
  if (o.csv == "-") {
    out << (several ? comparisonCsv(all) : csvTable(d));
  } else {
    for (const DatasetDiagram& one : all) {
      if (several) out << "dataset " << one.dataset << ":\n";
      summary(one.diagram, out);
    }
    if (files.figure) out << "figure: " << o.figure << "\n";
  }
  // Flushing first brings out errors of text still in the buffer; without it the test below could
  // pass on output that was never written.
  out.flush();
  if (!out) {
    err << "kwolan diagram: the standard output: " << streamReason(errno) << "\n";
    return 4;
  }
  return 0;
}

}  // namespace

int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  try {
    o = parseOptions(args);
  } catch (const OptionError& e) {
    err << "kwolan diagram: " << fio::oneLine(e.what()) << "\n";
    return 2;
  }
  if (o.help) {
    out << helpText();
    return 0;
  }
  if (o.version) {
    out << "kwolan-diagram " KWOLAN_VERSION "\n";
    return out.flush() ? 0 : 4;
  }
  // ln a of each phase named, from --activity (names as in --phases).
  std::vector<double> lnActivity;
  if (!o.activities.empty()) {
    // Phases not named in --activity keep ln 1 = 0, which means pure. An activity of 0.5 is stored
    // as about -0.693. Without --activity the list stays empty, which BuildOptions also reads as
    // every phase pure.
    lnActivity.assign(o.phases.size(), 0.0);
    const auto lower = [](std::string t) {
      // tolower is defined only for EOF and values of unsigned char, so a negative char has to be
      // converted first.
      for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return t;
    };
    for (const auto& [name, a] : o.activities) {
      std::size_t k = 0;
      while (k < o.phases.size() && lower(o.phases[k]) != lower(name)) ++k;
      if (k == o.phases.size()) {
        err << "kwolan diagram: --activity: " << name << " is not among the phases of --phases\n";
        return 2;
      }
      lnActivity[k] = std::log(a);
    }
  }
  const std::vector<std::string> names = o.datasets.empty() ? std::vector<std::string>{"helgeson"} : o.datasets;
  // Refused here, before a catalog is loaded or an output file is touched.
  for (const std::string& n : names)
    if ((o.xco2 || o.xco2Range) && n != "helgeson") {
      err << "kwolan diagram: --xco2: the CO2-H2O mixture is not available on dataset " << n
          << " (its fluids are pure; use --dataset helgeson)\n";
      return 2;
    }
  std::vector<db::Catalog> catalogs;
  std::string database;
  for (const std::string& n : names) {
    try {
      if (n == "helgeson") {
        std::string tried;
        std::optional<db::Catalog> c = openDatabase(o, tried);
        if (!c) {
          err << "kwolan diagram: cannot open the database (tried " << tried << ")\n";
          return 1;
        }
        // The source is read before the catalog is moved from. It later lets prepareOutputs
        // recognise an output that would replace the database.
        database = c->source();
        catalogs.push_back(std::move(*c));
      } else {
        catalogs.push_back(db::datasetCatalog(db::openDataset(n, waterChoice(o.water))));
      }
    } catch (const std::exception& e) {
      err << "kwolan diagram: " << e.what() << "\n";
      return 1;
    }
  }
  // Declared outside the try because write needs the staged files after the builds. A return from
  // the loop below destroys them without a commit.
  Outputs files;
  try {
    files = prepareOutputs(o, database);
  } catch (const OutputError& e) {
    err << "kwolan diagram: " << fio::oneLine(e.what()) << "\n";
    return 1;
  }
  std::vector<DatasetDiagram> all;
  for (std::size_t i = 0; i < names.size(); ++i) {
    try {
      BuildOptions b;
      b.nT = b.nP = o.grid;
      if (o.water == "iapws95") b.water = WaterModelKind::Iapws95;
      b.lnActivity = lnActivity;
      // Lives until the end of the try block. When a build throws, it is destroyed before the
      // handler runs, so its thread has been joined and its line ended before the error message is
      // written.
      const ProgressLine progress;
      const std::vector<std::string> phases = phasesIn(catalogs[i], o.phases);
      if (o.xco2Range) {
        Window w = o.window;
        // A section keeps the CO2 fraction on the P axis, so the range replaces the pressure
        // limits in a copy of the window, and the temperatures stay. The isobar is dereferenced
        // unchecked: parseOptions has to set it whenever it sets xco2Range.
        w.Pmin = o.xco2Range->first, w.Pmax = o.xco2Range->second;
        all.push_back({names[i], buildSection(catalogs[i], phases, *o.isobar, w, b)});
      } else {
        all.push_back({names[i], build(catalogs[i], phases, o.window, o.xco2, b)});
      }
    } catch (const std::exception& e) {  // a phase refused, or a model the build lacks
      err << "kwolan diagram: " << (names.size() > 1 ? names[i] + ": " : "") << e.what() << "\n";
      return 2;
    }
    // Checked after the build, because the source of each phase is known only from the diagram's
    // system.
    if (o.xco2 && !hasFluid(all.back().diagram.system)) {
      err << "kwolan diagram: --xco2: no phase is H2O or CO2, so there is no fluid for the CO2 fraction\n";
      return 2;
    }
  }
  return write(o, all, files, out, err);
}

}  // namespace kw::diagram
