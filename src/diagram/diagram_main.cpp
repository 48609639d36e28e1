#include "diagram/diagram_main.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "database/catalog.h"
#include "diagram/model.h"
#include "diagram/output.h"

namespace kw::diagram {

const char* helpText() {
  return "Usage: kwolan diagram --phases A,B,C [--P PMIN:PMAX] [--T TMIN:TMAX] [-o FIGURE] [--csv FILE]\n"
         "                      [--xco2 X] [--grid N] [--database FILE]\n"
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
         "  --P PMIN:PMAX    pressure window, bars (default 1:10000)\n"
         "  --T TMIN:TMAX    temperature window, degrees C (default 200:1000)\n"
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
         "\n"
         "Without -o and --csv the reactions and invariant points are listed only.\n"
         "Exit status: 0 done, 1 a file cannot be opened, 2 unusable command line or phases.\n";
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
    } else if (a == "--T") {
      std::tie(o.window.Tmin, o.window.Tmax) = range(value(), a);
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
    } else {
      throw Usage("unknown option " + a + " (kwolan diagram --help lists them)");
    }
  }
  if (o.phases.empty()) throw Usage("--phases is required (kwolan diagram --help)");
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

int write(const Options& o, const Diagram& d, std::ostream& out, std::ostream& err) {
  for (const ModelBoundary& b : d.boundaries) err << "kwolan diagram: " << boundaryText(d, b) << "\n";
  if (!o.csv.empty()) {
    const std::string table = csvTable(d);
    if (o.csv == "-") {
      out << table;
    } else {
      std::ofstream f(o.csv, std::ios::binary);
      if (!(f << table) || !(f.flush())) {
        err << "kwolan diagram: " << o.csv << ": cannot write the file\n";
        return 1;
      }
    }
  }
  if (o.csv != "-") summary(d, out);
  if (!o.figure.empty()) {
    std::string note;
    if (o.xco2) {
      std::ostringstream s;
      s << "CO2-H2O fluid of XCO2 " << *o.xco2;
      note = s.str();
    }
    try {
      drawFigure(d, o.figure, *figureFormat(o.figure), note);
    } catch (const std::exception& e) {
      err << "kwolan diagram: " << e.what() << "\n";
      return 1;
    }
    if (o.csv != "-") out << "figure: " << o.figure << "\n";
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
  Diagram d;
  try {
    BuildOptions b;
    b.nT = b.nP = o.grid;
    d = build(*catalog, o.phases, o.window, o.xco2, b);
  } catch (const DiagramError& e) {
    err << "kwolan diagram: " << e.what() << "\n";
    return 2;
  }
  return write(o, d, out, err);
}

}  // namespace kw::diagram
