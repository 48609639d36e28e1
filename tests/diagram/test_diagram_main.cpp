// kwolan diagram as a command: what it writes and its statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "diagram/diagram_main.h"

namespace kw::diagram {
namespace {

// Calls the command's main directly and checks its files, its streams and its exit status. Every
// call goes through run, which adds the shipped database to the arguments and collects both
// streams. The first test covers successful output to files and to standard output; the second
// walks a table of unusable command lines, then asks for the help text.
const std::string kDatabase = KWOLAN_SOURCE_DIR "/data/magic.dat";

struct Outcome {
  int status;
  std::string out, err;
};

// Takes the arguments by value so that it can append to them; --database therefore comes last,
// even after --help.
Outcome run(std::vector<std::string> args) {
  args.push_back("--database");
  args.push_back(kDatabase);
  std::ostringstream out, err;
  const int status = main(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(DiagramCommand, WritesTheFigureAndTheTable) {
  const auto dir = std::filesystem::temp_directory_path() / ("kwolan-diagram-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string svg = (dir / "al2sio5.svg").string(), csv = (dir / "al2sio5.csv").string();
  // The blanks around ANDALUSITE are deliberate: names are trimmed, as the first CSV row shows by
  // printing it without them.
  const Outcome r = run({"--phases", "KYANITE, ANDALUSITE ,SILLIMANITE", "--P", "1:10000", "--T", "200:1000", "-o", svg,
                     "--csv", csv});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("1 invariant point:\n  I1  501.22 C"), std::string::npos) << r.out;
  std::ifstream f(csv);
  std::string header, first;
  std::getline(f, header);
  std::getline(f, first);
  EXPECT_EQ(header, "record,number,reaction,P_bar,T_C,stable,text");
  // A reaction row leaves P_bar, T_C and stable empty, hence the four commas in a row between the
  // reaction number and the text.
  EXPECT_EQ(first, "reaction,1,1,,,,\"KYANITE = ANDALUSITE\"");
  EXPECT_GT(std::filesystem::file_size(svg), 1000u);
  // the table alone on standard output
  const Outcome t = run({"--phases", "KYANITE,SILLIMANITE", "--csv", "-"});
  ASSERT_EQ(t.status, 0);
  // rfind from position 0 can match only at the very start, so nothing may precede the table's
  // header.
  EXPECT_EQ(t.out.rfind("record,", 0), 0u);
  // With the table on standard output the summary must stay away, or a program reading the CSV
  // would meet lines that are not rows.
  EXPECT_EQ(t.out.find("invariant point"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(DiagramCommand, UnusableCommandLinesGetOneLineAndStatus2) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each message is a fragment looked up in the error text. The --xco2 cases tell two uses apart:
  // a single value is the fluid's CO2 fraction, while XMIN:XMAX asks for a section and needs a
  // single pressure in --P.
  const std::vector<Case> cases = {
      {{"--P", "1:10000"}, "--phases is required"},
      {{"--phases", "KYANITE,SILLIMANITE", "--P", "10000:1"}, "--P: MIN must be below MAX"},
      {{"--phases", "KYANITE,SILLIMANITE", "--T", "200"}, "--T: expected MIN:MAX"},
      {{"--phases", "KYANITE,SILLIMANITE", "--T", "a:1000"}, "\"a\" is not a number"},
      {{"--phases", "KYANITE,SILLIMANITE", "-o", "x.gif"}, "must end in .svg, .png or .pdf"},
      {{"--phases", "KYANITE,,SILLIMANITE"}, "an empty name"},
      {{"--phases", "KYANITE,SILLIMANITE", "--colour"}, "unknown option --colour"},
      {{"--phases", "KYANITE,SILLIMANITE", "--grid", "2"}, "--grid: a whole number"},
      {{"--phases", "KYANITE,PERICLASE"}, "no reaction among KYANITE, PERICLASE"},
      {{"--phases", "KYANITE,SILIMANITE"}, "unknown phase SILIMANITE (closest: SILLIMANITE"},
      {{"--phases", "CALCITE,QUARTZ,WOLLASTONITE,CO2", "--xco2", "0"}, "CO2 fraction must lie between 0 and 1"},
      {{"--phases", "CALCITE,QUARTZ,WOLLASTONITE,CO2", "--P", "2000"}, "needs --xco2 XMIN:XMAX"},
      {{"--phases", "CALCITE,QUARTZ,WOLLASTONITE,CO2", "--xco2", "0:1"}, "at one pressure: --P P"},
      {{"--phases", "CALCITE,QUARTZ,WOLLASTONITE,CO2", "--P", "2000", "--xco2", "0:1.5"}, "lie within 0 and 1"},
      {{"--phases", "KYANITE,SILLIMANITE", "--P", "2000", "--xco2", "0:1"}, "needs H2O or CO2 among the phases"},
      {{"--phases", "KYANITE,SILLIMANITE", "--stable-only", "--metastable"}, "exclude each other"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    // Position 0 demands the command's name as a prefix; together with the newline count below,
    // this holds a refusal to exactly one line.
    EXPECT_EQ(r.err.find("kwolan diagram: "), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Compared with helpText() itself, so rewording the help needs no change here.
  EXPECT_EQ(help.out, helpText());
}

}  // namespace
}  // namespace kw::diagram
