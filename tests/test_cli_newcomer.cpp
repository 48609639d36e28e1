// What a newcomer tries first: --version everywhere, -q for --quiet, and
// the outputs of kwolan run where they are looked for.
#include <gtest/gtest.h>

#include "cli_helper.h"

namespace {

struct VersionCase {
  // Becomes the last part of the test's name through the generator at the end of the
  // instantiation, so it must be unique in the list and hold only letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VersionCase.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class Version : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Version, EverySubcommandTellsItsVersionAndCreatesNothing) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  // Counted before the run, since runCli works on this same fs and would add whatever the command
  // writes.
  const std::size_t files = fs.files.size();
  const auto r = kwtest::runCli(GetParam().args, fs);
  EXPECT_EQ(r.status, 0) << r.err;
  // The adjacent literals join at compile time, so KWOLAN_TEST_VERSION must be a string literal.
  EXPECT_EQ(r.out, "kwolan " KWOLAN_TEST_VERSION "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(fs.files.size(), files);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Version,
    ::testing::Values(VersionCase{"run", {"run", "--version"}}, VersionCase{"table", {"table", "--version"}},
                      VersionCase{"teq", {"teq", "KYANITE = SILLIMANITE", "--version"}},
                      VersionCase{"species", {"species", "-V"}},
                      VersionCase{"table_with_options", {"table", "KYANITE = SILLIMANITE", "--isobars", "1000", "--T",
                                                         "300:400:100", "--version"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliQuiet, DashQIsQuiet) {
  for (const char* quiet : {"--quiet", "-q"}) {
    // A new file system for each spelling, or the k.report of the --quiet pass would satisfy the
    // check of the -q pass.
    auto fs = kwtest::withDatabase("data/magic.dat");
    const auto r = kwtest::runCli({"table", "KYANITE = SILLIMANITE", "--isobars", "1000", "--T", "300:400:100", quiet,
                                   "--report", "k.report"},
                                  fs);
    ASSERT_EQ(r.status, 0) << quiet << ": " << r.err;
    EXPECT_EQ(r.out, "") << quiet;
    EXPECT_NE(fs.contents("k.report"), "") << quiet;
  }
}

TEST(CliRunOutputs, GoToTheWorkingDirectoryUnlessNamed) {
  const std::string rxn = kwtest::readFile(kwtest::sourcePath("examples/kyanite.rxn"));
  auto fs = kwtest::withDatabase("data/magic.dat");
  // The key is the path exactly as the command line gives it, with its leading "../".
  fs.files["../examples/kyanite.rxn"] = rxn;
  auto r = kwtest::runCli({"run", "../examples/kyanite.rxn", "-q"}, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(fs.contents("kyanite.report"), "");
  EXPECT_NE(fs.contents("outplt"), "");
  // Counts cannot be negative, so a sum of 0 means that neither file was written beside the input.
  EXPECT_EQ(fs.files.count("../examples/kyanite.report") + fs.files.count("../examples/outplt"), 0u);

  // Starts again from a file system without the first run's outputs.
  auto named = kwtest::withDatabase("data/magic.dat");
  named.files["../examples/kyanite.rxn"] = rxn;
  r = kwtest::runCli({"run", "../examples/kyanite.rxn", "-q", "--report", "out/k.report"}, named);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(named.contents("out/k.report"), "");
  EXPECT_NE(named.contents("out/outplt"), "");  // the plot file beside a named report
}

}  // namespace
