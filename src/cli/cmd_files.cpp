// kwolan run, kwolan species and kwolan diagram.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "cli/balance.h"
#include "cli/commands.h"
#include "cli/staged.h"
#include "database/names.h"

#include "cli/subprocess.h"

namespace kw::cli {

namespace {

// DIR/FILE.rxn -> FILE.report in the working directory (the reaction file's
// directory may be another one's, or not writable); a name without that
// ending gets ".report" added.
std::string defaultReport(const std::string& rxn) {
  // Only the last path component is kept: "data/a.rxn" gives "a.report" and "data/a.txt" gives
  // "a.txt.report". The size test is strict, so a file called just ".rxn" becomes ".rxn.report"
  // and not a bare ".report".
  const std::size_t slash = rxn.find_last_of('/');
  const std::string base = slash == std::string::npos ? rxn : rxn.substr(slash + 1);
  const std::string ext = ".rxn";
  if (base.size() > ext.size() && base.compare(base.size() - ext.size(), ext.size(), ext) == 0)
    return base.substr(0, base.size() - ext.size()) + ".report";
  return base + ".report";
}

// The whole reaction file, read once (it may be a pipe); nothing when it
// cannot be opened: the run then says so as the dialog does.
std::optional<std::string> readOnce(const std::string& rxn, Context& ctx) {
  auto in = ctx.fs.openExisting(rxn);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in->rdbuf();
  if (in->bad()) return std::nullopt;
  return text.str();
}

// The balance of every reaction of the file, as warnings.
void warnBalance(const std::string& rxn, const std::string& text, const db::Catalog& catalog, Context& ctx) {
  // An InputError ends the check silently, since the check only warns and must not stop the run.
  // Warnings already written stay.
  try {
    std::istringstream in(text);
    for (const auto& r : reactionsOfFile(in, rxn, catalog))
      for (const auto& w : balanceWarnings(r.equation))
        ctx.err << "kwolan: warning: " << db::escaped(r.title) << ": " << w << "\n";
  } catch (const InputError&) {
  }
}

// The plot file's default: "outplt" in the directory of the report.
std::string plotBeside(const std::string& report) {
  // "out/a.report" gives "out/outplt"; a report without a directory gives plain "outplt", in the
  // working directory.
  const std::filesystem::path dir = std::filesystem::path(report).parent_path();
  return dir.empty() ? "outplt" : (dir / "outplt").string();
}

}  // namespace

// Turns the options into the startup answers of a dialog run, checks the balance as a side step
// and lets runKwolan work on staged files. They are committed only when the run returns 0; any
// other status is passed on without a commit.
int runCommand(Arguments& args, Context& ctx) {
  std::optional<std::string> file, report, plot, database;
  bool quiet = false, force = false;
  while (!args.done()) {
    const std::string arg = args.take();
    if (Arguments::is(arg, "--report"))
      setOnce(report, args.value(arg, "--report"), "--report");
    else if (Arguments::is(arg, "--plot"))
      setOnce(plot, args.value(arg, "--plot"), "--plot");
    else if (Arguments::is(arg, "--database"))
      setOnce(database, args.value(arg, "--database"), "--database");
    else if (arg == "--quiet" || arg == "-q")
      quiet = true;
    else if (arg == "--force")
      force = true;
    else if (arg.size() > 1 && arg[0] == '-')
      throw UsageError("unknown option \"" + db::escaped(arg) + "\"");
    else
      setOnce(file, arg, "FILE");
  }
  if (!file) throw UsageError("no reaction file given");
  if (file->empty()) throw UsageError("FILE: an empty file name");
  for (const auto* given : {&report, &plot})
    if (*given && (*given)->empty()) throw UsageError(std::string(given == &report ? "--report" : "--plot") + ": an empty file name");
  RunOptions options = ctx.options;
  options.startup = RunOptions::Startup{report.value_or(defaultReport(*file)), "", *file};
  // Comes after the report is set, because the default plot path is derived from it, whether the
  // report was given or is itself a default.
  options.startup->plot = plot.value_or(plotBeside(options.startup->report));
  // Compares the normalised spelling of the paths, so neither file has to exist yet: "x/../a" and
  // "a" count as the same file.
  if (std::filesystem::path(options.startup->report).lexically_normal() ==
      std::filesystem::path(options.startup->plot).lexically_normal())
    throw UsageError("the report and the plot file cannot be the same file (" + db::escaped(options.startup->report) + ")");
  StagedFiles files(ctx.fs, force);
  std::optional<db::Catalog> catalog;
  // When no --database was given, a failure here is not fatal: options.database keeps what
  // ctx.options held, the catalog stays empty and the balance check is skipped. With --database
  // the error goes on to main.
  try {
    Database d = findDatabase(ctx.fs, ctx.options, database);
    // Name and text are copied before the catalog is moved out of d.
    options.database = std::pair{d.name, d.text};
    catalog = std::move(d.catalog);
  } catch (const CannotOpen&) {
    if (database) throw;  // the dialog would look elsewhere
  } catch (const InputError&) {
    if (database) throw;
  }
  if (const auto text = readOnce(*file, ctx)) {
    // The text already read is handed to the staged files under the same name, because a pipe
    // could not be read a second time by the run.
    files.serve(*file, *text);
    if (catalog) warnBalance(*file, *text, *catalog, ctx);
  }
  // With --quiet the console text is collected in a string stream and discarded; messages on
  // ctx.err still appear.
  std::ostream* console = quiet ? nullptr : &ctx.out;
  std::ostringstream dropped;
  const int status = runKwolan(ctx.in, console ? *console : dropped, ctx.err, files, options);
  if (status != 0) return status;
  return files.commit(ctx.err) ? 0 : 4;
}

int speciesCommand(Arguments& args, Context& ctx) {
  std::optional<std::string> text;
  DataChoice data;
  while (!args.done()) {
    const std::string arg = args.take();
    if (Arguments::is(arg, "--database"))
      setOnce(data.database, args.value(arg, "--database"), "--database");
    else if (Arguments::is(arg, "--dataset"))
      setOnce(data.dataset, args.value(arg, "--dataset"), "--dataset");
    else if (arg.size() > 1 && arg[0] == '-')
      throw UsageError("unknown option \"" + db::escaped(arg) + "\"");
    else
      setOnce(text, arg, "TEXT");
  }
  checkDataChoice(data);
  const Database d = findData(ctx.fs, ctx.options, data);
  const db::Catalog& catalog = d.catalog;
  const auto found = catalog.search(text.value_or(""));
  ctx.out << "database: " << catalog.source() << "\n";
  if (found.empty()) {
    ctx.err << "kwolan species: no species of " << catalog.source() << " has \"" << db::escaped(*text)
            << "\" in its name or formula\n";
    return 1;
  }
  char line[160];
  std::snprintf(line, sizeof line, "%5s  %-15s  %-32s  %s\n", "INDEX", "NAME", "FORMULA", "KIND");
  ctx.out << line;
  for (const auto* s : found) {
    // The widths match the heading above. The formula column stays blank for aqueous species,
    // whose name stands for the formula. kindName is copied into a std::string to get the
    // terminating zero that %s needs; the temporary lives until snprintf returns.
    std::snprintf(line, sizeof line, "%5d  %-15s  %-32s  %s\n", s->index, s->name.c_str(),
                  s->kind == db::Kind::Aqueous ? "" : s->formula.c_str(), std::string(db::kindName(s->kind)).c_str());
    ctx.out << line;
  }
  // Cleared first, so that a value left by an earlier call is not given as the reason for a failed
  // flush.
  errno = 0;
  ctx.out.flush();
  if (!ctx.out) throw OutputError("standard output: " + fio::systemReason(errno, "the write failed"));
  return 0;
}

// The diagrams are a program of their own, kwolan-diagram, so that kwolan
// itself needs the standard library only.
int diagramCommand(const std::vector<std::string>& args, Context& ctx) {
  const auto tool = findCompanion("kwolan-diagram");
  if (!tool) {
    ctx.err << "kwolan diagram: this installation has no phase diagrams (no kwolan-diagram beside kwolan or on "
               "the PATH: GLPK or PLplot was missing when it was built)\n";
    return 2;
  }
  // Buffered text goes out before the companion program starts, so that it comes ahead of that
  // program's output.
  ctx.out.flush();
  ctx.err.flush();
  const auto status = runProgram(*tool, args, ctx.out, ctx.err);
  // No status means that the program could not be run, which gives 3; otherwise its own exit
  // status becomes that of kwolan.
  if (!status) {
    ctx.err << "kwolan diagram: cannot run " << *tool << "\n";
    return 3;
  }
  return *status;
}

}  // namespace kw::cli
