#pragma once
// The subcommands of the command line: kwolan run, table, teq, species and
// diagram. The dialog run (no arguments) does not come here.
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/files.h"
#include "driver/kwolan.h"

namespace kw::cli {

// True when `arg`, the first argument, names a subcommand.
bool isSubcommand(std::string_view arg);

// Where a subcommand reads and writes.
struct Context {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  FileSystem& fs;
  RunOptions options;
};

// Runs `args` (the subcommand first). Returns the exit status: that of the
// run for run, table and teq; 2 for a command line that cannot be used.
int main(const std::vector<std::string>& args, Context& ctx);

}  // namespace kw::cli
