#pragma once
// The subcommands. Each takes the arguments after its name; UsageError for
// a command line it cannot use.
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/database.h"
#include "cli/options.h"

namespace kw::cli {

int runCommand(Arguments& args, Context& ctx);
int tableCommand(Arguments& args, Context& ctx);
int teqCommand(Arguments& args, Context& ctx);
int speciesCommand(Arguments& args, Context& ctx);
int ptCommand(Arguments& args, Context& ctx);
std::string_view ptHelp();
// The whole argument list after "diagram", help included.
int diagramCommand(const std::vector<std::string>& args, Context& ctx);

}  // namespace kw::cli
