/*
 * Turns the arguments of the diagram command into an Options value. The arguments are read once
 * from left to right, an option with a value consuming the next argument, while small helpers
 * split and check numbers, ranges and lists. Limits of a single option are checked as it is read;
 * conditions between options wait until the loop has ended, because their order is free. What
 * cannot be used ends in an OptionError that names the option where there is one.
 */
#include "diagram/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "datasets/dataset.h"
#include "diagram/output.h"
#include "thermobarometry/activities.h"

namespace kw::diagram {

std::optional<FigureFormat> figureFormat(const std::string& path) {
  const std::size_t dot = path.find_last_of('.'), slash = path.find_last_of('/');
  // A dot before the last slash belongs to a directory: "a.b/fig" has no extension, while
  // "a.b/fig.PDF" gives Pdf.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "svg") return FigureFormat::Svg;
  if (ext == "png") return FigureFormat::Png;
  if (ext == "pdf") return FigureFormat::Pdf;
  return std::nullopt;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  // Device and inode together identify an existing file, so hard links and symbolic links to it
  // are recognised under other names.
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code ea, eb;
  // When either file does not exist yet, the existing part of each path is resolved and the rest
  // normalised. The error codes keep this from throwing; on an error the names are compared as
  // written.
  const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
  return ea || eb ? a == b : ca == cb;
}

namespace {


// The whole text must be consumed: "12x" stops after 2 of 3 characters and is refused. std::stod
// also reads "inf" and "nan", which the finite test turns away.
double number(const std::string& text, const std::string& option) {
  std::size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    // No conversion, or a value out of range: 0 cannot match the length of a text that is not
    // empty, and the empty one has its own test.
    used = 0;
  }
  if (used != text.size() || text.empty() || !std::isfinite(v))
    throw OptionError(option + ": \"" + text + "\" is not a number");
  return v;
}

// The split is at the first colon, so in "1:2:3" the second part is "2:3" and fails as a number.
// Equal ends are refused, which keeps the width of a range above zero.
std::pair<double, double> range(const std::string& text, const std::string& option) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) throw OptionError(option + ": expected MIN:MAX, got \"" + text + "\"");
  const double lo = number(text.substr(0, colon), option), hi = number(text.substr(colon + 1), option);
  if (!(lo < hi)) throw OptionError(option + ": MIN must be below MAX");
  return {lo, hi};
}

std::vector<std::string> phaseList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  std::string item;
  while (std::getline(s, item, ',')) {
    // Blanks are trimmed at the ends only, so "STEAM, CARBON DIOXIDE" keeps the blank inside its
    // second name.
    const std::size_t a = item.find_first_not_of(' '), b = item.find_last_not_of(' ');
    if (a == std::string::npos) throw OptionError("--phases: an empty name in \"" + text + "\"");
    out.push_back(item.substr(a, b - a + 1));
  }
  // An empty text yields no item at all, so the loop cannot catch it.
  if (out.empty()) throw OptionError("--phases: no phase named");
  return out;
}

// "hp62,berman,helgeson": each a known dataset, none twice.
std::vector<std::string> datasetList(const std::string& text) {
  // "helgeson" is the database itself and is added to the names the datasets report. Names are
  // compared exactly, with case and blanks, unlike those of phases.
  std::vector<std::string> known = datasets::datasetNames();
  known.insert(known.begin(), "helgeson");
  std::vector<std::string> out;
  std::stringstream s(text);
  std::string item;
  while (std::getline(s, item, ',')) {
    if (std::find(known.begin(), known.end(), item) == known.end()) {
      std::string list;
      for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
      throw OptionError("--dataset: unknown dataset \"" + item + "\" (known: " + list + ")");
    }
    if (std::find(out.begin(), out.end(), item) != out.end())
      throw OptionError("--dataset: " + item + " is named twice");
    out.push_back(item);
  }
  if (out.empty()) throw OptionError("--dataset: no dataset named");
  return out;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns at once, so help is given without the required --phases; an error in an earlier
    // argument still comes first.
    if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    }
    if (a == "--version" || a == "-V") {
      o.version = true;
      return o;
    }
    // Moves i onto the value, so the loop then steps past it. `a` stays bound to the option's own
    // name for the messages. The value is taken as it stands, even if it begins with a dash.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw OptionError(a + " needs a value");
      return args[++i];
    };
    if (a == "--phases") {
      o.phases = phaseList(value());
    } else if (a == "--P") {
      const std::string& v = value();
      // The colon decides between a section and a P-T window. A single pressure fills both ends of
      // the window, so the limits below serve both forms; a later range clears the isobar, and the
      // last --P holds.
      if (v.find(':') == std::string::npos) {
        o.isobar = number(v, a);  // one pressure: a T-XCO2 section
        o.window.Pmin = o.window.Pmax = *o.isobar;
      } else {
        o.isobar.reset();
        std::tie(o.window.Pmin, o.window.Pmax) = range(v, a);
      }
      // the tables and the plot file end at 99999.9 bar
      if (!(o.window.Pmin > 0) || o.window.Pmax > kMaxPressure)
        throw OptionError("--P: pressures must lie above 0 and at most 99999.9 bar");
    } else if (a == "--T") {
      std::tie(o.window.Tmin, o.window.Tmax) = range(value(), a);
      if (!(o.window.Tmin > -273.15) || o.window.Tmax > kMaxTemperature)
        throw OptionError("--T: temperatures must lie above -273.15 and at most 9999.9 C");
    } else if (a == "-o") {
      o.figure = value();
      if (!figureFormat(o.figure)) throw OptionError("-o: the figure must end in .svg, .png or .pdf: " + o.figure);
    } else if (a == "--csv") {
      o.csv = value();
    } else if (a == "--xco2") {
      const std::string& v = value();
      if (v.find(':') == std::string::npos) {
        // Whether a single fraction lies inside (0, 1) is checked by resolvePhases. The single
        // form and the range clear each other.
        o.xco2 = number(v, a);
        o.xco2Range.reset();
      } else {
        o.xco2Range = range(v, a);
        o.xco2.reset();
        // The ends 0 and 1 are allowed here, because the section's energies take them a little
        // inside. As MIN is below MAX, testing one end against each limit is enough.
        if (o.xco2Range->first < 0 || o.xco2Range->second > 1)
          throw OptionError("--xco2: the fractions of a T-XCO2 section lie within 0 and 1");
      }
    } else if (a == "--grid") {
      // Read as a double so that "81.5" is refused rather than cut to 81; the limits are tested
      // before the cast to int.
      const double n = number(value(), a);
      if (n != std::floor(n) || n < 3 || n > 1001) throw OptionError("--grid: a whole number from 3 to 1001");
      o.grid = static_cast<int>(n);
    } else if (a == "--database") {
      o.database = value();
    } else if (a == "--dataset") {
      o.datasets = datasetList(value());
    } else if (a == "--water") {
      o.water = value();
      if (o.water != "iapws95" && o.water != "ps94")
        throw OptionError("--water: iapws95 or ps94 (the datasets' H2O), not " + o.water);
    } else if (a == "--activity") {
      try {
        o.activities = thermobarometry::parseActivities(value(), "--activity");
      } catch (const thermobarometry::InputError& e) {
        throw OptionError(e.what());
      }
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--stable-only" || a == "--metastable") {
      using M = FigureOptions::Metastable;
      const M m = a == "--stable-only" ? M::Leave : M::Draw;
      // Auto means that neither option has been given yet. Repeating the same one is harmless.
      if (o.figureOptions.metastable != M::Auto && o.figureOptions.metastable != m)
        throw OptionError("--stable-only and --metastable exclude each other");
      o.figureOptions.metastable = m;
    } else if (a == "--metastable-points") {
      o.figureOptions.metastablePoints = true;
    } else {
      throw OptionError("unknown option " + a + " (kwolan diagram --help lists them)");
    }
  }
  if (o.phases.empty()) throw OptionError("--phases is required (kwolan diagram --help)");
  // A section needs both the fraction's range and one pressure; this test and the next refuse
  // either without the other.
  if (o.xco2Range && !o.isobar)
    throw OptionError("--xco2 XMIN:XMAX draws a T-XCO2 section at one pressure: --P P (one value)");
  if (o.isobar && !o.xco2Range)
    throw OptionError("--P " + std::to_string(static_cast<long>(*o.isobar)) +
                      ": one pressure is a T-XCO2 section, which needs --xco2 XMIN:XMAX (a P-T window is --P PMIN:PMAX)");
  // A table named "-" is not compared as a file, and an empty name means the option was not given.
  if (!o.csv.empty() && !o.figure.empty() && o.csv != "-" && sameFile(o.csv, o.figure))
    throw OptionError("-o and --csv name the same file, " + o.figure);
  return o;
}


}  // namespace kw::diagram
