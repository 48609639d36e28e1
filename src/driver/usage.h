#pragma once
#include <ostream>

namespace kw {
// Options of the command line (--help, --version). Returns the exit status.
int commandLine(int argc, char** argv, std::ostream& out, std::ostream& err);
}  // namespace kw
