// The command line's jobs: what each subcommand accepts and writes beyond the
// dialog's answers (names, series, the fluid species, the database, files,
// T(EQ) to a millionth of a kelvin).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/csv.h"
#include "cli/options.h"
#include "database/build.h"
#include "cli_helper.h"

namespace {

// Runs complete jobs and checks what they produce: CSV rows, files, warnings and exit statuses.
// Most tests call kwtest::runCli with files held in memory and take its CSV apart with the small
// helpers at the top. Where real devices or symbolic links matter, the built program is started
// through the shell in a temporary directory instead. Several tests need no stored numbers,
// because they compare two runs with each other, such as teq against table or teq against the
// diagram. One test drives the CSV writer directly to see how notes are quoted.
std::vector<std::string> csvLines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  // The newline at the end of the text does not add an empty last line, so the size is the header
  // plus the rows.
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Without a comma find returns npos, and substr then gives the whole line.
std::string firstField(const std::string& line) { return line.substr(0, line.find(',')); }
// Counts k from 0: for "1000,500,7" and k = 1 the field starts at 5, the next comma is at 8, and
// the result is "500". The line must have more than k commas or end with field k, since npos + 1
// is 0 and the search would start over at the first field. Quotes are not interpreted, so use it
// only for columns before a quoted note.
std::string field(const std::string& line, int k) {
  std::size_t at = 0;
  for (int i = 0; i < k; ++i) at = line.find(',', at) + 1;
  return line.substr(at, line.find(',', at) - at);
}

TEST(CliSeries, SeriesAreFirstPlusIStepInTheTableItself) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  const auto r = kwtest::runCli({"teq", "CALCITE + QUARTZ = WOLLASTONITE + CO2", "--P", "1000", "--T", "400:1000",
                                 "--xco2", "0.05:0.95:0.05", "--csv", "-"},
                                fs);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = csvLines(r.out);
  ASSERT_EQ(lines.size(), 20u);  // header and 19 fractions, 0.95 among them
  // The third fraction must print as 0.15; the binary sum 0.05 + 0.1 would print as
  // 0.15000000000000002.
  EXPECT_EQ(field(lines[3], 1), "0.15");
  EXPECT_EQ(field(lines[19], 1), "0.95");
  const auto p = kwtest::runCli({"table", "KYANITE = SILLIMANITE", "--isotherms", "500", "--P", "1000:1001:0.1",
                                 "--csv", "-"},
                                fs);
  ASSERT_EQ(p.status, 0) << p.err;
  const auto rows = csvLines(p.out);
  // Ten steps of 0.1 give 11 pressures, and the header makes 12 lines.
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(firstField(rows[2]), "1000.1");
  EXPECT_EQ(firstField(rows[11]), "1001");
  // An uneven list is accepted as it stands: three pressures and the header give the 4 lines.
  const auto list = kwtest::runCli({"table", "KYANITE = SILLIMANITE", "--isotherms", "500", "--P", "1,500,1000",
                                    "--csv", "-"},
                                   fs);
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(csvLines(list.out).size(), 4u);
}

TEST(CliNames, ShortNamesFullNamesAndTheOtherFluidSpecies) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  // CO2 is CARBON DIOXIDE; --xco2 adds the steam of the fluid itself
  const std::vector<std::string> tail{"--P", "1000", "--T", "400:1000", "--xco2", "0.5", "--csv", "-"};
  auto args = std::vector<std::string>{"teq", "CALCITE + QUARTZ = WOLLASTONITE + CO2"};
  args.insert(args.end(), tail.begin(), tail.end());
  const auto a = kwtest::runCli(args, fs);
  // The coefficient 0 names steam as a species of the fluid without letting it take part in the
  // reaction, which is what --xco2 has to add by itself in the first run.
  args[1] = "CALCITE + QUARTZ = WOLLASTONITE + CARBON DIOXIDE + 0 STEAM";
  const auto b = kwtest::runCli(args, fs);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  // The whole output is compared, so the short name CO2 and the added steam may not change a
  // single character of the table.
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.err, "");
}

TEST(CliNames, AGasWithoutPfracOrXco2IsWarnedOfWhatIsComputed) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  const auto r = kwtest::runCli({"teq", "BRUCITE = PERICLASE + STEAM", "--P", "1000", "--T", "100:900", "--csv", "-"}, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  // The warning goes to the error output and leaves the status at 0, so the CSV on standard output
  // stays usable.
  EXPECT_NE(r.err.find("kwolan: warning: STEAM is a gas and neither --pfrac nor --xco2 is given: T(EQ) is where ln K "
                       "with the gas in its standard state"),
            std::string::npos)
      << r.err;
}

TEST(CliDatabase, DatabaseOptionAndTheMissingDatabaseMessage) {
  kw::MemoryFileSystem fs;
  // Stored under another name, so the default search for magic.dat finds nothing and the first run
  // of each command has to fail.
  fs.files["db/other.dat"] = kwtest::readFile(kwtest::sourcePath("data/magic.dat"));
  for (const char* cmd : {"table", "species"}) {
    std::vector<std::string> args{cmd};
    // table needs an equation and a path to get as far as the database, while species is content
    // with a name.
    if (std::string(cmd) == "table") args.insert(args.end(), {"KYANITE = SILLIMANITE", "--isobars", "1000", "--T", "400", "--csv", "-"});
    else args.push_back("KYANITE");
    auto without = kwtest::runCli(args, fs);
    EXPECT_EQ(without.status, 1) << cmd;
    EXPECT_NE(without.err.find("cannot open the database (tried magic.dat: No such file or directory)"), std::string::npos)
        << without.err;
    EXPECT_NE(without.err.find("set KWOLAN_LIB to the directory that holds magic.dat, or give --database FILE"),
              std::string::npos);
    // Only this option is added to the arguments that just failed, so the success can have no
    // other cause.
    args.insert(args.end(), {"--database", "db/other.dat"});
    const auto with = kwtest::runCli(args, fs);
    EXPECT_EQ(with.status, 0) << with.err;
  }
}

TEST(CliFiles, CsvAloneWritesNoReportAndIsNotHeldToThePlotFile) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  // With --csv alone no plot file is written, so the limit that a plot file puts on pressures must
  // not stop a run at 150000 bars.
  const auto r = kwtest::runCli({"table", "KYANITE = SILLIMANITE", "--isobars", "150000", "--T", "400", "--csv", "t.csv"}, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(csvLines(fs.contents("t.csv")).size(), 2u);
  EXPECT_EQ(firstField(csvLines(fs.contents("t.csv"))[1]), "150000");
  EXPECT_FALSE(fs.exists("kwolan.report"));
  EXPECT_FALSE(fs.exists("outplt"));
  // The full list of names catches any extra file, beyond the two default ones checked above.
  EXPECT_EQ(fs.names(), (std::vector<std::string>{"magic.dat", "t.csv"}));
}

TEST(CliFiles, ForceReplacesAndATableOnStdoutWritesNothingElse) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  fs.files["t.csv"] = "old";
  const std::vector<std::string> args{"table", "KYANITE = SILLIMANITE", "--isobars", "1000", "--T", "400", "--csv", "t.csv"};
  auto r = kwtest::runCli(args, fs);
  // Status 1, not 2: the command line is correct, and it is the existing file that stops the run.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kwolan table: cannot create the CSV file \"t.csv\": it exists (--force replaces it)\n");
  auto forced = args;
  forced.push_back("--force");
  r = kwtest::runCli(forced, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  // The header and one row have taken the place of "old"; had the table been appended, the text
  // "old" would join the header and this count alone would not show it.
  EXPECT_EQ(csvLines(fs.contents("t.csv")).size(), 2u);
}

// teq finds T(EQ) where ln K changes sign, to 1e-6 K, and prints it to the
// microkelvin.
TEST(CliTeq, EquilibriumTemperaturesToAMillionthOfAKelvin) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  const auto r = kwtest::runCli({"teq", "KYANITE = SILLIMANITE", "--P", "2000,6000", "--T", "200:1200", "--csv", "-"}, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = csvLines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string T = field(line, 1);
    // The decimal point and six digits make 7 characters: "500.123456" has 10 characters, the
    // point is at 3, and 10 - 3 = 7.
    ASSERT_EQ(T.size() - T.find('.'), 7u) << T;  // six decimals
    const double teq = std::stod(T);
    std::string sides;
    // The probes must lie outside the total error of the printed value: 1e-6 K from the search and
    // up to 0.5e-6 K from rounding to six decimals make 1.5e-6 K, so 2e-6 K is enough. Smaller
    // offsets could put both probes on the same side.
    for (double t : {teq - 2e-6, teq + 2e-6}) {
      // shortest keeps the number exact when it passes through the command line as text.
      const auto at = kwtest::runCli({"table", "KYANITE = SILLIMANITE", "--points", firstField(line) + "," + kw::cli::shortest(t),
                                      "--csv", "-"},
                                     fs);
      sides += std::stod(field(csvLines(at.out)[1], 6)) > 0 ? '+' : '-';
    }
    // Either order is accepted, because the direction of the sign change depends on the reaction;
    // two equal signs would mean that no root lies between the probes.
    EXPECT_TRUE(sides == "-+" || sides == "+-") << line;
  }
}

}  // namespace

namespace {

// The diagram's curve points along lines of constant pressure and teq at the
// same pressures: one equilibrium temperature.
TEST(CliTeq, AgreesWithTheDiagramToATenThousandthOfAKelvin) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  const auto d = kwtest::runCli({"diagram", "--database", kwtest::sourcePath("data/magic.dat"), "--phases",
                                 "KYANITE,SILLIMANITE,ANDALUSITE", "--P", "1:8000", "--csv", "-"},
                                fs);
  // Only the message about missing phase diagrams skips the test; any other failure goes on to the
  // assertion below and is reported.
  if (d.status == 2 && d.err.find("no phase diagrams") != std::string::npos) GTEST_SKIP() << d.err;
  ASSERT_EQ(d.status, 0) << d.err;
  std::string pressures;
  std::vector<double> temperatures;
  for (const auto& line : csvLines(d.out)) {
    // Takes the rows of a single curve, with the pressure in field 3 and the temperature in field
    // 4.
    if (!line.starts_with("curve,1,1,")) continue;
    const std::string T = field(line, 4);
    if (T.find('.') == std::string::npos || temperatures.size() == 5) continue;  // crossings of the grid's isotherms
    // The pressures are joined into one --P list in the order they are found. A list is not
    // sorted, so row i + 1 of the teq table belongs to temperatures[i], row 0 being the header.
    pressures += (pressures.empty() ? "" : ",") + field(line, 3);
    temperatures.push_back(std::stod(T));
  }
  ASSERT_EQ(temperatures.size(), 5u) << d.out;
  const auto t = kwtest::runCli({"teq", "KYANITE = SILLIMANITE", "--P", pressures, "--T", "200:1200", "--csv", "-"}, fs);
  ASSERT_EQ(t.status, 0) << t.err;
  const auto lines = csvLines(t.out);
  ASSERT_EQ(lines.size(), 6u);
  for (std::size_t i = 0; i < temperatures.size(); ++i)
    EXPECT_NEAR(std::stod(field(lines[i + 1], 1)), temperatures[i], 1e-4) << lines[i + 1];
}

}  // namespace

namespace {

// A standard output that cannot be written: status 4, the reason, no file.
TEST(CliFiles, AFullStandardOutputEndsWithStatus4AndTheReason) {
  // On Linux a write to /dev/full fails with "No space left on device", which gives a full output
  // without filling a disk; other systems may not have it.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The process number keeps test programs that run at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("kwolan-full-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The case's arguments are appended to this text, which ends after the quoted program path and a
  // blank. The cd comes first so that files with relative names land in the directory checked
  // later, and KWOLAN_LIB leads to the database from there.
  const std::string env = "cd '" + dir.string() + "' && KWOLAN_LIB='" + kwtest::sourcePath("data") + "' '" KWOLAN_BINARY "' ";
  const struct {
    std::string args;
    const char* says;
  } cases[] = {
      {"run '" + kwtest::sourcePath("examples/kyanite.rxn") + "'", "kwolan: the console (standard output): No space left on device"},
      {"table 'KYANITE = SILLIMANITE' --points 1000,500", "kwolan table: the console (standard output): No space left on device"},
      {"table 'KYANITE = SILLIMANITE' --isobars 1000 --T 400 --csv -",
       "kwolan table: the CSV table on standard output: No space left on device"},
      {"species KYAN", "kwolan species: standard output: No space left on device"},
  };
  for (const auto& c : cases) {
    const int rc = std::system((env + c.args + " > /dev/full 2> err").c_str());
    // std::system returns a wait status, not the exit code, so WEXITSTATUS has to extract it.
    EXPECT_EQ(WEXITSTATUS(rc), 4) << c.args;
    EXPECT_EQ(kwtest::readFile((dir / "err").string()), std::string(c.says) + "\n");
    // The error file belongs to the test and has to go first; after that an empty directory proves
    // that the program left nothing behind.
    std::filesystem::remove(dir / "err");
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << c.args;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The messages of a plot file named by --plot name that file; a refused run
// creates nothing, and --force replaces what exists.
TEST(CliRunFiles, PlotFileMessagesNameTheFileAndForceReplaces) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  fs.files["k.rxn"] = kwtest::readFile(kwtest::sourcePath("examples/kyanite.rxn"));
  fs.files["p.plt"] = "old";
  // No --report is given, so the report takes its name from the reaction file: k.rxn gives
  // k.report.
  const std::vector<std::string> args{"run", "k.rxn", "--plot", "p.plt", "--quiet"};
  auto r = kwtest::runCli(args, fs);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kwolan: cannot create the plot file \"p.plt\": File exists (--force replaces it)\n");
  EXPECT_FALSE(fs.exists("k.report"));
  // Nothing new may remain after the refusal, even though k.report itself was free to be created.
  EXPECT_EQ(fs.names(), (std::vector<std::string>{"k.rxn", "magic.dat", "p.plt"}));
  EXPECT_EQ(fs.files["p.plt"], "old");
  auto forced = args;
  forced.push_back("--force");
  r = kwtest::runCli(forced, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(fs.contents("p.plt").find("KYANITE"), std::string::npos);
  EXPECT_FALSE(fs.contents("k.report").empty());
}

}  // namespace


namespace {

// What the models said at a point joins the CSV's note, quoted when it holds
// a comma.
TEST(CliCsvNotes, ThePointsNotesJoinTheNoteQuoted) {
  const auto cat = kw::db::Catalog::load(kwtest::sourcePath("data/magic.dat"));
  kw::ReactionRequest q;
  // Index numbers with signed coefficients, as parseEquation produces them: negative for the left
  // side and positive for the right.
  q.species = {{38, -1}, {40, 1}};
  const kw::Reaction r = kw::buildReaction(cat, q);
  std::ostringstream out;
  kw::cli::CsvTable csv(r, {}, false, false, out, "t.csv");
  kw::PointOutcome o;
  o.point = kw::StatePoint::at(1000, 500);
  // The first note holds a comma, which forces quotes around the joined field; the second holds
  // quotes, which must then be doubled, so a "b" becomes a ""b"" before the closing quote.
  o.notes = {"the density of water did not converge (T = 773.15 K, P = 1000 bars, density 0.5)", "a \"b\""};
  csv.point(r, o, kw::PathOption::Isobars);
  // The same outcome is used again with another fate: the value columns stay empty, and the text
  // for the fate comes before the note. This text has no comma, so it stays without quotes.
  o.fate = kw::RowFate::NotFinite;
  o.notes = {"two transition boundaries of a mineral have crossed at this pressure"};
  csv.point(r, o, kw::PathOption::Isobars);
  const auto lines = csvLines(out.str());
  // Two points give two lines, so neither the constructor nor point() writes the header.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(",\"the density of water did not converge (T = 773.15 K, P = 1000 bars, density 0.5); "
                                 "a \"\"b\"\"\""))
      << lines[0];
  EXPECT_EQ(lines[1], "1000,500,,,,,,,no finite result at this point; two transition boundaries of a mineral have "
                      "crossed at this pressure");
}

}  // namespace

namespace {

// An output named through a symbolic link replaces the file the link names
// and keeps the link; a device is written in place, never created beside,
// renamed over or refused as existing (as root, a rename would replace
// /dev/null itself: the device is named here only through a link, so that a
// fault replaces the link, not the device).
TEST(CliFiles, LinksAreFollowedAndDevicesWrittenInPlace) {
  namespace fs = std::filesystem;
  const auto dir = fs::temp_directory_path() / ("kwolan-targets-" + std::to_string(::getpid()));
  // Process numbers are used again, so a directory left by an earlier run could hold files that
  // make the program refuse to write.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string env = "cd '" + dir.string() + "' && KWOLAN_LIB='" + kwtest::sourcePath("data") + "' '" KWOLAN_BINARY "' ";
  const std::string table = "table 'KYANITE = SILLIMANITE' --isobars 1000 --T 400 --quiet ";
  ASSERT_EQ(WEXITSTATUS(std::system((env + table + "--csv plain.csv").c_str())), 0);
  // The table written to an ordinary file is the reference for what must arrive through the link.
  const std::string csv = kwtest::readFile((dir / "plain.csv").string());

  // The temporary stream is destroyed at the end of the statement, so the file is closed and
  // complete before the program starts.
  std::ofstream(dir / "real.csv") << "old\n";
  fs::create_symlink("real.csv", dir / "link.csv");
  // Without --force the existing file behind the link counts as existing, and its old contents
  // must survive the refusal.
  EXPECT_EQ(WEXITSTATUS(std::system((env + table + "--csv link.csv 2> err").c_str())), 1);
  EXPECT_EQ(kwtest::readFile((dir / "real.csv").string()), "old\n");
  EXPECT_EQ(WEXITSTATUS(std::system((env + table + "--csv link.csv --force").c_str())), 0);
  // A rename over link.csv would leave the right contents under that name but destroy the link and
  // leave real.csv old, so both are checked.
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_EQ(kwtest::readFile((dir / "real.csv").string()), csv);

  fs::create_symlink("/dev/null", dir / "null.csv");
  fs::create_symlink("/dev/null", dir / "null.plt");
  // Both rounds must succeed: a device is there to be written to and needs no --force, unlike the
  // ordinary file above.
  for (const char* force : {"", " --force"}) {
    for (const char* option : {"--csv null.csv", "--report null.csv"}) {
      const std::string cmd = env + table + option + force;
      EXPECT_EQ(WEXITSTATUS(std::system((cmd + " 2> err").c_str())), 0) << cmd << kwtest::readFile((dir / "err").string());
    }
  }
  EXPECT_TRUE(fs::is_symlink(dir / "null.csv"));
  // A file with .kwolan-part in its name would show that output had been started beside the target
  // and not cleared away.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".kwolan-part"), std::string::npos) << e.path();
  // The report and the plot go through different links to the same device, and the run must still
  // end with status 0.
  EXPECT_EQ(WEXITSTATUS(std::system((env + "run '" + kwtest::sourcePath("examples/kyanite.rxn") +
                                     "' --quiet --report null.csv --plot null.plt 2> err").c_str())),
            0)
      << kwtest::readFile((dir / "err").string());
  EXPECT_TRUE(fs::is_symlink(dir / "null.csv"));
  EXPECT_TRUE(fs::is_symlink(dir / "null.plt"));
  fs::remove_all(dir);
}

}  // namespace
