/*
 * Turns the arguments of a run into a CliOptions and works out the names of the figure files. One
 * pass over the arguments sorts them into options and the single input file; an option that needs
 * a value takes it from behind its '=' or from the next argument. Numbers and pressure lists go
 * through strict helpers, so a malformed value ends in a UsageError that names the option. The
 * file-name functions work on the text alone and do not touch the disk.
 */
#include "plot/cli_options.h"

#include <charconv>
#include <cmath>

namespace kw::plot {

namespace {

// The whole text must be one finite number: "10x" fails because parsing stops before the end, and
// "inf" or "nan", which from_chars accepts, fails the isfinite test. from_chars takes no leading
// plus sign, so it is stepped over first.
double number(const std::string& s, const std::string& what) {
  double v = 0.0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (b != e && *b == '+') ++b;
  const auto [end, ec] = std::from_chars(b, e, v);
  if (s.empty() || ec != std::errc() || end != e || !std::isfinite(v))
    throw UsageError("--" + what + ": '" + s + "' is not a number");
  return v;
}

// Empty pieces are kept: "1,,2" gives three pieces, and number() then rejects the empty one
// instead of losing it silently.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = s.find(sep, from);
    out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return out;
}

}  // namespace

std::vector<double> parsePressures(const std::string& text) {
  if (text.find(':') != std::string::npos) {
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() != 3) throw UsageError("--pressures: expected PMIN:PMAX:PINC, found '" + text + "'");
    const double pmin = number(parts[0], "pressures"), pmax = number(parts[1], "pressures"),
                 pinc = number(parts[2], "pressures");
    if (!(pinc > 0.0)) throw UsageError("--pressures: the step PINC must be positive");
    if (pmax < pmin) throw UsageError("--pressures: PMAX is below PMIN");
    // "1:2000:500" becomes 1, 500, 1000, 1500, 2000.
    return pressureSeries(pmin, pmax, pinc);
  }
  std::vector<double> out;
  for (const std::string& p : split(text, ',')) out.push_back(number(p, "pressures"));
  return out;
}

CliOptions parseCommandLine(int argc, const char* const* argv) {
  CliOptions o;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1));
  bool endOfOptions = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // A lone "-" counts as an input name, not an option. After "--" everything does, so a file
    // whose name starts with a dash can be given.
    if (endOfOptions || a == "-" || a.empty() || a[0] != '-') {
      if (!o.input.empty()) throw UsageError("more than one input file ('" + o.input + "', '" + a + "')");
      o.input = a;
      continue;
    }
    if (a == "--") {
      endOfOptions = true;
      continue;
    }
    std::string value;
    bool inlineValue = false;
    if (a.rfind("--", 0) == 0) {
      // The first '=' splits, so "--output=a=b.svg" keeps "a=b.svg" as its value. The name is cut
      // back to "--output" so that the comparisons below match.
      const std::size_t eq = a.find('=');
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
        a.resize(eq);
        inlineValue = true;
      }
    }
    // Without an inline value this advances the loop index, so the next argument is consumed even
    // when it starts with a dash. Call it once per option.
    auto takeValue = [&]() {
      if (inlineValue) return value;
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    auto noValue = [&]() {
      if (inlineValue) throw UsageError(a + " takes no value");
    };
    if (a == "-h" || a == "--help") {
      noValue();
      o.help = true;
    } else if (a == "-V" || a == "--version") {
      noValue();
      o.version = true;
    } else if (a == "-o" || a == "--output") {
      o.output = takeValue();
      // "--output=" would otherwise look like no --output at all, since an empty name stands for
      // the default.
      if (o.output.empty()) throw UsageError("--output: empty file name");
    } else if (a == "--dg") {
      noValue();
      o.figure.dg = true;
    } else if (a == "--list") {
      noValue();
      o.list = true;
    } else if (a == "--block") {
      const std::string v = takeValue();
      int n = 0;
      // Zero is refused because CliOptions uses it for "all blocks"; trailing characters and
      // numbers too large for an int are refused too.
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 1)
        throw UsageError("--block: '" + v + "' is not a block number (1, 2, ...)");
      o.block = n;
    } else if (a == "--path") {
      const std::string v = takeValue();
      const std::optional<PathShape> s = pathShapeFromName(v);
      if (!s)
        throw UsageError("--path: '" + v + "' is none of auto, isobars, isotherms, grid, saturation, list");
      o.figure.path = *s;
    } else if (a == "--pressures") {
      o.figure.pressures = parsePressures(takeValue());
    } else {
      // Quotes args[i] rather than a, which has lost its "=value" part by now.
      throw UsageError("unknown option '" + args[i] + "'");
    }
  }
  // Checked after the loop, so help and version need no input file, while a bad option beside them
  // is still reported.
  if (!o.help && !o.version && o.input.empty()) throw UsageError("no input file (the \"outplt\" of a kwolan run)");
  return o;
}

std::string figurePath(const std::string& output, int index, bool numbered) {
  if (!numbered) return output;
  const std::size_t slash = output.find_last_of('/');
  std::size_t dot = output.find_last_of('.');
  // A dot starts an extension when it lies in the last path component and is not its first
  // character. With index 2, "out/fig.svg" gives "out/fig-2.svg", "a.b/fig" gives "a.b/fig-2" and
  // ".svg" gives ".svg-2".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot == (slash == std::string::npos ? 0 : slash + 1))
    dot = output.size();
  return output.substr(0, dot) + "-" + std::to_string(index) + output.substr(dot);
}

std::string defaultOutput(const std::string& input) {
  const std::size_t slash = input.find_last_of('/');
  std::string base = slash == std::string::npos ? input : input.substr(slash + 1);
  // An input of "-" or one ending in a slash leaves no usable name, so the figure becomes
  // "outplt.svg".
  if (base.empty() || base == "-") base = "outplt";
  return base + ".svg";
}

// Written by hand: a new option or path shape has to be added here as well as in parseCommandLine.
std::string usageText() {
  return "Usage: kwolan-plot [OPTIONS] OUTPLT\n"
         "Draws the plot file \"outplt\" of a kwolan run: one figure per reaction.\n"
         "\n"
         "  -o, --output FILE   the figure: FILE.svg, FILE.png or FILE.pdf (default OUTPLT.svg).\n"
         "                      With several reactions in OUTPLT, SVG and PNG figures go to\n"
         "                      FILE-1.svg, FILE-2.svg, ... (numbered by reaction); a PDF\n"
         "                      holds one page per reaction.\n"
         "      --block N       draw only reaction N (1, 2, ...), into FILE itself\n"
         "      --dg            add a panel of delta G under the ln K (log K) panel\n"
         "      --path SHAPE    how table points make curves: auto (default: from their\n"
         "                      order), isobars, isotherms, grid (one curve per pressure\n"
         "                      against T), saturation, list\n"
         "      --pressures P   the pressures of a T-X(CO2) run, to label its curves:\n"
         "                      P1,P2,... or PMIN:PMAX:PINC as entered in kwolan\n"
         "      --list          list the reactions of OUTPLT; draw nothing\n"
         "  -h, --help          this text\n"
         "  -V, --version       the version\n"
         "\n"
         "Tables: ln K or log K against T, one curve per pressure (isobars, grid), or\n"
         "against P, one curve per temperature (isotherms); along the liquid-vapour\n"
         "curve of water and for P-T pairs against T. T(EQ) runs: the equilibrium curve,\n"
         "T across and P up, or T against X(CO2) with one curve per pressure.\n"
         "\n"
         "Exit status: 0 when done (also when OUTPLT holds no point: then no figure is\n"
         "written and a note says so), 1 when OUTPLT cannot be read or is malformed or a\n"
         "figure cannot be written, 2 for a wrong command line.\n";
}

}  // namespace kw::plot
