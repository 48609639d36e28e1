#pragma once
// Runs a subcommand in-process on a database held in memory.
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "run_helper.h"

namespace kwtest {

struct CliResult {
  int status = 0;
  std::string out, err;
};

inline CliResult runCli(const std::vector<std::string>& args, kw::MemoryFileSystem& fs, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  kw::cli::Context ctx{in, out, err, fs, kw::RunOptions{}};
  CliResult r;
  r.status = kw::cli::main(args, ctx);
  r.out = out.str();
  r.err = err.str();
  return r;
}

inline kw::MemoryFileSystem withDatabase(const std::string& path) {
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = readFile(sourcePath(path));
  return fs;
}

// The console of a dialog run without its three start-up questions.
inline std::string withoutQuestions(std::string console) {
  for (const char* q : {"IS THE DATA FROM: 1) A FILE  2) KEYBOARD  ?    \r\n", "FILENAME FOR OUTPUT??   \r\n",
                        "FILENAME FOR INPUT??   \r\n"}) {
    const auto at = console.find(q);
    if (at != std::string::npos) console.erase(at, std::string(q).size());
  }
  return console;
}

}  // namespace kwtest
