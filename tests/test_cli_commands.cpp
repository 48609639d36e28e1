// kwolan table, teq and run against the dialog run of the same reaction:
// report, plot file and console byte for byte.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli_helper.h"

namespace {

// Blank lines inside the text are kept, but a final newline adds no empty element: "a\n\nb\n"
// gives "a", "", "b". Empty text gives an empty vector.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// One job written twice by hand: as command-line arguments and as the reaction file that asks the
// dialog for the same thing. Nothing derives one from the other, so a change to args needs the
// matching change to rxn. For instance --isobars 1000:5000:2000 with --T 400:800:100 is the line
// "1000 5000 2000 400 800 100", and a single isobar 1000 is written "1000 1000 1".
struct SameAsDialog {
  const char* name;
  const char* database;
  // Holds no output names; the tests append --report and --plot to a copy.
  std::vector<std::string> args;  // the subcommand line
  const char* rxn;                // the reaction file typed for the dialog
  // Appended directly to the start-up answers, so each answer must end in its own newline. It
  // stays empty when the reaction file already holds the whole job.
  const char* keyboard;           // the dialog's answers after the start-up questions
};

// The case by its name in test output (not its bytes).
void PrintTo(const SameAsDialog& c, std::ostream* os) { *os << c.name; }

// The line before the ranges follows the layout option: 1 goes with --isobars, 2 with --isotherms,
// 4 with --psat, 5 with --grid and 6 with --points. The first line of the file is the title, which
// on the command line is the reaction as typed unless --title replaces it.
const SameAsDialog kCases[] = {
    {"isobars", "data/magic.dat",
     {"table", "KYANITE = SILLIMANITE", "--isobars", "1000:5000:2000", "--T", "400:800:100"},
     "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1 38 1 40\n1\n1000 5000 2000 400 800 100\n", ""},
    {"isotherms_lower_case_and_coefficients", "data/magic.dat",
     {"table", "2 andalusite = 2 kyanite", "--isotherms", "400:600:100", "--P", "1000:3000:1000"},
     "2 andalusite = 2 kyanite\n2 0 0 0 0 1 1 0\n-2 39 2 38\n2\n1000 3000 1000 400 600 100\n", ""},
    {"grid_with_water", "data/magic.dat",
     {"table", "BRUCITE = PERICLASE + H2O", "--grid", "--P", "1000,2000,3000", "--T", "300:500:100"},
     "BRUCITE = PERICLASE + H2O\n2 0 0 1 0 1 1 0\n-1 8 1 7 1 0\n5\n1000 3000 1000 300 500 100\n", ""},
    {"water_above_10_kbar", "data/magic.dat",
     {"table", "BRUCITE = PERICLASE + H2O", "--isobars", "5000:20000:5000", "--T", "600:800:200", "--title", "ACROSS"},
     "ACROSS\n2 0 0 1 1 1 1 0\n-1 8 1 7 1 0\n1\n5000 20000 5000 600 800 200\n", ""},
    {"liquid_vapour_curve_aqueous", "data/magic-ions.dat",
     {"table", "QUARTZ = SIO2", "--psat", "50"},
     "QUARTZ = SIO2\n1 1 0 0 0 1 1 0\n-1 1557 1 2016\n4\n50\n", ""},
    {"points_by_index", "data/magic.dat",
     {"table", "38 = 40", "--points", "1000,500", "2000,650.5", "--title", "BY INDEX"},
     "BY INDEX\n2 0 0 0 0 1 1 0\n-1 38 1 40\n6\n", "1000 500\n2000 650.5\n-1 0\n"},
    {"gases", "data/magic.dat",
     {"table", "GRAPHITE + OXYGEN = CARBON DIOXIDE + 0 HYDROGEN", "--isobars", "1000", "--T", "400:600:200"},
     "GRAPHITE + OXYGEN = CARBON DIOXIDE + 0 HYDROGEN\n1 0 3 0 0 1 1 0\n-1 43 -1 1302 1 1305 0 1303\n1\n"
     "1000 1000 1 400 600 200\n",
     ""},
};

class CliSameAsDialog : public ::testing::TestWithParam<SameAsDialog> {};

// Each side gets a file system of its own, so the files written by one run cannot stop the other
// from creating its own.
TEST_P(CliSameAsDialog, ReportPlotAndConsole) {
  const SameAsDialog& c = GetParam();
  auto dialogFs = kwtest::withDatabase(c.database);
  dialogFs.files["rxn.dat"] = c.rxn;
  // The start-up answers are typed first: a 1, the report's name and the reaction file's name.
  // Only then can the answers of the case follow.
  const auto dialog = kwtest::runProgram(std::string("1\nreport\nrxn.dat\n") + c.keyboard, dialogFs);
  ASSERT_EQ(dialog.status, 0) << dialog.errors;

  auto fs = kwtest::withDatabase(c.database);
  auto args = c.args;
  // The parameter is const and shared, hence the copy; the output names are fixed here so that the
  // lookups below do not depend on the defaults.
  args.insert(args.end(), {"--report", "mine.report", "--plot", "mine.plt"});
  const auto cli = kwtest::runCli(args, fs);
  ASSERT_EQ(cli.status, 0) << cli.err;
  // Compared even though both runs succeeded, because a warning may be written with status 0 and
  // must read the same in both.
  EXPECT_EQ(cli.err, dialog.errors);
  EXPECT_EQ(fs.contents("mine.report"), dialog.report);
  EXPECT_EQ(fs.contents("mine.plt"), dialog.plot);
  // the console shows the lines of pairs given one by one, not the dialog's echo
  std::string lines;
  // linesOf removed the newlines, so each kept line gets its own back before the comparison. If
  // the dialog prints no line with this prefix, the expected text is empty and the subcommand must
  // print nothing at all.
  for (const auto& l : linesOf(dialog.console))
    if (l.starts_with("P=  ")) lines += l + "\n";
  EXPECT_EQ(cli.out, lines);
  // Two empty plots would pass the comparison above, so this makes sure there was something to
  // compare.
  EXPECT_FALSE(dialog.plot.empty());
}

// The case name becomes part of the test name, so it must be unique within the table and keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Jobs, CliSameAsDialog, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// kwolan teq finds T(EQ) by a bracketing root finder, the dialog by its own
// bisection: the same report and plot file but for the temperatures, which
// lie within the dialog's half a degree.
const SameAsDialog kSearches[] = {
    {"teq", "data/magic.dat",
     {"teq", "BRUCITE = PERICLASE + H2O", "--P", "500:10000:500", "--T", "100:1200"},
     "BRUCITE = PERICLASE + H2O\n2 0 0 1 0 2 1 0\n-1 8 1 7 1 0\n500 10000 500 100 1200 0\n", ""},
    {"teq_echo_and_target", "data/magic.dat",
     {"teq", "KYANITE = SILLIMANITE", "--P", "1000:7000:2000", "--T", "200:1200", "--lnK", "0.25", "--echo"},
     "KYANITE = SILLIMANITE\n2 0 0 0 0 2 1 1\n-1 38 1 40\n1000 7000 2000 200 1200 0.25\n", ""},
    {"teq_single_gas", "data/magic.dat",
     {"teq", "BRUCITE = PERICLASE + STEAM", "--P", "1000:3000:1000", "--T", "300:900", "--pfrac", "0.5"},
     "BRUCITE = PERICLASE + STEAM\n2 0 1 0 0 2 2 0\n-1 8 1 7 1 1301\n0.5\n1000 3000 1000 300 900 0\n", ""},
    {"teq_xco2", "data/magic.dat",
     {"teq", "CALCITE + QUARTZ = WOLLASTONITE + CARBON DIOXIDE + 0 STEAM", "--P", "1000:2000:1000", "--T",
      "400:1000", "--xco2", "0.1:0.9:0.2"},
     "CALCITE + QUARTZ = WOLLASTONITE + CARBON DIOXIDE + 0 STEAM\n3 0 2 0 0 2 3 0\n"
     "-1 1 -1 1557 1 14 1 1305 0 1301\n0.1 0.9 0.2\n1000 2000 1000 400 1000 0\n",
     ""},
};

// A fixture apart from CliSameAsDialog, so that the searches get a comparison with a tolerance
// while the tables keep the exact one. In these cases the last number of the reaction file is the
// lnK target: 0.25 where --lnK 0.25 is given, otherwise 0.
class CliSearchAsDialog : public ::testing::TestWithParam<SameAsDialog> {};

// Walks both plot files in step. Lines of text must be identical, while on lines of values the
// second number must be equal and only the first, the temperature, may differ a little.
TEST_P(CliSearchAsDialog, PlotFileWithinTheDialogsBisection) {
  const SameAsDialog& c = GetParam();
  auto dialogFs = kwtest::withDatabase(c.database);
  dialogFs.files["rxn.dat"] = c.rxn;
  const auto dialog = kwtest::runProgram(std::string("1\nreport\nrxn.dat\n") + c.keyboard, dialogFs);
  ASSERT_EQ(dialog.status, 0) << dialog.errors;
  auto fs = kwtest::withDatabase(c.database);
  auto args = c.args;
  args.insert(args.end(), {"--report", "mine.report", "--plot", "mine.plt"});
  const auto cli = kwtest::runCli(args, fs);
  ASSERT_EQ(cli.status, 0) << cli.err;
  EXPECT_EQ(cli.err, dialog.errors);
  const auto mine = linesOf(fs.contents("mine.plt")), theirs = linesOf(dialog.plot);
  ASSERT_EQ(mine.size(), theirs.size());
  // Equal sizes would also hold for two empty files; this rules that out.
  ASSERT_GT(mine.size(), 2u);
  int values = 0;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    double t1, x1, t2, x2;
    // The dialog's line decides what is expected. If it does not begin with two numbers it counts
    // as text, even if it begins with one, and must match exactly.
    if (std::sscanf(theirs[i].c_str(), "%lf %lf", &t2, &x2) != 2) {
      EXPECT_EQ(mine[i], theirs[i]);
      continue;
    }
    // Has to stop the test on failure, since t1 and x1 are not set unless both numbers were read.
    ASSERT_EQ(std::sscanf(mine[i].c_str(), "%lf %lf", &t1, &x1), 2) << mine[i];
    EXPECT_EQ(x1, x2);
    // Printed temperatures one whole degree apart still pass, with 0.01 of slack for the
    // arithmetic: 650 against 651 is accepted, 650 against 652 is not.
    EXPECT_NEAR(t1, t2, 1.01) << i;
    ++values;
  }
  // Without at least two lines of values the loop could have compared nothing but text.
  EXPECT_GT(values, 1);
  // The digits of the temperatures may differ, so the report is held only to the same number of
  // lines.
  EXPECT_EQ(linesOf(fs.contents("mine.report")).size(), linesOf(dialog.report).size());
}

INSTANTIATE_TEST_SUITE_P(Searches, CliSearchAsDialog, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

// kwolan run on each example: the dialog's files, under the default names.
class CliRunExample : public ::testing::TestWithParam<const char*> {};

// Feeds the same reaction text to both programs; run gets no options, so this also fixes the
// default output names.
TEST_P(CliRunExample, SameAsDialog) {
  const std::string name = GetParam();
  // Only quartz is read with the second database. A new example that needs it has to be added to
  // this condition.
  const std::string db = name == "quartz" ? "data/magic-ions.dat" : "data/magic.dat";
  const std::string rxn = kwtest::readFile(kwtest::sourcePath("examples/" + name + ".rxn"));
  auto dialogFs = kwtest::withDatabase(db);
  dialogFs.files["rxn.dat"] = rxn;
  const auto dialog = kwtest::runProgram("1\nreport\nrxn.dat\n", dialogFs);
  ASSERT_EQ(dialog.status, 0) << dialog.errors;

  auto fs = kwtest::withDatabase(db);
  // Put in a subdirectory so that the check on where the output lands can tell the two places
  // apart.
  fs.files["ex/" + name + ".rxn"] = rxn;
  const auto cli = kwtest::runCli({"run", "ex/" + name + ".rxn"}, fs);
  ASSERT_EQ(cli.status, 0) << cli.err;
  // The report's default name is the reaction file's without directory and extension:
  // ex/kyanite.rxn gives kyanite.report. The plot file is called outplt whatever the example.
  EXPECT_EQ(cli.err, dialog.errors);
  // written in the working directory, not beside the reaction file
  EXPECT_EQ(fs.contents(name + ".report"), dialog.report);
  EXPECT_EQ(fs.contents("outplt"), dialog.plot);
  // The counts are unsigned, so their sum is zero only if neither file exists.
  EXPECT_EQ(fs.files.count("ex/" + name + ".report") + fs.files.count("ex/outplt"), 0u);
  // The dialog's console also holds its start-up questions, which run has no reason to ask, so
  // they are taken out before comparing.
  EXPECT_EQ(cli.out, kwtest::withoutQuestions(dialog.console));
}

// Each name serves twice, as examples/<name>.rxn and as the test's name, so it must be valid as
// both.
INSTANTIATE_TEST_SUITE_P(Examples, CliRunExample, ::testing::Values("kyanite", "brucite", "calcite", "quartz", "demo"),
                         [](const auto& info) { return std::string(info.param); });

// The dialog reads the pairs from the same input as its start-up answers. For run those answers
// are on the command line, so its input begins with the first pair; "-1 0" closes the list in
// both.
TEST(CliRun, PairsOfPathOption6ComeFromStandardInputAndQuietDropsTheConsole) {
  const std::string rxn = "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1 38 1 40\n6\n";
  auto dialogFs = kwtest::withDatabase("data/magic.dat");
  dialogFs.files["rxn.dat"] = rxn;
  const auto dialog = kwtest::runProgram("1\nreport\nrxn.dat\n1000 500\n-1 0\n", dialogFs);
  auto fs = kwtest::withDatabase("data/magic.dat");
  fs.files["k.rxn"] = rxn;
  const auto cli = kwtest::runCli({"run", "k.rxn", "--report", "r", "--plot", "p", "--quiet"}, fs, "1000 500\n-1 0\n");
  ASSERT_EQ(cli.status, 0) << cli.err;
  EXPECT_EQ(fs.contents("r"), dialog.report);
  EXPECT_EQ(fs.contents("p"), dialog.plot);
  // Only the console is silenced; the two files above are still written in full.
  EXPECT_EQ(cli.out, "");
}

// Three failures, each set up so that only one thing is wrong. All end with status 1 and put the
// dialog's message on standard output, not on the error stream.
TEST(CliRun, StartUpFailuresAsInTheDialog) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  fs.files["k.rxn"] = "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1 38 1 40\n1\n1000 1000 1 400 400 1\n";
  // k.report is the name run derives from k.rxn, so the planted file is in the way without any
  // --report option.
  fs.files["k.report"] = "an old report";
  auto cli = kwtest::runCli({"run", "k.rxn"}, fs);
  EXPECT_EQ(cli.status, 1);
  EXPECT_NE(cli.out.find("File OUTPUT exists, or cannot be opened.  Exiting."), std::string::npos);
  // The message is the dialog's, but no file name may be asked for.
  EXPECT_EQ(cli.out.find("FILENAME FOR"), std::string::npos);
  EXPECT_EQ(fs.files["k.report"], "an old report");

  // The default report name would now be missing.report, which is free, so the planted k.report
  // cannot be the cause of this failure.
  cli = kwtest::runCli({"run", "missing.rxn"}, fs);
  EXPECT_EQ(cli.status, 1);
  EXPECT_NE(cli.out.find("Could not open file REXN.  Exiting."), std::string::npos);

  // Built without withDatabase and given only the reaction file. The old report is not carried
  // over, which leaves the database as the one thing that can fail.
  kw::MemoryFileSystem noDatabase;
  noDatabase.files["k.rxn"] = fs.files["k.rxn"];
  cli = kwtest::runCli({"run", "k.rxn"}, noDatabase);
  EXPECT_EQ(cli.status, 1);
  EXPECT_NE(cli.out.find("Could not open file MAGIC.DAT.  Exiting."), std::string::npos);
}

// The pressure step is 0 here, where the start-up test writes 1 for the same single pressure. Such
// an input error gives status 2, whereas a start-up failure gives 1.
TEST(CliRun, InputErrorsOfTheReactionFileAsInTheDialog) {
  const std::string rxn = "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1 38 1 40\n1\n1000 1000 0 400 400 1\n";
  auto dialogFs = kwtest::withDatabase("data/magic.dat");
  dialogFs.files["k.rxn"] = rxn;
  const auto dialog = kwtest::runProgram("1\nreport\nk.rxn\n", dialogFs);
  auto fs = kwtest::withDatabase("data/magic.dat");
  fs.files["k.rxn"] = rxn;
  const auto cli = kwtest::runCli({"run", "k.rxn", "--report", "report"}, fs);
  EXPECT_EQ(cli.status, 2);
  EXPECT_EQ(cli.status, dialog.status);
  EXPECT_EQ(cli.err, dialog.errors);
  // a run that fails leaves no file behind, so that the corrected one can run
  EXPECT_FALSE(fs.exists("report"));
  EXPECT_FALSE(fs.exists("outplt"));
  // The two files are the database and the reaction file that were there before the run.
  EXPECT_EQ(fs.files.size(), 2u);
}

// The runs share one file system on purpose: the first creates the files, the second must be
// refused because of them, the third replaces them with --force, and the last writes elsewhere.
// Their order therefore matters.
TEST(CliTable, DefaultFileNamesAndNeverOverwrite) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  const std::vector<std::string> args{"table", "KYANITE = SILLIMANITE", "--isobars", "1000", "--T", "400"};
  auto cli = kwtest::runCli(args, fs);
  ASSERT_EQ(cli.status, 0) << cli.err;
  EXPECT_NE(fs.contents("kwolan.report").find("KYANITE = SILLIMANITE"), std::string::npos);
  EXPECT_FALSE(fs.contents("outplt").empty());
  // Kept so that the forced run can be shown to write the same report again, with nothing left
  // over or appended.
  const std::string report = fs.contents("kwolan.report");
  cli = kwtest::runCli(args, fs);
  EXPECT_EQ(cli.status, 1);
  EXPECT_EQ(cli.err, "kwolan table: cannot create the report \"kwolan.report\": it exists (--force replaces it)\n");
  auto forced = args;
  forced.push_back("--force");
  cli = kwtest::runCli(forced, fs);
  ASSERT_EQ(cli.status, 0) << cli.err;
  EXPECT_EQ(fs.contents("kwolan.report"), report);

  // Built from args without --force. The run succeeds although outplt from before is still in the
  // working directory, because the default plot file goes beside the report, here to sub/outplt.
  auto args2 = args;
  args2.insert(args2.end(), {"--report", "sub/x.report"});
  cli = kwtest::runCli(args2, fs);
  ASSERT_EQ(cli.status, 0) << cli.err;
  EXPECT_FALSE(fs.contents("sub/outplt").empty());
}

}  // namespace
