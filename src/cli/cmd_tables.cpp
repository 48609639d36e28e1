// kwolan table and kwolan teq: a reaction written as an equation, run as a
// reaction file of one reaction.
#include <fstream>
#include <memory>

#include "cli/balance.h"
#include "cli/commands.h"
#include "cli/csv.h"
#include "cli/job.h"
#include "cli/runner.h"

namespace kw::cli {

namespace {

constexpr const char* kReactionName = "(command line)";  // the reaction file's name in messages
constexpr const char* kDefaultReport = "kwolan.report";

// The options that table and teq share.
struct Common {
  std::optional<std::string> equation, title, report, plot, csv;
  bool quiet = false;

  // Takes `arg` (and its value) when it is one of these; false otherwise.
  bool take(const std::string& arg, Arguments& args) {
    if (Arguments::is(arg, "--title")) return setOnce(title, args.value(arg, "--title"), "--title"), true;
    if (Arguments::is(arg, "--report")) return setOnce(report, args.value(arg, "--report"), "--report"), true;
    if (Arguments::is(arg, "--plot")) return setOnce(plot, args.value(arg, "--plot"), "--plot"), true;
    if (Arguments::is(arg, "--csv")) return setOnce(csv, args.value(arg, "--csv"), "--csv"), true;
    if (arg == "--quiet" || arg == "-q") return quiet = true, true;
    if (arg.starts_with("--")) throw UsageError("unknown option \"" + arg + "\"");
    setOnce(equation, arg, "EQUATION");
    return true;
  }
};

// The CSV destination: standard output or a new file.
std::unique_ptr<std::ostream> openCsv(const std::string& name, Context& ctx) {
  if (name == "-") return nullptr;
  auto f = ctx.fs.createNew(name);
  if (!f) throw CannotOpen("cannot create the CSV file \"" + name + "\": " + ctx.fs.lastFailure().reason);
  return f;
}

// Runs the request with the rows observed into a CSV table.
int runWithCsv(const RunRequest& req, const Job& job, const std::string& csvName, Context& ctx) {
  const bool search = std::holds_alternative<TeqSearch>(job.task);
  const bool xco2 = search && std::get<TeqSearch>(job.task).xco2.has_value();
  const auto file = openCsv(csvName, ctx);
  std::ostream& out = file ? *file : ctx.out;
  CsvTable table(job.equation, search, xco2, out);
  table.header();
  RowObserver observer;
  observer.onRow = [&](const TableRow& r) { table.row(r); };
  observer.onSearch = [&](const SearchRow& r) { table.result(r); };
  RunOptions options = ctx.options;
  options.observer = &observer;
  const int status = runThroughDialog(req, ctx.fs, ctx.err, options).status;
  out.flush();
  auto* closable = dynamic_cast<ClosableOutput*>(file.get());
  if (!out || (closable && !closable->close())) {
    ctx.err << "kwolan: the CSV file \"" << csvName << "\" could not be written\n";
    return status == 0 ? 4 : status;
  }
  return status;
}

int runJob(const Common& c, Job job, Context& ctx) {
  job.title = checkedTitle(c.title.value_or(*c.equation));
  checkJob(job);
  for (const auto& w : balanceWarnings(job.equation)) ctx.err << "kwolan: warning: " << w << "\n";

  RunRequest req;
  req.reactionName = kReactionName;
  req.reactionText = reactionFile(job);
  req.keyboard = keyboardAnswers(job);
  const bool csv = c.csv.has_value();
  if (c.report || !csv) req.report.path = c.report.value_or(kDefaultReport);
  if (c.plot) req.plot.path = *c.plot;
  else if (!req.report.inMemory()) req.plot.path = plotBeside(req.report.path);
  const bool csvToOut = csv && *c.csv == "-";
  req.console = c.quiet || csvToOut ? nullptr : &ctx.out;

  if (csv) return runWithCsv(req, job, *c.csv, ctx);
  return runThroughDialog(req, ctx.fs, ctx.err, ctx.options).status;
}

Series seriesOf(const std::optional<std::string>& text, const char* option) {
  if (!text) throw UsageError(std::string("option ") + option + " is needed");
  return parseSeries(*text, option);
}

void refuse(bool given, const char* option, const char* path) {
  if (given) throw UsageError(std::string(option) + " does not go with " + path);
}

void checkTemperatures(const Series& T, const char* option) {
  if (T.first <= -273.15) throw UsageError(std::string(option) + ": temperatures must be above -273.15 C");
}

// The path options of kwolan table as given.
struct PathArgs {
  std::optional<std::string> isobars, isotherms, P, T, psat;
  bool grid = false, pointsGiven = false;
  std::vector<std::pair<double, double>> points;

  bool take(const std::string& arg, Arguments& args) {
    if (Arguments::is(arg, "--isobars")) return setOnce(isobars, args.value(arg, "--isobars"), "--isobars"), true;
    if (Arguments::is(arg, "--isotherms")) return setOnce(isotherms, args.value(arg, "--isotherms"), "--isotherms"), true;
    if (Arguments::is(arg, "--P")) return setOnce(P, args.value(arg, "--P"), "--P"), true;
    if (Arguments::is(arg, "--T")) return setOnce(T, args.value(arg, "--T"), "--T"), true;
    if (Arguments::is(arg, "--psat")) return setOnce(psat, args.value(arg, "--psat"), "--psat"), true;
    if (arg == "--grid") return grid = true, true;
    if (arg != "--points") return false;
    pointsGiven = true;
    while (!args.done() && !args.peek().starts_with("--")) points.push_back(parsePair(args.take(), "--points"));
    return true;
  }
};

TablePath pointsPath(const PathArgs& a) {
  refuse(a.P || a.T, "--P and --T", "--points");
  if (a.points.empty()) throw UsageError("--points needs at least one P,T pair");
  for (const auto& [p, t] : a.points)
    if (p < 0 || t <= -273.15) throw UsageError("--points: pressures must not be negative, temperatures above -273.15 C");
  TablePath path;
  path.kind = PathKind::Points;
  path.points = a.points;
  return path;
}

TablePath psatPath(const PathArgs& a) {
  refuse(a.P || a.T, "--P and --T", "--psat (the curve runs from 0 to 374 C)");
  TablePath path;
  path.kind = PathKind::Psat;
  path.tinc = parseNumber(*a.psat, "--psat");
  if (!(path.tinc > 0)) throw UsageError("--psat: the temperature step must be positive");
  return path;
}

TablePath pathOf(const PathArgs& a) {
  const int paths = (a.isobars ? 1 : 0) + (a.isotherms ? 1 : 0) + (a.grid ? 1 : 0) + (a.psat ? 1 : 0) + (a.pointsGiven ? 1 : 0);
  if (paths != 1) throw UsageError("give one path: --isobars, --isotherms, --grid, --psat or --points");
  if (a.psat) return psatPath(a);
  if (a.pointsGiven) return pointsPath(a);
  TablePath path;
  if (a.isobars) {
    refuse(a.P.has_value(), "--P", "--isobars (the pressures are those of --isobars)");
    path = {PathKind::Isobars, parseSeries(*a.isobars, "--isobars"), seriesOf(a.T, "--T"), 0, {}};
  } else if (a.isotherms) {
    refuse(a.T.has_value(), "--T", "--isotherms (the temperatures are those of --isotherms)");
    path = {PathKind::Isotherms, seriesOf(a.P, "--P"), parseSeries(*a.isotherms, "--isotherms"), 0, {}};
  } else {
    path = {PathKind::Grid, seriesOf(a.P, "--P"), seriesOf(a.T, "--T"), 0, {}};
  }
  checkTemperatures(path.T, "--T");
  return path;
}

}  // namespace

int tableCommand(Arguments& args, Context& ctx) {
  Common c;
  PathArgs pathArgs;
  while (!args.done()) {
    const std::string arg = args.take();
    if (!pathArgs.take(arg, args)) c.take(arg, args);
  }
  if (!c.equation) throw UsageError("no equation given (e.g. \"KYANITE = SILLIMANITE\")");
  const TablePath path = pathOf(pathArgs);
  const db::Catalog catalog = findDatabase(ctx.fs, ctx.options);
  return runJob(c, Job{"", parseEquation(*c.equation, catalog), path}, ctx);
}

int teqCommand(Arguments& args, Context& ctx) {
  Common c;
  std::optional<std::string> P, T, lnK, xco2, pfrac;
  bool echo = false;
  while (!args.done()) {
    const std::string arg = args.take();
    if (Arguments::is(arg, "--P")) setOnce(P, args.value(arg, "--P"), "--P");
    else if (Arguments::is(arg, "--T")) setOnce(T, args.value(arg, "--T"), "--T");
    else if (Arguments::is(arg, "--lnK")) setOnce(lnK, args.value(arg, "--lnK"), "--lnK");
    else if (Arguments::is(arg, "--xco2")) setOnce(xco2, args.value(arg, "--xco2"), "--xco2");
    else if (Arguments::is(arg, "--pfrac")) setOnce(pfrac, args.value(arg, "--pfrac"), "--pfrac");
    else if (arg == "--echo") echo = true;
    else c.take(arg, args);
  }
  if (!c.equation) throw UsageError("no equation given (e.g. \"BRUCITE = PERICLASE + H2O\")");
  if (!T) throw UsageError("option --T LOW:HIGH (the temperature bounds of the search) is needed");
  TeqSearch s;
  s.P = seriesOf(P, "--P");
  const auto [lo, hi] = parseBracket(*T, "--T");
  if (lo <= -273.15) throw UsageError("--T: temperatures must be above -273.15 C");
  s.tmin = lo;
  s.tmax = hi;
  if (lnK) s.lnK = parseNumber(*lnK, "--lnK");
  if (pfrac) s.pfrac = parseNumber(*pfrac, "--pfrac");
  if (xco2) s.xco2 = parseSeries(*xco2, "--xco2");
  s.echo = echo;
  const db::Catalog catalog = findDatabase(ctx.fs, ctx.options);
  return runJob(c, Job{"", parseEquation(*c.equation, catalog), s}, ctx);
}

}  // namespace kw::cli
