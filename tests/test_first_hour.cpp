// What a new user meets: messages that name the right thing, file names of
// any length, answers asked again at the keyboard, the limits of the plot
// file, the pressure series of T(EQ), and a report that says why it ends.
#include <gtest/gtest.h>

#include "run_helper.h"

using kwtest::runFile;
using kwtest::runProgram;

namespace {

// Each call gives a fresh string, so a test may damage its own copy of the database.
std::string smallDb() { return kwtest::readFile(kwtest::sourcePath("tests/data/small.dat")); }

// Title, then counts and options, then coefficient and index pairs, then the path option, then the
// range as minimum, maximum and step of P and of T. Tests that expect a line number in a message
// count these five lines.
const char* kKyanite = "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1 38 1 40\n1\n1000 5000 1000 300 700 100\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The pressures of the T(EQ) lines of outplt (T(EQ) in F7.1, 3X, P in F7.1).
std::vector<std::string> teqPressures(const std::string& plot) {
  std::vector<std::string> out;
  std::istringstream in(plot);
  std::string line;
  // Lines of 17 characters may also stand above the table, so nothing is taken before the heading
  // with P(bars) has been seen.
  bool rows = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (contains(line, "P(bars)")) {
      rows = true;
      continue;
    }
    // 7 + 3 + 7 characters make 17, and the pressure starts at offset 10. Its leading blanks are
    // kept, so 1 bar is compared as four blanks and "1.0".
    if (rows && line.size() == 17) out.push_back(line.substr(10));
  }
  return out;
}

}  // namespace

TEST(Messages, SpeciesOfTheWrongClassOrMissingAreNamed) {
  std::string dup = smallDb();
  // Four characters replace four, which keeps the other fixed columns of the record in place. If
  // the record were not found, replace would throw and the test would fail instead of running on
  // an unchanged database.
  dup.replace(dup.find("  39     ANDALUSITE"), 4, "  38");
  struct Case {
    const char* what;
    std::string rxn, db, message;
  } cases[] = {
      {"gas counted as a mineral", "GAS\n2 0 0 0 0 1 1 0\n-1 1  1 1305\n1\n1 1 1 25 25 1\n", smallDb(),
       "kwolan: magic.dat: reaction \"GAS\": 1305 is a gas but was counted among the minerals (the counts give 2 "
       "minerals, 0 aqueous species, 0 gases)\n"},
      {"index twice in the database", kKyanite, dup,
       "kwolan: magic.dat, line 14: index number 38 appears twice in the database, on lines 10 and 14\n"},
      {"aqueous species in the default database", "QUARTZ\n1 1 0 0 0 1 1 0\n-1 1557 1 2016\n1\n1 1 1 25 25 1\n",
       kwtest::shippedDatabase(),
       "kwolan: magic.dat: reaction \"QUARTZ\": index number(s) 2016 not found; this database holds no aqueous "
       "species: they are in magic-ions.dat, which is used when copied as magic.dat into the working directory or "
       "into the directory named by KWOLAN_LIB\n"},
  };
  // The whole error text is compared, so an extra message or a missing line end fails too. Status
  // 2 stands for input that was refused; the failures to open a file in the next test give 1.
  for (const auto& c : cases) {
    auto r = runFile(c.rxn, c.db);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_EQ(r.errors, c.message) << c.what;
  }
}

TEST(Messages, FileOpenFailuresAddTheFileAndTheReason) {
  struct Case {
    bool reportExists, plotExists, withRxn, withDb;
    const char* line;
    const char* reason;
  } cases[] = {
      {true, false, true, true, "File OUTPUT exists, or cannot be opened.  Exiting.",
       "kwolan: cannot create the report file \"report\": File exists\n"},
      {false, true, true, true, "File OUTPLT exists, or cannot be opened.  Exiting.",
       "kwolan: cannot create the plot file \"outplt\": File exists\n"},
      {false, false, false, true, "Could not open file REXN.  Exiting.",
       "kwolan: cannot open the reaction file \"rxn.dat\": No such file or directory\n"},
      {false, false, true, false, "Could not open file MAGIC.DAT.  Exiting.",
       "kwolan: cannot open the database: magic.dat: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    // Every case gets its own file system, and the flags leave one obstacle in it: an output name
    // already taken, or an input that is absent. The first two cases expect an existing output
    // file to stop the run.
    kw::MemoryFileSystem fs;
    if (c.reportExists) fs.files["report"] = "old";
    if (c.plotExists) fs.files["outplt"] = "old";
    // This text holds no reaction, yet the fourth case still expects the missing database to be
    // reported.
    if (c.withRxn) fs.files["rxn.dat"] = "STOP\n";
    if (c.withDb) fs.files["magic.dat"] = smallDb();
    auto r = runProgram("1\nreport\nrxn.dat\n", fs);
    EXPECT_EQ(r.status, 1) << c.line;
    // The line ends on both sides make sure that the message stands on a console line of its own,
    // not at the end of a question.
    EXPECT_TRUE(contains(r.console, std::string("\r\n") + c.line + "\r\n")) << c.line;
    EXPECT_EQ(r.errors, c.reason);
  }
}

TEST(Report, ErrorInALaterReactionIsItsLastLine) {
  // The first reaction is good and the second names 999, an index the small database lacks, so the
  // failure comes after tables have been written.
  const std::string rxn = std::string(kKyanite) + "MISSING\n2 0 0 0 0 1 1 0\n-1 38 1 999\n1\n1 1 1 25 25 1\n";
  auto r = runFile(rxn, smallDb());
  ASSERT_EQ(r.status, 2);
  const std::string reason = "magic.dat: reaction \"MISSING\": index number(s) 999 not found";
  EXPECT_EQ(r.errors, "kwolan: " + reason + "\n");
  // The report carries the same reason as the error output, with a blank in front and a CR LF end.
  const std::string last = " kwolan: " + reason + "\r\n";
  // The sizes are unsigned, so a report shorter than the expected line would wrap in the
  // subtraction below; the ASSERT stops first.
  ASSERT_GE(r.report.size(), last.size());
  EXPECT_EQ(r.report.substr(r.report.size() - last.size()), last);
  // the tables of the first reaction are whole
  EXPECT_TRUE(contains(r.report, "KYANITE = SILLIMANITE"));
}

TEST(FileNames, AnyLengthAsTyped) {
  kw::MemoryFileSystem fs;
  // This name has 34 characters and the input path is longer still; a fixed-length name field
  // would cut them and the lookup in the file system would miss.
  const std::string report = "kyanite_sillimanite_isobars.report";
  const std::string input = "/a/rather/long/path/to/the/examples/kyanite_sillimanite.rxn";
  fs.files["magic.dat"] = smallDb();
  fs.files[input] = kKyanite;
  // The blanks typed around the report name are not part of it: the result is fetched under the
  // name without them.
  auto r = runProgram("1\n  " + report + "  \n" + input + "\n", fs, report);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(contains(r.report, "KYANITE = SILLIMANITE"));
}

TEST(Keyboard, WrongAnswersAreAskedAgain) {
  // letters for the counts, a mistyped index number, an index of the wrong
  // class: each is told and asked again, and the run goes on
  struct Case {
    const char* what;
    const char* answers;
    const char* told;
  } cases[] = {
      {"letters", "two 0 0\n2 0 0\n0\n1\n-1 38\n1 40\n1\n1 1 1 25 25 1\nSTOP\n", "\"two\" is not an integer"},
      {"mistyped index", "2 0 0\n0\n1\n-1 38\n1 41\n-1 38\n1 40\n1\n1 1 1 25 25 1\nSTOP\n",
       "index number(s) 41 not found -- PLEASE ANSWER AGAIN."},
      {"wrong class", "2 0 0\n0\n1\n-1 38\n1 1305\n-1 38\n1 40\n1\n1 1 1 25 25 1\nSTOP\n",
       "1305 is a gas but was counted among the minerals"},
      {"letters for the path", "2 0 0\n0\n1\n-1 38\n1 40\nisobars\n1\n1 1 1 25 25 1\nSTOP\n",
       "\"isobars\" is not an integer"},
  };
  // After a refused index the pairs are typed again from the first one: in the second case 41 is
  // wrong, and the answers go back to "-1 38" before "1 40". After a refused count or path option
  // just that answer is repeated. Status 0 and the title in the report show that the run
  // recovered.
  for (const auto& c : cases) {
    kw::MemoryFileSystem fs;
    fs.files["magic.dat"] = smallDb();
    auto r = runProgram(std::string("2\nreport\nKYANITE = SILLIMANITE\n") + c.answers, fs);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.errors;
    EXPECT_TRUE(contains(r.console, c.told)) << c.what;
    EXPECT_TRUE(contains(r.report, "KYANITE = SILLIMANITE")) << c.what;
  }
  // the end of the input is not asked again
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = smallDb();
  // "two" is refused, but no further line is there to answer the repeated question. The run must
  // end with status 2 and not ask for ever.
  auto r = runProgram("2\nreport\nX\ntwo\n", fs);
  EXPECT_EQ(r.status, 2);
}

TEST(PlotLimits, PointsTheOutpltFieldsCannotHoldAreRefused) {
  // The range is judged by the points the path reaches, not by its typed maximum. Isotherms from 0
  // to 99999 in steps of 50000 reach 0, 50000 and 100000, and the last is refused. Isobars from
  // 9000 in steps of 999.9 reach exactly 9999.9, which still fits.
  struct Case {
    const char* path;
    const char* message;  // "" when the path is accepted
  } cases[] = {
      {"1\n1000 100000 99000 300 400 100\n", "a pressure of 100000 bars: outplt holds pressures up to 99999.9 bars"},
      {"1\n99999.9 99999.9 1 300 400 100\n", ""},
      // isobars go on to the first temperature not below TMAX
      {"1\n1000 1000 1 9000 9999 1000\n",
       "a temperature of 10000 degrees C: outplt holds temperatures up to 9999.9 degrees C"},
      {"1\n1000 1000 1 9000 9999.9 999.9\n", ""},
      // isotherms go on to the first pressure not below PMAX
      {"2\n0 99999 50000 300 300 1\n", "a pressure of 100000 bars: outplt holds pressures up to 99999.9 bars"},
      {"5\n1 1 1 9000 10000 1000\n", "a temperature of 10000 degrees C: outplt holds temperatures up to 9999.9"},
  };
  for (const auto& c : cases) {
    auto r = runFile(std::string("KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1 38 1 40\n") + c.path, smallDb());
    if (*c.message == '\0') {
      EXPECT_EQ(r.status, 0) << c.path << r.errors;
    } else {
      EXPECT_EQ(r.status, 2) << c.path;
      EXPECT_TRUE(contains(r.errors, "rxn.dat, line 5: path range: " + std::string(c.message))) << r.errors;
    }
  }
  // the series of a T(EQ) run
  auto r = runFile("KY\n2 0 0 0 0 2 1 0\n-1 38 1 40\n1 100000 50000 300 1000 0\n", smallDb());
  // The sixth number of the second line is 2 for T(EQ), where the runs above have 1. No path
  // option follows the pairs, and the message speaks of a search range. Here 1, 50000 and 100000
  // bars would be the series.
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(contains(r.errors, "search range: a pressure of 100000 bars: outplt holds")) << r.errors;
  r = runFile("KY\n2 0 0 0 0 2 1 0\n-1 38 1 40\n1 1 1 300 10000 0\n", smallDb());
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(contains(r.errors, "search range: a temperature of 10000 degrees C")) << r.errors;
}

TEST(PlotLimits, TypedPairsAreAskedAgain) {
  // Path option 6 takes P and T pairs from the keyboard, given as the third argument. The first
  // pair fails on its pressure and the second on its temperature; each time both numbers are typed
  // again. The third is evaluated, and "-1 0" ends the series.
  auto r = runFile("KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1 38 1 40\n6\n", smallDb(),
                   "100000 500\n1000 10000\n1000 500\n-1 0\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(contains(r.console, "a pressure of 100000 bars: outplt holds pressures up to 99999.9 bars -- PLEASE"));
  EXPECT_TRUE(contains(r.console, "a temperature of 10000 degrees C: outplt holds temperatures up to 9999.9"));
  EXPECT_TRUE(contains(r.console, "P=  1000.00  T=   500.00  dG="));
}

TEST(TypedPairs, ConsoleSaysNoFiniteResultWheneverTheReportSkipsTheRow) {
  // liquid water at 99999 bar and 9999 C: the free energy of the reaction is
  // finite, a column of the row is not
  auto r = runFile("BRUCITE\n2 0 0 1 1 1 1 0\n-1 8 1 7 1 0\n6\n", kwtest::shippedDatabase(), "99999 9999\n-1 0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_TRUE(contains(r.report, "NO FINITE RESULT AT THIS POINT -- ROW SKIPPED"));
  EXPECT_TRUE(contains(r.console, "P= 99999.00  T=  9999.00  NO FINITE RESULT AT THIS POINT")) << r.console;
  // The free energy alone would pass a test for finite values, so the absence of dG shows that the
  // console judges the whole row, as the report does.
  EXPECT_FALSE(contains(r.console, "dG="));
}

TEST(TeqSeries, PressuresBelowTenBarsNeverRepeatOrGoBack) {
  // From 1 bar with a step of 500 the series goes to 500 and 1000, not 501 and 1001. The same
  // shift with a step of 1 would give 1 + 1 - 1 = 1 again, so the range "1 3 1" has to continue
  // with 2. The expected texts include the padding of the F7.1 field.
  struct Case {
    const char* range;
    std::vector<std::string> pressures;
  } cases[] = {
      {"1 3 1", {"    1.0", "    2.0", "    3.0"}},
      {"1 1 1", {"    1.0"}},
      {"1 1001 500", {"    1.0", "  500.0", " 1000.0"}},
      {"5 6 0.5", {"    5.0", "    5.5", "    6.0"}},
  };
  for (const auto& c : cases) {
    auto r = runFile(std::string("BRUCITE\n2 0 0 1 0 2 1 0\n-1 8 1 7 1 0\n") + c.range + " 100 1200 0\n",
                     kwtest::shippedDatabase());
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(teqPressures(r.plot), c.pressures) << c.range;
  }
}

TEST(WaterAlone, OnlyTheWaterLineAndNoDatabaseRead) {
  kw::MemoryFileSystem fs;
  // Any attempt to load this text as a database would fail, so status 0 shows that a reaction of
  // water alone, index 0, does without it.
  fs.files["magic.dat"] = "not a database\n";
  fs.files["rxn.dat"] = "WATER\n0 0 0 1 0 1 1 0\n1.0 0\n1\n1 1 1 25 25 1\n";
  auto r = runProgram("1\nreport\nrxn.dat\n", fs);
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string afterQuestions = r.console.substr(r.console.find("FILENAME FOR INPUT??"));
  // The text between the last question and "Stop" is compared whole, which rules out any species
  // line beside the water line.
  EXPECT_EQ(afterQuestions.substr(0, afterQuestions.find("Stop")),
            "FILENAME FOR INPUT??   \r\n\r\n         LIQUID WATER.... (DATA TO BE CALCULATED)\r\n");
}
