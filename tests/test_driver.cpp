// The whole program run in-process: start-up, the dialog, the reaction loop,
// the loader and its echo, and the errors in the input.
#include <gtest/gtest.h>

#include "run_helper.h"

using kwtest::runFile;
using kwtest::runProgram;

namespace {

// Runs the program from its first question to its last line over a MemoryFileSystem and compares
// the console, report, plot, error text and status that come back. runProgram takes the typed
// answers and the files, while runFile takes the text of a reaction file and of a database, mostly
// the small one returned here. The input strings must hold their records in the order the program
// reads them: a title, the counts, coefficients with index numbers, then the choice and ranges of
// the table. Start-up failures end with status 1, errors in the input with status 2.
std::string smallDb() { return kwtest::readFile(kwtest::sourcePath("tests/data/small.dat")); }

// A reaction file record: title padded to 80 columns.
std::string title(const std::string& t) { return t + "\n"; }

}  // namespace

TEST(Startup, StopFirstLeavesBothFilesCreatedAndEmpty) {
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = smallDb();
  // The three lines answer the questions in turn: data from the keyboard, the name of the report,
  // and a title that ends the run.
  auto r = runProgram("2\nreport\nSTOP\n", fs);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.report, "");
  EXPECT_EQ(r.plot, "");
  // An empty string would also be read from a file that does not exist, so only opening the files
  // shows that they were created.
  EXPECT_NE(fs.openExisting("report"), nullptr);
  EXPECT_NE(fs.openExisting("outplt"), nullptr);
  // the banner, the questions, the end of the run
  EXPECT_EQ(r.console,
            "\r\n\r\n         PROGRAM KWOLAN 2\r\n         CALCULATES THERMODYNAMIC PROPERTIES OF REACTIONS\r\n"
            "         FOR MINERALS, IONS, GASES AND WATER\r\n\r\n\r\n\r\n"
            "IS THE DATA FROM: 1) A FILE  2) KEYBOARD  ?    \r\n"
            "FILENAME FOR OUTPUT??   \r\n"
            "TITLE=????   IF TITLE='STOP', ROUTINE EXITS\r\n\r\n"
            "Stop - Program terminated.\r\n");
}

TEST(Startup, FailuresHaveTheirExactLines) {
  struct Case {
    const char* what;
    bool reportExists, plotExists, withRxn, withDb;
    const char* line;
  } cases[] = {
      {"report exists", true, false, true, true, "File OUTPUT exists, or cannot be opened.  Exiting."},
      {"outplt exists", false, true, true, true, "File OUTPLT exists, or cannot be opened.  Exiting."},
      {"no reaction file", false, false, false, true, "Could not open file REXN.  Exiting."},
      {"no database", false, false, true, false, "Could not open file MAGIC.DAT.  Exiting."},
  };
  // Each case has a single fault and the others stay in order, so the line found belongs to that
  // fault. The typed answers are the same throughout.
  for (const auto& c : cases) {
    kw::MemoryFileSystem fs;
    if (c.reportExists) fs.files["report"] = "old";
    if (c.plotExists) fs.files["outplt"] = "old";
    if (c.withRxn) fs.files["rxn.dat"] = "STOP\n";
    if (c.withDb) fs.files["magic.dat"] = smallDb();
    auto r = runProgram("1\nreport\nrxn.dat\n", fs);
    EXPECT_EQ(r.status, 1) << c.what;
    // The line ends on both sides belong to the search, so the message must be a whole line. It
    // says OUTPUT even though the file is called "report".
    EXPECT_NE(r.console.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos) << c.what;
    if (c.reportExists) {
      EXPECT_EQ(fs.files["report"], "old");  // never overwritten
    }
  }
}

TEST(Startup, SecondRunInTheSameDirectoryRefuses) {
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = smallDb();
  // The first run leaves its report and plot file in fs, and that alone makes the second one fail.
  EXPECT_EQ(runProgram("2\nreport\nSTOP\n", fs).status, 0);
  auto r = runProgram("2\nreport\nSTOP\n", fs);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("File OUTPUT exists, or cannot be opened.  Exiting."), std::string::npos);
}

TEST(Startup, DataSourceAskedAgainAndLibraryDirectoryUsed) {
  kw::MemoryFileSystem fs;
  fs.files["/lib/kwolan/magic.dat"] = smallDb();
  // The 3 is turned down and the question is put again, which takes the 2. The program is called
  // directly here because the test sets libraryDirs itself.
  std::istringstream kb("3\n2\nreport\nSTOP\n");
  std::ostringstream con, err;
  kw::RunOptions o;
  // There is no magic.dat in the working directory, and the first library directory does not have
  // it either, so the search must go on to the second.
  o.libraryDirs = {"/nowhere", "/lib/kwolan"};
  EXPECT_EQ(kw::runKwolan(kb, con, err, fs, o), 0);
  EXPECT_NE(con.str().find("PLEASE ANSWER 1 OR 2."), std::string::npos);
}

TEST(Startup, EndOfReactionFileAtATitleEndsTheRunNormally) {
  // The file ends where a title is expected, which counts as STOP and not as an error.
  auto r = runFile("", smallDb());
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("Stop - Program terminated."), std::string::npos);
}

TEST(Loader, ParticipantsInDatabaseOrderWhateverTheOrderTyped) {
  // gas, ion, mineral, transition mineral typed in that order; DEBUG so that
  // the run also shows its trace
  const std::string rxn = title("ORDER TEST") + "2 1 1 0 0 1 1 0\n1.0 1305 -1.0 2003 2.0 38 -1.0 1557\n1\n1 1 1 25 25 1\n";
  auto r = runFile(rxn, smallDb());
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto& c = r.console;
  // The newline before each index ties the match to the start of a line.
  const auto m = c.find("\n  38 KYANITE"), a = c.find("\n2003 NA+"), g = c.find("\n1305 CARBON"),
             t = c.find("\n1557 QUARTZ");
  // A missing name gives npos, the largest value there is, and could pass a "less than" check
  // below, so each one must be found first.
  ASSERT_NE(m, std::string::npos);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(g, std::string::npos);
  ASSERT_NE(t, std::string::npos);
  // The expected order is 38, 2003, 1305, 1557. It is neither the order typed, 1305, 2003, 38,
  // 1557, nor that of rising index numbers, because the mineral with transitions comes last.
  EXPECT_LT(m, a);
  EXPECT_LT(a, g);
  EXPECT_LT(g, t);
}

TEST(Loader, EchoGolden) {
  // a mineral, an aqueous species, a gas and a transition mineral, given in
  // the order gas, ion, mineral, transition mineral
  const std::string rxn = title("ECHO OF A GAS, AN ION, A MINERAL AND A MINERAL WITH THREE TRANSITIONS") +
                          "2 1 1 0 0 1 1 0\n-1.0 1302 1.0 2009, -2.0 1\n 3.0 1525\n1\n1 1 1 25 25 1\n";
  // The participants are spread over several lines, one of them with a comma, so this also covers
  // how freely the numbers may be laid out.
  auto r = runFile(rxn, smallDb());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(kwtest::matchesGolden(r.console, "echo.console"));
}

TEST(Loader, IndexNotFoundStopsWithItsNumber) {
  const std::string rxn = title("MISSING") + "2 0 0 0 0 1 1 0\n1.0 38 -1.0 999\n1\n1 1 1 25 25 1\n";
  auto r = runFile(rxn, smallDb());
  EXPECT_EQ(r.status, 2);
  // Only the missing index is listed; 38 is in the database and does not appear.
  EXPECT_NE(r.errors.find("index number(s) 999 not found"), std::string::npos) << r.errors;
}

TEST(Loader, CountsBeyondCapacityAreRefused) {
  // The limit is 10, so 11 is the first count refused. The input ends after that line: the refusal
  // must come before any participant is read.
  auto r = runFile(title("TOO MANY") + "11 0 0 0 0 1 1 0\n", smallDb());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("rxn.dat, line 2: the number of minerals must be 0 to 10, not 11"), std::string::npos)
      << r.errors;
}

TEST(Loader, SameIndexTwiceGivesTwoParticipants) {
  const std::string rxn = title("TWICE") + "2 0 0 0 0 1 1 0\n1.0 38 -1.0 38\n1\n1 1 1 25 25 1\n";
  // The coefficients 1 and -1 would cancel if equal indexes were merged; both rows must appear in
  // the report.
  auto r = runFile(rxn, smallDb());
  ASSERT_EQ(r.status, 0) << r.errors;
  // kyanite = kyanite: every property change is zero
  EXPECT_NE(r.report.find("\n KYANITE           1.000     -616897."), std::string::npos);
  EXPECT_NE(r.report.find("\n KYANITE          -1.000     -616897."), std::string::npos);
  EXPECT_NE(r.plot.find("\n     1.0   25.0   .0000E+00   .0000E+00   .0000E+00   .0000E+00   .0000E+00   .0000E+00\r\n"),
            std::string::npos)
      << r.plot;
}

TEST(Errors, MalformedNumberInDatabaseNamesFileLineAndField) {
  std::string db = smallDb();
  const auto at = db.find("-269880.0");
  // The replacement has the same nine characters as the number, so the later fields keep their
  // columns and the only fault is the letter.
  db.replace(at, 9, "-26x880.0");
  const std::string rxn = title("FIRST") + "1 0 0 0 0 1 1 0\n1.0 38\n1\n1 1 1 25 25 1\n";
  auto r = runFile(rxn, db);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("magic.dat, line 7"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("columns 6-20"), std::string::npos) << r.errors;
}

TEST(Errors, MalformedNumberInReactionFileKeepsTheReportWritten) {
  const std::string rxn = title("FIRST") + "2 0 0 0 0 1 1 0\n1.0 38 -1.0 40\n1\n1 1 1 25 25 1\n" +
                          title("SECOND") + "2 0 0 0 0 1 1 O\n";
  auto r = runFile(rxn, smallDb());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("rxn.dat, line 7, column 15"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("IECHO"), std::string::npos) << r.errors;
  // the first reaction's tables, rows and plot lines are all there
  EXPECT_NE(r.report.find("KYANITE"), std::string::npos);
  EXPECT_NE(r.plot.find("\n     1.0   25.0"), std::string::npos);
  // and the separator of the second reaction was written before its title
  EXPECT_NE(r.report.find(std::string(130, '*')), std::string::npos);
}

TEST(Errors, NotANumberIsRefused) {
  // "nan" and "inf" are accepted by the usual C conversions and 1e999 overflows a double, so a
  // successful conversion alone is not enough; the value must be finite.
  for (const char* bad : {"nan", "inf", "1e999"}) {
    const std::string rxn = title("X") + "2 0 0 0 0 1 1 0\n1.0 38 -1.0 40\n1\n" + bad + " 1 1 25 25 1\n";
    auto r = runFile(rxn, smallDb());
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.errors.find("PMIN"), std::string::npos) << bad << ": " << r.errors;
  }
}

TEST(Dialog, KeyboardReactionPromptsAndSeparator) {
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = smallDb();
  // two keyboard reactions: kyanite = sillimanite at one isobar point each
  const std::string one = "KY = SIL\n2,0,0\n0\n1\n-1 38\n1 40\n1\n1000 1000 1 500 500 1\n";
  // Both reactions are typed in full, title included, because after each one the dialog starts
  // again at the title.
  auto r = runProgram("2\nreport\n" + one + one + "STOP\n", fs);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.console.find("ENTER COEFFICIENT AND INDEX # FOR PHASE   1\r\n"), std::string::npos);
  EXPECT_NE(r.console.find("ENTER COEFFICIENT AND INDEX # FOR PHASE   2\r\n"), std::string::npos);
  // no P>10 kb question without liquid water, no T(EQ) questions for tables
  EXPECT_EQ(r.console.find("P>10 KB"), std::string::npos);
  EXPECT_EQ(r.console.find("TEMPERATURE SEARCH ECHO"), std::string::npos);
  // a separator before every title after the first (the STOP title too),
  // none before the first reaction
  const std::string stars(130, '*');
  const auto first = r.report.find(stars);
  ASSERT_NE(first, std::string::npos);
  EXPECT_GT(first, r.report.find("KY = SIL"));
  const auto second = r.report.find(stars, first + 1);
  ASSERT_NE(second, std::string::npos);
  // Three titles, the last being STOP, give two separators and no third.
  EXPECT_EQ(r.report.find(stars, second + 1), std::string::npos);
  // The piece starts 4 characters before the stars and is 140 long: two line ends, 130 stars and
  // three line ends, 4 + 130 + 6.
  EXPECT_EQ(r.report.substr(first - 4, 130 + 10), "\r\n\r\n" + stars + "\r\n\r\n\r\n");
}

TEST(Dialog, DebugTraceStartsWithItsTitle) {
  const std::string rxn = title("FIRST") + "2 0 0 0 0 1 1 0\n1.0 38 -1.0 40\n1\n1 1 1 25 25 1\n" +
                          title("DEBUG    RUN") + "2 0 0 0 0 1 1 0\n1.0 38 -1.0 40\n1\n1 1 1 25 25 1\n" +
                          title("THIRD") + "2 0 0 0 0 1 1 0\n1.0 38 -1.0 40\n1\n1 1 1 25 25 1\n";
  auto r = runFile(rxn, smallDb());
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto debugTitle = r.report.find("DEBUG    RUN");
  // The trace goes to the console, not to the report. The later search for SUMREF starts at
  // "THIRD", since the trace of the second reaction would satisfy a search from the beginning.
  const auto firstTrace = r.console.find("\nENTERING ");
  ASSERT_NE(firstTrace, std::string::npos);
  EXPECT_GT(firstTrace, r.console.find("FIRST"));
  EXPECT_NE(debugTitle, std::string::npos);
  // the trace goes on for the third reaction
  EXPECT_NE(r.console.find("\nENTERING SUMREF", r.console.find("THIRD")), std::string::npos);
  EXPECT_NE(r.console.find("\n     EXITING PTGET P,T= "), std::string::npos);
}

TEST(Dialog, StoppingIsAnOrdinaryTitle) {
  const std::string rxn = title("STOPPING") + "2 0 0 0 0 1 1 0\n1.0 38 -1.0 40\n1\n1 1 1 25 25 1\n";
  auto r = runFile(rxn, smallDb());
  ASSERT_EQ(r.status, 0) << r.errors;
  // If a title merely beginning with STOP ended the run, the status would still be 0, so the title
  // in the report is what tells the two apart.
  EXPECT_NE(r.report.find("STOPPING"), std::string::npos);
}
