// The seeds and findings of the front ends' fuzz targets (the subcommands'
// arguments, the equation and the formula parsers), replayed with the
// targets' own checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../fuzz/fuzz_frontends.h"
#include "run_helper.h"

namespace {

std::vector<std::filesystem::path> seeds(const char* target) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(kwtest::sourcePath(std::string("fuzz/corpus/") + target)))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzFrontends, ArgumentSeedsKeepTheProperty) {
  const std::string db = kwtest::readFile(kwtest::sourcePath("tests/data/small.dat"));
  const auto files = seeds("args");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files)
    EXPECT_EQ(kwfuzz::checkArguments(kwfuzz::runArguments(kwtest::readFile(f.string()), db)), "") << f;
}

TEST(FuzzFrontends, EquationAndFormulaSeedsKeepTheProperty) {
  const kw::db::Catalog catalog = kw::db::Catalog::load(kwtest::sourcePath("data/magic.dat"));
  for (const auto& f : seeds("equation")) EXPECT_EQ(kwfuzz::checkEquation(kwtest::readFile(f.string()), catalog), "") << f;
  for (const auto& f : seeds("formula")) EXPECT_EQ(kwfuzz::checkFormula(kwtest::readFile(f.string())), "") << f;
}

}  // namespace
