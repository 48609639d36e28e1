/*
 * Hands a command line to the handler of its subcommand and turns the exceptions thrown there into
 * one line on the error stream and an exit status. main settles diagram, help and version first,
 * then looks the name up in kCommands and passes on the arguments after it. The argument list must
 * not be empty, since its first entry is read unchecked.
 */
#include "cli/cli.h"

#include <array>

#include "cli/commands.h"
#include "cli/help.h"
#include "cli/database.h"
#include "cli/options.h"
#include "fortio/fortio.h"

namespace kw::cli {

namespace {

using Command = int (*)(Arguments&, Context&);

struct Entry {
  std::string_view name;
  Command run;
};

// The null handler of diagram is not called, because main branches off for that name before it
// searches the table; the entry lets isSubcommand recognise it.
constexpr std::array<Entry, 6> kCommands{{{"run", runCommand},
                                          {"table", tableCommand},
                                          {"teq", teqCommand},
                                          {"species", speciesCommand},
                                          {"diagram", nullptr},
                                          {"pt", ptCommand}}};

bool wantsHelp(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--help" || args[i] == "-h") return true;
  return false;
}

bool wantsVersion(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--version" || args[i] == "-V") return true;
  return false;
}

}  // namespace

bool isSubcommand(std::string_view arg) {
  for (const auto& c : kCommands)
    if (c.name == arg) return true;
  return false;
}

int main(const std::vector<std::string>& args, Context& ctx) {
  const std::string& name = args.front();
  // Tested before help and version, so that diagram receives --help and --version among its own
  // arguments.
  if (name == "diagram") return diagramCommand(std::vector<std::string>(args.begin() + 1, args.end()), ctx);
  if (wantsHelp(args)) {
    ctx.out << helpText(name);
    return 0;
  }
  // An unknown name with --version falls through to the unknown-subcommand error below.
  if (wantsVersion(args) && isSubcommand(name)) {
    ctx.out << "kwolan " KWOLAN_VERSION "\n";
    return ctx.out.flush() ? 0 : 4;
  }
  Arguments rest(std::vector<std::string>(args.begin() + 1, args.end()));
  try {
    for (const auto& c : kCommands)
      if (c.name == name) return c.run(rest, ctx);
    throw UsageError("unknown subcommand \"" + name + "\"");
  } catch (const UsageError& e) {
    ctx.err << "kwolan " << fio::oneLine(name) << ": " << fio::oneLine(e.what()) << " (try kwolan " << fio::oneLine(name)
            << " --help)\n";
    return 2;
  } catch (const CannotOpen& e) {
    ctx.err << "kwolan " << fio::oneLine(name) << ": " << fio::oneLine(e.what()) << "\n";
    return 1;
  } catch (const InputError& e) {
    ctx.err << "kwolan " << fio::oneLine(name) << ": " << fio::oneLine(e.what()) << "\n";
    return 2;
  } catch (const OutputError& e) {
    ctx.err << "kwolan " << name << ": " << e.what() << "\n";
    return 4;
  }
}

}  // namespace kw::cli
