// The command line's refusals (one line, status 2, no file written), name
// resolution and the equation parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "cli/subprocess.h"
#include "cli/equation.h"
#include "cli/options.h"
#include "database/names.h"
#include "cli_helper.h"

namespace {

// Feeds command lines to kwtest::runCli with a file system held in memory and checks the status,
// the error line, the output and the files left behind. A table of refusals drives one
// parameterized test, so each row is held to the same checks; single tests cover help, the diagram
// program and the species listing. The later tests skip the command line and call the name lookup,
// the equation parser and the series parser directly against expected values. Each test loads its
// own database or file system, so they can run in any order.
struct Refusal {
  std::vector<std::string> args;
  // Looked up as a substring of the error output, so a row leaves out the "kwolan ...:" prefix,
  // which the test checks by itself.
  const char* says;  // a piece of the one line
};

// The command line in test output.
void PrintTo(const Refusal& c, std::ostream* os) {
  // GoogleTest finds this function by argument-dependent lookup, so it has to stay in the
  // namespace of Refusal; without it a failing row would be shown as raw bytes.
  for (const auto& a : c.args) *os << a << ' ';
}

// A test name from the command line: its words as letters and digits.
std::string caseName(const ::testing::TestParamInfo<Refusal>& info) {
  std::string name;
  for (const auto& a : info.param.args) {
    // Signs and blanks drop out and an argument with nothing left adds no underscore: "table",
    // "KYANITE = 38", "--T", "" becomes table_KYANITE38_T.
    std::string word;
    for (char ch : a)
      if (std::isalnum(static_cast<unsigned char>(ch))) word += ch;
    if (!word.empty()) name += (name.empty() ? "" : "_") + word;
  }
  // The index keeps the names unique, which GoogleTest requires: "KYANITE SILLIMANITE" and
  // "KYANITE + = SILLIMANITE" with the same options reduce to the same words. The cut at 60
  // characters can also make two names equal.
  return std::to_string(info.index) + "_" + name.substr(0, 60);
}

// Must stay above kRefusals: the rows copy it during initialization, which runs in the order of
// definition within one source file.
const std::string kKySi = "KYANITE = SILLIMANITE";

// Each row starts with its subcommand, because the test builds the expected prefix from
// args.front(); a row without arguments would break that. A row should contain one mistake, or the
// outcome depends on which check comes first. Files such as a.rxn do not exist in the test's file
// system, so those rows also require the arguments to be judged before any file is opened.
const Refusal kRefusals[] = {
    {{"table", "--isobars", "1000", "--T", "400"}, "no equation given"},
    {{"table", kKySi, "--isobars", "1000", "--T", "400", "--frobnicate"}, "unknown option \"--frobnicate\""},
    {{"table", kKySi, "--isobars", "1000:9000", "--T", "400"}, "not FIRST:LAST:STEP"},
    {{"table", kKySi, "--isobars", "1000:9000:0", "--T", "400"}, "the step must be positive"},
    {{"table", kKySi, "--isobars", "9000:1000:100", "--T", "400"}, "the range is empty"},
    {{"table", kKySi, "--isobars", "1000", "--T", "abc"}, "\"abc\" is not a number"},
    {{"table", kKySi, "--isobars", "1000", "--T", "nan"}, "is not a number"},
    {{"table", kKySi, "--isobars", "1000", "--T", "-300"}, "above -273.15"},
    {{"table", kKySi, "--isobars", "1000"}, "option --T is needed"},
    {{"table", kKySi}, "give one path"},
    {{"table", kKySi, "--isobars", "1000", "--T", "400", "--psat", "25"}, "give one path"},
    {{"table", kKySi, "--psat", "25", "--T", "400"}, "does not go with --psat"},
    {{"table", kKySi, "--isobars", "1000", "--P", "1000", "--T", "400"}, "does not go with --isobars"},
    {{"table", kKySi, "--points"}, "at least one P,T pair"},
    {{"table", kKySi, "--points", "1000;400"}, "is not P,T"},
    {{"table", kKySi, "--isobars", "1000", "--T", "400", "--T", "500"}, "given twice"},
    {{"table", kKySi, "--isobars", "1000", "--T", "400", "--title", "STOP"}, "would end the run"},
    {{"table", kKySi, "--isobars", "1000", "--T", "400", "--report", "a", "--plot", "./a"}, "cannot be the same file"},
    {{"table", kKySi, "extra", "--isobars", "1000", "--T", "400"}, "a second equation \"extra\""},
    {{"table", kKySi, "-x", "--isobars", "1000", "--T", "400"}, "unknown option \"-x\""},
    {{"table", "KYA\nNITE = SILLIMANITE", "--isobars", "1000", "--T", "400"}, "\"KYA\\nNITE = SILLIMANITE\" must be one line"},
    // paths whose step the values cannot resolve, negative pressures, empty names
    {{"table", kKySi, "--isobars", "1e16:1e16:1", "--T", "300:400:50", "--csv", "o.csv"}, "below the rounding"},
    {{"table", kKySi, "--isotherms", "1e17:2e17:8", "--P", "1000:2000:1000", "--csv", "o.csv"}, "below the rounding"},
    {{"table", kKySi, "--isobars", "-100", "--T", "400"}, "--isobars: the pressure -100 is negative"},
    {{"table", kKySi, "--grid", "--P", "-5:10:5", "--T", "400"}, "--P: the pressure -5 is negative"},
    {{"teq", kKySi, "--P", "-100", "--T", "100:900"}, "--P: the pressure -100 is not above 0"},
    {{"table", kKySi, "--points", "1e6,300", "--quiet"}, "a pressure of 1e+06 bars: the plot file \"outplt\""},
    {{"table", kKySi, "--isobars", "1e6", "--T", "400", "--plot", "p.plt"}, "the plot file \"p.plt\" holds"},
    {{"table", kKySi, "--isobars", "1000", "--T", "400", "--report", ""}, "--report: an empty file name"},
    {{"table", kKySi, "--isobars", "1000", "--T", "400", "--plot", ""}, "--plot: an empty file name"},
    {{"teq", kKySi, "--P", "1000", "--T", "100:900", "--csv", ""}, "--csv: an empty file name"},
    {{"table", kKySi, "--isobars", "1000", "--T", "400", "--csv", "x", "--report", "x"}, "cannot be the same file"},
    // coefficients outside 1e-6 .. 1e6
    {{"table", "1e308 KYANITE = SILLIMANITE", "--isobars", "1000", "--T", "400"}, "coefficient 1e+308 of KYANITE is outside"},
    {{"table", "1e-320 KYANITE = SILLIMANITE", "--isobars", "1000", "--T", "400"}, "is outside 1e-6 .. 1e6"},
    {{"table", "KYANITE = 2e6 SILLIMANITE", "--isobars", "1000", "--T", "400"}, "is outside 1e-6 .. 1e6"},
    {{"run", ""}, "FILE: an empty file name"},
    {{"run", "a.rxn", "--report", ""}, "--report: an empty file name"},
    {{"table", "KYANIT = SILLIMANITE", "--isobars", "1000", "--T", "400"}, "closest: KYANITE"},
    {{"table", "KYANITE = Al2SiO5", "--isobars", "1000", "--T", "400"}, "it is the formula of KYANITE (38)"},
    {{"table", "KYANITE = 9999", "--isobars", "1000", "--T", "400"}, "no species has the index number 9999"},
    {{"table", "KYANITE SILLIMANITE", "--isobars", "1000", "--T", "400"}, "needs one '='"},
    {{"table", "KYANITE = SILLIMANITE = ANDALUSITE", "--isobars", "1000", "--T", "400"}, "needs one '='"},
    {{"table", "KYANITE = -1 SILLIMANITE", "--isobars", "1000", "--T", "400"}, "is negative"},
    {{"table", "KYANITE + = SILLIMANITE", "--isobars", "1000", "--T", "400"}, "empty term"},
    {{"table", "KYANITE = 38", "--isobars", "1000", "--T", "400"}, "appears twice"},
    {{"table", "x KYANITE = SILLIMANITE", "--isobars", "1000", "--T", "400"}, "no species is called \"x KYANITE\""},
    {{"teq", "BRUCITE = PERICLASE + H2O", "--P", "1000"}, "--T LOW:HIGH"},
    {{"teq", "BRUCITE = PERICLASE + H2O", "--P", "1000", "--T", "900:100"}, "--T \"900:100\": LOW must be below HIGH"},
    {{"teq", "BRUCITE = PERICLASE + H2O", "--T", "100:900"}, "option --P is needed"},
    {{"teq", "BRUCITE = PERICLASE + H2O", "--P", "1000", "--T", "100:900", "--xco2", "0.1:0.9:0.1"}, "not liquid H2O"},
    {{"teq", kKySi, "--P", "1000", "--T", "400:1000", "--xco2", "0.5"}, "needs CO2 (1305) or steam (1301)"},
    {{"teq", "CALCITE + QUARTZ = WOLLASTONITE + CARBON DIOXIDE + 0 STEAM", "--P", "1000", "--T", "400:1000", "--xco2",
      "0:0.5:0.1"},
     "--xco2: 0 does not lie between 0 and 1"},
    {{"teq", "BRUCITE = PERICLASE + STEAM", "--P", "1000", "--T", "100:900", "--xco2", "0.5", "--pfrac", "1"},
     "cannot be combined"},
    {{"teq", "KYANITE = SILLIMANITE", "--P", "1000", "--T", "100:900", "--pfrac", "1"}, "exactly one gas"},
    {{"teq", "BRUCITE = PERICLASE + STEAM", "--P", "1000", "--T", "100:900", "--pfrac", "0"}, "--pfrac 0: the fraction must be above 0"},
    {{"run"}, "no reaction file given"},
    {{"run", "a.rxn", "b.rxn"}, "given twice"},
    {{"run", "a.rxn", "--csv", "-"}, "unknown option \"--csv\""},
    {{"species", "a", "b"}, "given twice"},
    {{"species", "--all"}, "unknown option"},
};

// Has no state of its own; it only gives TEST_P access to its row through GetParam().
class CliRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(CliRefuses, OneLineStatus2NoFile) {
  // A new file system for each row, holding only magic.dat, so the list of names at the end shows
  // whatever the run created.
  auto fs = kwtest::withDatabase("data/magic.dat");
  const auto r = kwtest::runCli(GetParam().args, fs);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  // One newline means one line, even when the argument itself holds a newline: the row with
  // "KYA\nNITE" passes only if the message prints it escaped.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(r.err.rfind("kwolan " + GetParam().args.front() + ": ", 0), 0u) << r.err;
  EXPECT_EQ(r.out, "");
  // Compares the whole list, so a stray file under any name fails the row, not just the usual
  // report or plot file.
  EXPECT_EQ(fs.names(), std::vector<std::string>{"magic.dat"});
}

INSTANTIATE_TEST_SUITE_P(CommandLines, CliRefuses, ::testing::ValuesIn(kRefusals), caseName);

// A plain TEST may share the name CliRefuses, since the parameterized suite is registered as
// CommandLines/CliRefuses. It stands apart from the table because it needs the database with ions,
// where H2S is both an aqueous species and a gas.
TEST(CliRefuses, AmbiguousNameListsTheSpecies) {
  auto fs = kwtest::withDatabase("data/magic-ions.dat");
  const auto r = kwtest::runCli({"table", "H2S = H2S", "--psat", "25"}, fs);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\"H2S\" names more than one species: 2015 (aqueous), 1304 (gas); give the index number"),
            std::string::npos)
      << r.err;
}

TEST(CliHelp, EverySubcommandHasHelp) {
  for (const char* sub : {"run", "table", "teq", "species"}) {
    // The file system is empty, so help has to be printed without opening the database.
    kw::MemoryFileSystem fs;
    const auto r = kwtest::runCli({sub, "--help"}, fs);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(std::string("Usage: kwolan ") + sub, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST(CliDiagram, DispatchedWhenBuiltElseOneLineAndStatus2) {
  kw::MemoryFileSystem fs;
  const auto r = kwtest::runCli({"diagram", "--help"}, fs);
  // The expected result depends on whether the diagram program is found, so the test holds in
  // builds with and without it.
  if (kw::cli::findCompanion("kwolan-diagram")) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Usage: kwolan diagram", 0), 0u) << r.out;
  } else {
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("has no phase diagrams"), std::string::npos);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  }
}

TEST(CliDiagram, ExitStatusAndErrorsOfTheDiagramProgramComeThrough) {
  if (!kw::cli::findCompanion("kwolan-diagram")) GTEST_SKIP() << "this build has no phase diagrams";
  kw::MemoryFileSystem fs;
  // The file system passed in is empty, so the database is given by its path on disk. The unknown
  // phase makes the diagram program fail, and its status and single error line must arrive
  // unchanged.
  const auto r = kwtest::runCli(
      {"diagram", "--database", KWOLAN_SOURCE_DIR "/data/magic.dat", "--phases", "KYANITE,NO SUCH PHASE"}, fs);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(CliSpecies, ListsMatchesAndNamesTheDatabase) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  // The search text is a formula in lower case, so the match has to cover formulas and ignore
  // case.
  auto r = kwtest::runCli({"species", "al2sio5"}, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("database: magic.dat\n", 0), 0u);
  for (const char* name : {"KYANITE", "ANDALUSITE", "SILLIMANITE"}) EXPECT_NE(r.out.find(name), std::string::npos);
  EXPECT_NE(r.out.find("   38  KYANITE          Al2SiO5"), std::string::npos) << r.out;

  r = kwtest::runCli({"species"}, fs);
  const kw::db::Catalog catalog = kw::db::Catalog::load(kwtest::sourcePath("data/magic.dat"));
  // One line for each species and two lines besides; the expected count comes from the same
  // database file, so adding species to it does not break the test.
  EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')), catalog.species().size() + 2);

  // A search without a match is status 1, not 2: the command line itself was well formed.
  r = kwtest::runCli({"species", "unobtainium"}, fs);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);

  kw::MemoryFileSystem none;
  r = kwtest::runCli({"species"}, none);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot open the database"), std::string::npos);
}

class Names : public ::testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, so each one gets a freshly loaded catalog.
  kw::db::Catalog ions = kw::db::Catalog::load(kwtest::sourcePath("data/magic-ions.dat"));
};

TEST_F(Names, ByNameInAnyCaseOrByIndex) {
  const struct {
    const char* name;
    int index;
  } cases[] = {{"KYANITE", 38}, {"kyanite", 38}, {"  Kyanite ", 38}, {"38", 38},
               {"CARBON DIOXIDE", 1305}, {"carbon dioxide", 1305}, {"SIO2", 2016}, {"ca+2", 2005}, {"1557", 1557}};
  // Blanks around a name are ignored, and a text of digits is taken as an index number: "38" and "
  // Kyanite " reach the same species.
  for (const auto& c : cases) EXPECT_EQ(kw::cli::resolveSpecies(c.name, ions)->index, c.index) << c.name;
}

TEST_F(Names, ClosestNamesFirst) {
  EXPECT_EQ(kw::db::closestNames(ions, "SILIMANITE").front(), "SILLIMANITE");
  EXPECT_EQ(kw::db::closestNames(ions, "periclse").front(), "PERICLASE");
  // The third argument sets how many names come back, here five even for a single letter.
  EXPECT_EQ(kw::db::closestNames(ions, "X", 5).size(), 5u);
}

TEST_F(Names, EquationsWithIonsGasesAndWater) {
  // The plus signs in "H+" and "CA+2" belong to the names and must not split a term; those between
  // the terms do.
  const auto eq = kw::cli::parseEquation("CALCITE + 2 H+ = CA+2 + CARBON DIOXIDE + H2O", ions);
  ASSERT_EQ(eq.participants.size(), 5u);
  // The left side gets negative coefficients and the right side positive ones, in the order of the
  // text: "2 H+" on the left gives -2.
  EXPECT_EQ(eq.participants[0].coefficient, -1);
  EXPECT_EQ(eq.participants[1].coefficient, -2);
  EXPECT_EQ(eq.participants[1].species->index, 2001);
  EXPECT_EQ(eq.participants[2].species->index, 2005);
  EXPECT_EQ(eq.participants[3].species->index, 1305);
  EXPECT_TRUE(eq.participants[4].water());
  // Water is counted apart from the other kinds: 1 mineral, 2 aqueous species, 1 gas and the water
  // make up the 5 participants.
  EXPECT_EQ(eq.minerals, 1);
  EXPECT_EQ(eq.aqueous, 2);
  EXPECT_EQ(eq.gases, 1);
  EXPECT_TRUE(eq.water);

  // Blanks around '=' are optional, and coefficients may be fractions.
  const auto hp = kw::cli::parseEquation("0.5 QUARTZ=0.5 SIO2", ions);
  EXPECT_EQ(hp.participants[0].coefficient, -0.5);
  EXPECT_EQ(hp.participants[1].coefficient, 0.5);
}

TEST(Series, ValuesAreFirstPlusIStepWithTheLastIncludedAndDecimalsExact) {
  const struct {
    const char* text;
    std::vector<double> values;
  } cases[] = {
      {"1000:9000:2000", {1000, 3000, 5000, 7000, 9000}},
      {"300", {300}},
      {"0.1,0.2,0.3", {0.1, 0.2, 0.3}},
      {"1,500,1000", {1, 500, 1000}},            // any list: not evenly spaced
      {"3000,1000", {3000, 1000}},               // nor increasing
      {"-50:50:25", {-50, -25, 0, 25, 50}},
      {"1e3:2e3:5e2", {1000, 1500, 2000}},
      {"1000:1001:0.1", {1000, 1000.1, 1000.2, 1000.3, 1000.4, 1000.5, 1000.6, 1000.7, 1000.8, 1000.9, 1001}},
      {"0.05:0.25:0.05", {0.05, 0.1, 0.15, 0.2, 0.25}},
      {"400:800:300", {400, 700}},               // never past LAST
      {"1,500:1500:500", {1, 500, 1000, 1500}},  // values and series
  };
  // Exact equality of doubles is intended. Adding 0.05 and 0.1 in binary gives
  // 0.15000000000000002, so a plain FIRST + i * STEP would fail the 0.05:0.25:0.05 case; each
  // value must be the double nearest to its decimal.
  for (const auto& c : cases) EXPECT_EQ(kw::cli::parseValues(c.text, "--P"), c.values) << c.text;
  const auto x = kw::cli::parseValues("0.05:0.95:0.05", "--xco2");
  // From 0.05 to 0.95 there are 18 steps of 0.05, hence 19 values with both ends included.
  ASSERT_EQ(x.size(), 19u);
  EXPECT_EQ(x.back(), 0.95);
  EXPECT_EQ(kw::cli::shortest(x[2]), "0.15");
}

TEST(Series, RefusedWithTheOptionAndItsValue) {
  // Near 1e16 neighbouring doubles lie 2 apart and near 1e17 they lie 16 apart, so steps of 1 and
  // 8 could not reach a new value. The range 0:1e9:1 would give a billion and one values, far over
  // the limit. In a list only the bad piece is quoted, with its newline escaped.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1e16:1e16:1", "--P \"1e16:1e16:1\": the step is below the rounding of the values"},
      {"1e17:2e17:8", "--P \"1e17:2e17:8\": the step is below the rounding of the values"},
      {"1:2:0", "--P \"1:2:0\": the step must be positive"},
      {"2:1:1", "--P \"2:1:1\": the range is empty (LAST is below FIRST)"},
      {"0:1e9:1", "--P \"0:1e9:1\": more than 100000 values"},
      {"1:2", "--P \"1:2\": not FIRST:LAST:STEP, a value or a list"},
      {"1,x\n", "--P: \"x\\n\" is not a number"},
  };
  for (const auto& c : cases) {
    try {
      kw::cli::parseValues(c.text, "--P");
      // Reached only when parseValues accepts the text; without it a missing refusal would pass
      // unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const kw::cli::UsageError& e) {
      // Compares the complete message, where the table of refusals above looks only for a piece of
      // it.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(Series, ShortestNumbers) {
  EXPECT_EQ(kw::cli::shortest(0.1), "0.1");
  EXPECT_EQ(kw::cli::shortest(1000.0), "1000");
  // One third has no short decimal form, so what counts is that reading the text back gives the
  // same double.
  EXPECT_EQ(std::stod(kw::cli::shortest(1.0 / 3.0)), 1.0 / 3.0);
}

}  // namespace
