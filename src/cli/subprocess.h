#pragma once
// Another program of the installation run as a part of a command: its
// standard output and errors relayed to the command's streams.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kw::cli {

// The program `name` beside the running executable, else on the PATH;
// nothing when neither exists.
std::optional<std::string> findCompanion(const std::string& name);

// Runs `path` with `args` (not counting the program name) and waits for it;
// its output goes to out and err as it comes, and SIGINT, SIGTERM and SIGHUP
// received meanwhile are passed on to it. Returns its exit status, 4 when it
// ended well but `out` could not be written, 128 + the signal when a signal
// ended it (both told on `err`), or nothing when it could not be started.
std::optional<int> runProgram(const std::string& path, const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err);

}  // namespace kw::cli
