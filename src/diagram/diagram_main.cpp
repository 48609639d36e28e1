#include "diagram/diagram_main.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "database/catalog.h"
#include "database/install_dir.h"
#include "fortio/fortio.h"
#include "diagram/model.h"
#include "diagram/output.h"

namespace kw::diagram {

const char* helpText() {
  return "Usage: kwolan diagram --phases A,B,C [--P PMIN:PMAX] [--T TMIN:TMAX] [-o FIGURE] [--csv FILE]\n"
         "                      [--xco2 X] [--grid N] [--database FILE] [--force]\n"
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
         "  --database FILE  the species database (default: magic.dat where the run\n"
         "                   looks for it: the working directory, $KWOLAN_LIB, the\n"
         "                   installed data directory)\n"
         "  --force          replace the files of -o and --csv when they exist\n"
         "\n"
         "Without -o and --csv the reactions and invariant points are listed only.\n"
         "Exit status: 0 done, 1 a file cannot be opened or exists, 2 unusable command line or\n"
         "phases, 4 an output could not be written.\n";
}

namespace {

class Usage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  std::vector<std::string> phases;
  Window window;
  std::string figure, csv, database;
  std::optional<double> xco2;
  int grid = 81;
  bool help = false;
  bool force = false;  // replace existing files of -o and --csv
};

double number(const std::string& text, const std::string& option) {
  std::size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || !std::isfinite(v))
    throw Usage(option + ": \"" + text + "\" is not a number");
  return v;
}

std::pair<double, double> range(const std::string& text, const std::string& option) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) throw Usage(option + ": expected MIN:MAX, got \"" + text + "\"");
  const double lo = number(text.substr(0, colon), option), hi = number(text.substr(colon + 1), option);
  if (!(lo < hi)) throw Usage(option + ": MIN must be below MAX");
  return {lo, hi};
}

constexpr double kMaxPressure = 99999.9, kMaxTemperature = 9999.9;

// Whether two names are one file: the same file when both exist, else the
// same path once made absolute and normal.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
  return ea || eb ? a == b : ca == cb;
}

std::vector<std::string> phaseList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  std::string item;
  while (std::getline(s, item, ',')) {
    const std::size_t a = item.find_first_not_of(' '), b = item.find_last_not_of(' ');
    if (a == std::string::npos) throw Usage("--phases: an empty name in \"" + text + "\"");
    out.push_back(item.substr(a, b - a + 1));
  }
  if (out.empty()) throw Usage("--phases: no phase named");
  return out;
}

Options parse(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    }
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Usage(a + " needs a value");
      return args[++i];
    };
    if (a == "--phases") {
      o.phases = phaseList(value());
    } else if (a == "--P") {
      std::tie(o.window.Pmin, o.window.Pmax) = range(value(), a);
      // the tables and the plot file end at 99999.9 bar
      if (!(o.window.Pmin > 0) || o.window.Pmax > kMaxPressure)
        throw Usage("--P: pressures must lie above 0 and at most 99999.9 bar");
    } else if (a == "--T") {
      std::tie(o.window.Tmin, o.window.Tmax) = range(value(), a);
      if (!(o.window.Tmin > -273.15) || o.window.Tmax > kMaxTemperature)
        throw Usage("--T: temperatures must lie above -273.15 and at most 9999.9 C");
    } else if (a == "-o") {
      o.figure = value();
      if (!figureFormat(o.figure)) throw Usage("-o: the figure must end in .svg, .png or .pdf: " + o.figure);
    } else if (a == "--csv") {
      o.csv = value();
    } else if (a == "--xco2") {
      o.xco2 = number(value(), a);
    } else if (a == "--grid") {
      const double n = number(value(), a);
      if (n != std::floor(n) || n < 3 || n > 1001) throw Usage("--grid: a whole number from 3 to 1001");
      o.grid = static_cast<int>(n);
    } else if (a == "--database") {
      o.database = value();
    } else if (a == "--force") {
      o.force = true;
    } else {
      throw Usage("unknown option " + a + " (kwolan diagram --help lists them)");
    }
  }
  if (o.phases.empty()) throw Usage("--phases is required (kwolan diagram --help)");
  if (!o.csv.empty() && !o.figure.empty() && o.csv != "-" && sameFile(o.csv, o.figure))
    throw Usage("-o and --csv name the same file, " + o.figure);
  return o;
}

// Where the run looks: ./magic.dat, then each library directory.
std::optional<db::Catalog> openDatabase(const Options& o, std::string& tried) {
  std::vector<std::string> names;
  if (!o.database.empty()) {
    names.push_back(o.database);
  } else {
    names.push_back("magic.dat");
    if (const char* lib = std::getenv("KWOLAN_LIB"); lib && *lib) names.push_back(std::string(lib) + "/magic.dat");
    if (const std::string beside = installedDataDir(); !beside.empty()) names.push_back(beside + "/magic.dat");
    names.push_back(KWOLAN_DATADIR "/magic.dat");
  }
  for (const std::string& n : names) {
    if (!std::ifstream(n)) {
      tried += (tried.empty() ? "" : ", ") + n;
      continue;
    }
    return db::Catalog::load(n);
  }
  return std::nullopt;
}

bool hasFluid(const ChemicalSystem& system) {
  for (const Phase& p : system.phases)
    if (p.source == PhaseSource::FluidCO2 || p.source == PhaseSource::FluidH2O) return true;
  return false;
}

void summary(const Diagram& d, std::ostream& out) {
  out << d.reactions.size() << " reaction" << (d.reactions.size() == 1 ? "" : "s") << ":\n";
  for (std::size_t r = 0; r < d.reactions.size(); ++r) {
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
  for (const InvariantPoint& ip : d.invariants) {
    std::snprintf(line, sizeof line, "  %.2f C  %.1f bar  %s ", ip.T, ip.P, ip.stable ? "stable    " : "metastable");
    out << line;
    for (std::size_t i = 0; i < ip.phases.size(); ++i) out << (i ? " + " : " ") << d.system.phases[ip.phases[i]].name;
    out << "\n";
  }
}

// The files of -o and --csv, refused before the diagram is computed when
// they exist (without --force), are the database, or cannot be created.
struct Outputs {
  std::unique_ptr<fio::StagedFile> csv, figure;
};

Outputs prepareOutputs(const Options& o, const std::string& database) {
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

int write(const Options& o, const Diagram& d, Outputs& files, std::ostream& out, std::ostream& err) {
  for (const ModelBoundary& b : d.boundaries) err << "kwolan diagram: " << boundaryText(d, b) << "\n";
  try {
    if (files.figure) {
      std::string note;
      if (o.xco2) {
        std::ostringstream s;
        s << "CO2-H2O fluid of XCO2 " << *o.xco2;
        note = s.str();
      }
      drawFigure(d, *files.figure, *figureFormat(o.figure), note);
    }
    if (files.csv) {
      files.csv->write(csvTable(d));
      files.csv->commit();
    }
    if (files.figure) files.figure->commit();
  } catch (const OutputError& e) {
    err << "kwolan diagram: " << e.what() << "\n";
    return 4;
  } catch (const std::exception& e) {
    err << "kwolan diagram: " << e.what() << "\n";
    return 1;
  }
  errno = 0;
  if (o.csv == "-") {
    out << csvTable(d);
  } else {
    summary(d, out);
    if (files.figure) out << "figure: " << o.figure << "\n";
  }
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
    o = parse(args);
  } catch (const Usage& e) {
    err << "kwolan diagram: " << e.what() << "\n";
    return 2;
  }
  if (o.help) {
    out << helpText();
    return 0;
  }
  std::optional<db::Catalog> catalog;
  std::string tried;
  try {
    catalog = openDatabase(o, tried);
  } catch (const std::exception& e) {
    err << "kwolan diagram: " << e.what() << "\n";
    return 1;
  }
  if (!catalog) {
    err << "kwolan diagram: cannot open the database (tried " << tried << ")\n";
    return 1;
  }
  Outputs files;
  try {
    files = prepareOutputs(o, catalog->source());
  } catch (const OutputError& e) {
    err << "kwolan diagram: " << e.what() << "\n";
    return 1;
  }
  Diagram d;
  try {
    BuildOptions b;
    b.nT = b.nP = o.grid;
    d = build(*catalog, o.phases, o.window, o.xco2, b);
  } catch (const DiagramError& e) {
    err << "kwolan diagram: " << e.what() << "\n";
    return 2;
  }
  if (o.xco2 && !hasFluid(d.system)) {
    err << "kwolan diagram: --xco2: no phase is H2O or CO2, so there is no fluid for the CO2 fraction\n";
    return 2;
  }
  return write(o, d, files, out, err);
}

}  // namespace kw::diagram
