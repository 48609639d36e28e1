// The command line of the program, and the worked examples of the README.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "run_helper.h"

namespace fs = std::filesystem;

namespace {

// Runs the installed-style binary in a fresh directory; returns the status.
int runBinary(const std::string& args, const fs::path& dir, std::string& out) {
  fs::create_directories(dir);
  // The cd makes files created under relative names land in dir. Both output streams go to
  // out.txt, and the empty standard input keeps a question from waiting for an answer.
  const std::string cmd = "cd '" + dir.string() + "' && '" KWOLAN_BINARY "' " + args + " > out.txt 2>&1 < /dev/null";
  const int rc = std::system(cmd.c_str());
  out = kwtest::readFile((dir / "out.txt").string());
  // The caller checks that dir is empty, so the capture file has to go first.
  fs::remove(dir / "out.txt");
  // system returns a wait status, not the exit code. The -1 for an abnormal end equals none of the
  // expected statuses.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::vector<std::pair<double, double>> teqPairs(const std::string& plot) {
  std::vector<std::pair<double, double>> v;
  std::istringstream in(plot);
  std::string line;
  while (std::getline(in, line)) {
    double a, b;
    // Lines with a parenthesis or without two leading numbers are passed over; further numbers on
    // a line are ignored. In the tests below the first number is T(EQ) and the second the pressure
    // or XCO2.
    if (line.find('(') == std::string::npos && std::sscanf(line.c_str(), "%lf %lf", &a, &b) == 2)
      v.emplace_back(a, b);
  }
  return v;
}

}  // namespace

TEST(CommandLine, HelpVersionAndUnknownOptionsCreateNoFile) {
  // The process number keeps test runs at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("kwolan-cli-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  struct Case {
    const char* args;
    int status;
    const char* text;
  } cases[] = {
      {"--help", 0, "Usage: kwolan"},
      {"--version", 0, "kwolan 2."},
      {"--frobnicate", 2, "kwolan: unknown option \"--frobnicate\" (try kwolan --help)"},
      {"--help extra", 2, "kwolan: unexpected argument \"extra\""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(runBinary(c.args, dir, out), c.status) << c.args;
    EXPECT_NE(out.find(c.text), std::string::npos) << c.args << ": " << out;
    EXPECT_TRUE(fs::is_empty(dir)) << c.args;
  }
  fs::remove_all(dir);
}

TEST(Examples, EveryWorkedExampleRunsAndItsCurvesRise) {
  const std::string db = kwtest::shippedDatabase();
  const std::string ions = kwtest::readFile(kwtest::sourcePath("data/magic-ions.dat"));
  for (const char* name : {"demo", "kyanite", "brucite", "calcite", "quartz"}) {
    const std::string rxn = kwtest::readFile(kwtest::sourcePath(std::string("examples/") + name + ".rxn"));
    // Only the quartz example is run with the database that has ions.
    auto r = kwtest::runFile(rxn, std::string(name) == "quartz" ? ions : db);
    EXPECT_EQ(r.status, 0) << name << ": " << r.errors;
    EXPECT_FALSE(r.plot.empty()) << name;
  }
  // T(EQ) of brucite rises with pressure
  auto b = kwtest::runFile(kwtest::readFile(kwtest::sourcePath("examples/brucite.rxn")), db);
  auto pb = teqPairs(b.plot);
  ASSERT_GT(pb.size(), 5u);
  for (std::size_t i = 1; i < pb.size(); ++i) EXPECT_GT(pb[i].first, pb[i - 1].first) << pb[i].second;
  // T(EQ) of wollastonite rises with XCO2 at each pressure
  auto c = kwtest::runFile(kwtest::readFile(kwtest::sourcePath("examples/calcite.rxn")), db);
  auto pc = teqPairs(c.plot);
  ASSERT_EQ(pc.size(), 18u);
  for (std::size_t i = 1; i < pc.size(); ++i) {
    // A second number that does not rise marks the start of the next pressure's curve, where T(EQ)
    // may fall, so that pair is not compared.
    if (pc[i].second > pc[i - 1].second) {
      EXPECT_GT(pc[i].first, pc[i - 1].first) << i;
    }
  }
}
