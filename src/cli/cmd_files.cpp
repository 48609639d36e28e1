// kwolan run, kwolan species and kwolan diagram.
#include <cstdio>
#include <sstream>

#include "cli/balance.h"
#include "cli/commands.h"
#include "cli/runner.h"

#include "cli/subprocess.h"

namespace kw::cli {

namespace {

// DIR/FILE.rxn -> FILE.report in the working directory (the reaction file's
// directory may be another one's, or not writable); a name without that
// ending gets ".report" added.
std::string defaultReport(const std::string& rxn) {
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

// The balance of every reaction of the file, as warnings; nothing when the
// database cannot be read (the run says why).
void warnBalance(const std::string& rxn, const std::string& text, Context& ctx) {
  try {
    const db::Catalog catalog = findDatabase(ctx.fs, ctx.options);
    std::istringstream in(text);
    for (const auto& r : reactionsOfFile(in, rxn, catalog))
      for (const auto& w : balanceWarnings(r.equation)) ctx.err << "kwolan: warning: " << r.title << ": " << w << "\n";
  } catch (const CannotOpen&) {
  } catch (const InputError&) {
  }
}

}  // namespace

int runCommand(Arguments& args, Context& ctx) {
  std::optional<std::string> file, report, plot;
  bool quiet = false;
  while (!args.done()) {
    const std::string arg = args.take();
    if (Arguments::is(arg, "--report"))
      setOnce(report, args.value(arg, "--report"), "--report");
    else if (Arguments::is(arg, "--plot"))
      setOnce(plot, args.value(arg, "--plot"), "--plot");
    else if (arg == "--quiet" || arg == "-q")
      quiet = true;
    else if (arg.starts_with("--"))
      throw UsageError("unknown option \"" + arg + "\"");
    else
      setOnce(file, arg, "FILE");
  }
  if (!file) throw UsageError("no reaction file given");
  RunRequest req;
  req.reactionName = *file;
  req.report.path = report.value_or(defaultReport(*file));
  req.plot.path = plot.value_or(plotBeside(req.report.path));
  req.moreKeyboard = &ctx.in;
  req.console = quiet ? nullptr : &ctx.out;
  req.reactionText = readOnce(*file, ctx);
  if (req.reactionText) warnBalance(*file, *req.reactionText, ctx);
  return runThroughDialog(req, ctx.fs, ctx.err, ctx.options).status;
}

int speciesCommand(Arguments& args, Context& ctx) {
  std::optional<std::string> text;
  while (!args.done()) {
    const std::string arg = args.take();
    if (arg.starts_with("--")) throw UsageError("unknown option \"" + arg + "\"");
    setOnce(text, arg, "TEXT");
  }
  const db::Catalog catalog = findDatabase(ctx.fs, ctx.options);
  const auto found = catalog.search(text.value_or(""));
  ctx.out << "database: " << catalog.source() << "\n";
  if (found.empty()) {
    ctx.err << "kwolan species: no species of " << catalog.source() << " has \"" << *text
            << "\" in its name or formula\n";
    return 1;
  }
  char line[160];
  std::snprintf(line, sizeof line, "%5s  %-15s  %-32s  %s\n", "INDEX", "NAME", "FORMULA", "KIND");
  ctx.out << line;
  for (const auto* s : found) {
    std::snprintf(line, sizeof line, "%5d  %-15s  %-32s  %s\n", s->index, s->name.c_str(),
                  s->kind == db::Kind::Aqueous ? "" : s->formula.c_str(), std::string(db::kindName(s->kind)).c_str());
    ctx.out << line;
  }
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
  ctx.out.flush();
  ctx.err.flush();
  const auto status = runProgram(*tool, args, ctx.out, ctx.err);
  if (!status) {
    ctx.err << "kwolan diagram: cannot run " << *tool << "\n";
    return 3;
  }
  return *status;
}

}  // namespace kw::cli
