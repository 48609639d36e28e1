#pragma once
// What the front ends must do with any input, shared by their fuzz targets
// and by the tests that replay the seeds and findings:
//
// - the subcommands (the whole argument vector, in memory, on the small
//   database): status 0, 1 or 2, never 3 (internal error); every line of
//   the errors stream begins "kwolan"; status 2 says why in its last line;
//   the report and plot files hold whole records and no NaN or infinity,
//   a CSV table whole lines and no non-finite field;
// - the equation parser: an Equation, or a UsageError; an equation has
//   participants with finite coefficients (zero allowed), counted by class;
// - the formula parser: a Composition of finite positive counts, or a
//   FormulaError; each reading of a name in capitals is a formula;
// - the diagram options: Options within their bounds, or an OptionError;
// - the plot-file reader: a PlotFile or a ParseError; every title within
//   the drawable length; a figure for each block has curves of matching
//   coordinates.
// Each check returns "" when the property holds, else what is wrong.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_common.h"

#include "chem/formula.h"
#include "cli/balance.h"
#include "cli/cli.h"
#include "cli/equation.h"
#include "cli/options.h"

namespace kwfuzz {

// The words of an argument vector: the input cut at NUL bytes (at most 40).
inline std::vector<std::string> words(const std::string& input) {
  std::vector<std::string> w;
  std::size_t from = 0;
  while (from <= input.size() && w.size() < 40) {
    const std::size_t cut = input.find('\0', from);
    w.push_back(input.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
  return w;
}

// ---- The subcommands ------------------------------------------------------

inline const char* kArgsReaction = "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1 38 1 40\n1\n1000 5000 1000 300 700 100\n";

struct ArgsOutcome {
  bool skipped = false;  // kwolan diagram runs another program: not here
  int status = 0;
  std::string out, err;
  std::vector<std::pair<std::string, std::string>> files;  // created: name, contents
};

inline ArgsOutcome runArguments(const std::string& input, const std::string& smallDb) {
  ArgsOutcome r;
  std::vector<std::string> args = words(masked(input));
  if (args.empty() || args[0] == "diagram") {
    r.skipped = true;
    return r;
  }
  RecordingFileSystem fs;
  fs.files["magic.dat"] = smallDb;
  fs.files["rxn.dat"] = kArgsReaction;
  std::istringstream in;
  std::ostringstream out, err;
  kw::cli::Context ctx{in, out, err, fs, kw::RunOptions{}};
  r.status = kw::cli::main(args, ctx);
  r.out = out.str();
  r.err = err.str();
  for (const std::string& name : fs.created) r.files.emplace_back(name, fs.contents(name));
  return r;
}

// A CSV table: whole lines, no field that shows a non-finite number.
inline std::string checkCsv(const std::string& text, const std::string& what) {
  if (!text.empty() && text.back() != '\n') return what + " ends inside a line";
  std::istringstream in(text);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (!header) {
      std::istringstream fields(line);
      std::string f;
      while (std::getline(fields, f, ','))
        for (const char* bad : {"nan", "-nan", "inf", "-inf", "NaN", "Inf", "-Inf"})
          if (f == bad) return what + ": a field shows " + f + ": [" + line + "]";
    }
    header = false;
  }
  return "";
}

inline std::string checkArguments(const ArgsOutcome& r) {
  if (r.skipped) return "";
  if (r.status != 0 && r.status != 1 && r.status != 2)
    return "status " + std::to_string(r.status) + ": [" + r.err + "]";
  std::istringstream lines(r.err);
  std::string line, last;
  while (std::getline(lines, line)) {
    if (line.rfind("kwolan", 0) != 0) return "an error line that does not begin \"kwolan\": [" + line + "]";
    last = line;
  }
  if (!r.err.empty() && r.err.back() != '\n') return "the errors stream ends inside a line";
  if (r.status == 2 && last.size() < 10) return "status 2 without a message: [" + r.err + "]";
  for (const auto& [name, text] : r.files) {
    std::string bad;
    if (text.rfind("P_bar,", 0) == 0) {
      bad = checkCsv(text, name);
    } else {
      if ((bad = checkRecords(text, name.c_str())).empty()) bad = checkFinite(text, name.c_str());
    }
    if (!bad.empty()) return bad;
  }
  if (r.out.rfind("P_bar,", 0) == 0) return checkCsv(r.out, "the CSV on standard output");
  return "";
}

// ---- The equation and formula parsers -------------------------------------

inline std::string checkEquation(const std::string& text, const kw::db::Catalog& catalog) {
  kw::cli::Equation eq;
  try {
    eq = kw::cli::parseEquation(text, catalog);
  } catch (const kw::cli::UsageError&) {
    return "";
  }
  if (eq.participants.empty()) return "an equation without participants";
  int minerals = 0, aqueous = 0, gases = 0;
  bool water = false;
  for (const auto& p : eq.participants) {
    // a zero coefficient is allowed: the species' columns without its part
    if (!std::isfinite(p.coefficient))
      return "coefficient " + std::to_string(p.coefficient) + " of " + kw::cli::describe(p);
    if (p.water()) {
      water = true;
      continue;
    }
    switch (p.species->kind) {
      case kw::db::Kind::Aqueous:
        ++aqueous;
        break;
      case kw::db::Kind::Gas:
        ++gases;
        break;
      default:
        ++minerals;
    }
  }
  if (minerals != eq.minerals || aqueous != eq.aqueous || gases != eq.gases || water != eq.water)
    return "the counts by class do not match the participants";
  (void)kw::cli::balanceWarnings(eq);  // must not throw
  return "";
}

inline std::string checkComposition(const kw::chem::Composition& c, const std::string& text) {
  for (const auto& e : c.elements)
    if (e.symbol.empty() || !std::isfinite(e.count) || !(e.count > 0))
      return "formula \"" + text + "\": element [" + e.symbol + "] counted " + std::to_string(e.count);
  if (!std::isfinite(c.charge)) return "formula \"" + text + "\": charge not finite";
  return "";
}

inline std::string checkFormula(const std::string& text) {
  try {
    const std::string bad = checkComposition(kw::chem::parseFormula(text), text);
    if (!bad.empty()) return bad;
  } catch (const kw::chem::FormulaError&) {
  }
  std::vector<std::string> readings;
  try {
    readings = kw::chem::capitalReadings(text);
  } catch (const kw::chem::FormulaError&) {
    return "";
  }
  for (const std::string& r : readings) {
    try {
      const std::string bad = checkComposition(kw::chem::parseFormula(r), r);
      if (!bad.empty()) return bad;
    } catch (const kw::chem::FormulaError& e) {
      return "the reading \"" + r + "\" of \"" + text + "\" is not a formula: " + e.what();
    }
  }
  return "";
}

}  // namespace kwfuzz
