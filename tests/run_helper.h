#pragma once
// Runs the whole program in-process on strings.
#include <fstream>
#include <sstream>
#include <string>

#include "driver/files.h"
#include "driver/kwolan.h"

namespace kwtest {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string sourcePath(const std::string& rel) { return std::string(KWOLAN_SOURCE_DIR) + "/" + rel; }

struct RunResult {
  int status = 0;
  std::string console, errors, report, plot;
};

// Runs with the keyboard text and the files given (name -> contents). The
// report file is called "report" unless the keyboard text says otherwise.
inline RunResult runProgram(const std::string& keyboard, kw::MemoryFileSystem& fs,
                            const std::string& reportName = "report") {
  std::istringstream kb(keyboard);
  std::ostringstream con, err;
  RunResult r;
  r.status = kw::runKwolan(kb, con, err, fs, kw::RunOptions{});
  r.console = con.str();
  r.errors = err.str();
  r.report = fs.contents(reportName);
  r.plot = fs.contents("outplt");
  return r;
}

// A file-mode run of a reaction file on a database.
inline RunResult runFile(const std::string& rxn, const std::string& magic, const std::string& keyboardExtra = "") {
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = magic;
  fs.files["rxn.dat"] = rxn;
  return runProgram("1\nreport\nrxn.dat\n" + keyboardExtra, fs);
}

inline std::string shippedDatabase() { return readFile(sourcePath("data/magic.dat")); }

// Compares with a golden file; with KWOLAN_UPDATE_GOLDEN set, writes it.
inline ::testing::AssertionResult matchesGolden(const std::string& actual, const std::string& name) {
  const std::string path = sourcePath("tests/golden/" + name);
  if (std::getenv("KWOLAN_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << actual;
    return ::testing::AssertionSuccess();
  }
  const std::string expected = readFile(path);
  if (expected == actual) return ::testing::AssertionSuccess();
  // first differing line, for the message
  std::istringstream a(actual), e(expected);
  std::string la, le;
  int line = 0;
  while (true) {
    ++line;
    bool ga = static_cast<bool>(std::getline(a, la)), ge = static_cast<bool>(std::getline(e, le));
    if (!ga && !ge) break;
    if (la != le || ga != ge)
      return ::testing::AssertionFailure() << name << " differs at line " << line << "\n  expected: [" << le
                                           << "]\n  actual:   [" << la << "]";
  }
  return ::testing::AssertionFailure() << name << " differs";
}

}  // namespace kwtest
