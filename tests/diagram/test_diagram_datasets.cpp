// kwolan diagram on the datasets: several drawn in one figure, each
// dataset's Al2SiO5 triple point where its reference program puts it, and
// the refusals of what the datasets do not offer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <unistd.h>

#include "diagram/diagram_main.h"

namespace kw::diagram {
namespace {

// Runs the diagram command in-process and judges it by its exit status and the text it put on its
// two streams. Each test builds an argument list and hands it to run, which points the command at
// the source tree's data directory and returns an Outcome to compare. One test reads triple points
// back out of the CSV table, one checks a comparison figure with its printed summary, and one goes
// through command lines that must be refused.
struct Outcome {
  int status;
  std::string out, err;
};

// The last argument of setenv makes it replace a KWOLAN_LIB inherited from the caller's
// environment, and the value stays set for the rest of the process.
Outcome run(const std::vector<std::string>& args) {
  setenv("KWOLAN_LIB", KWOLAN_SOURCE_DIR "/data", 1);
  std::ostringstream out, err;
  const int status = main(args, out, err);
  return {status, out.str(), err.str()};
}

// Slashes separate alternative spellings of one phase, because the datasets name it differently:
// the summary below shows ky for hp62 but kyanite for berman. Tests copy this list before
// appending to it.
const std::vector<std::string> kAl2SiO5 = {"--phases", "KYANITE/ky/Ky,ANDALUSITE/and/And,SILLIMANITE/sill/Sil",
                                           "--T", "300:900", "--P", "1:10000"};

TEST(DiagramDatasets, TriplePointOfEachDatasetInOneTable) {
  std::vector<std::string> args = kAl2SiO5;
  for (const char* a : {"--dataset", "hp62,hp633,berman,helgeson", "--csv", "-"}) args.push_back(a);
  const Outcome r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "dataset,record,number,reaction,P_bar,T_C,stable,text");
  std::map<std::string, std::pair<double, double>> triple;  // dataset: P, T
  while (std::getline(in, line)) {
    // Splitting at bare commas is enough here: the quoted text is the last column, so a comma
    // inside it only adds cells after the ones read.
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string x; std::getline(s, x, ',');) f.push_back(x);
    // The size check keeps shorter rows from being indexed up to f[5]. A second invariant row of
    // one dataset would replace the first.
    if (f.size() > 6 && f[1] == "invariant") triple[f[0]] = {std::stod(f[4]), std::stod(f[5])};
  }
  // the reference programs' triple points (bar, C)
  const std::map<std::string, std::pair<double, double>> want = {{"hp62", {4306.71425968, 536.19287541}},
                                                                 {"hp633", {4386.29382636, 542.661803827}},
                                                                 {"berman", {3736.72377505523, 505.577022787095}}};
  for (const auto& [name, pt] : want) {
    // Must stop the test on a missing dataset, since triple[name] would otherwise insert a point
    // at 0, 0 and hide the cause.
    ASSERT_TRUE(triple.count(name)) << name << "\n" << r.out;
    EXPECT_NEAR(triple[name].first, pt.first, 1.0) << name;
    EXPECT_NEAR(triple[name].second, pt.second, 0.1) << name;
  }
  // Has no reference values above, so only the presence of an invariant point is checked.
  EXPECT_TRUE(triple.count("helgeson"));
}

TEST(DiagramDatasets, ComparisonFigureAndSummary) {
  const auto dir = std::filesystem::temp_directory_path() / ("kwolan-diagram-datasets-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string svg = (dir / "al2sio5.svg").string();
  std::vector<std::string> args = kAl2SiO5;
  // The literals are wrapped in std::string because svg is one, and a braced list in a range-for
  // needs a single element type.
  for (const std::string& a : {std::string("--dataset"), std::string("hp62,berman,helgeson"), std::string("-o"), svg,
                               std::string("--force")})
    args.push_back(a);
  const Outcome r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // Matching the heading, the count and the first reaction as one run of text ties the reaction to
  // its own dataset.
  EXPECT_NE(r.out.find("dataset hp62:\n3 reactions:\n  1  ky = and"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dataset berman:\n3 reactions:\n  1  kyanite = andalusite"), std::string::npos) << r.out;
  EXPECT_GT(std::filesystem::file_size(svg), 1000u);
  std::filesystem::remove_all(dir);
}

TEST(DiagramDatasets, Refusals) {
  const struct {
    std::vector<std::string> args;
    int status;
    // Only a part of the error text, so the list of known datasets may continue after hp62.
    std::string message;
  } cases[] = {
      {{"--phases", "q,coe", "--dataset", "hp99"}, 2, "--dataset: unknown dataset \"hp99\" (known: helgeson, hp62"},
      {{"--phases", "q,coe", "--dataset", "hp62,hp62"}, 2, "--dataset: hp62 is named twice"},
      {{"--phases", "cc,q,wo,CO2", "--dataset", "hp62", "--xco2", "0.5"}, 2,
       "--xco2: the CO2-H2O mixture is not available on dataset hp62"},
      {{"--phases", "q,stishovite", "--dataset", "hp62"}, 2, "unknown phase stishovite"},
      {{"--phases", "q,coe", "--dataset", "hp62", "--water", "steam"}, 2, "--water: iapws95 or ps94"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace kw::diagram
