// kwolan pt: its outputs and the one-line errors of input it cannot fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include <stdlib.h>

#include "cli_helper.h"

namespace {

// Runs the kwolan command line inside the test process and checks exit status, printed text and
// written files. Arguments go to kw::cli::main with string streams in place of the console and a
// file system chosen by the caller, so a test can read back what a command wrote. The later tests
// compare sub-commands with one another: teq, table and diagram must give the numbers that pt
// gives for the same activities. They pick CSV values by column position through fields, so a
// change in column order breaks them.
kwtest::CliResult runPt(const std::vector<std::string>& args, kw::MemoryFileSystem& fs) {
  std::istringstream in;
  std::ostringstream out, err;
  kw::RunOptions options;
  options.libraryDirs = {KWOLAN_SOURCE_DIR "/data"};
  kw::cli::Context ctx{in, out, err, fs, options};
  kwtest::CliResult r;
  r.status = kw::cli::main(args, ctx);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(ThermobarometryCli, BadInputGetsOneLineNamingIt) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The fifth case has four end-members and a single balanced reaction, too few for both P and T.
  // In the sixth, T is given and H2O is the sole hydrogen-bearing end-member, so no reaction can
  // contain it and its activity stays undetermined.
  const std::vector<Case> cases = {
      {{"--activity", "gr=0.1,kyx=1,q=1"}, "end-member \"kyx\" is not in dataset hp62"},
      {{"--activity", "gr=1.2,an=0.4,ky=1,q=1"}, "the activity of gr (1.2) is outside (0, 1]"},
      {{"--activity", "gr=0,an=0.4,ky=1,q=1"}, "the activity of gr (0) is outside (0, 1]"},
      {{"--activity", "gr=0.1,q=1"}, "give no reaction"},
      {{"--activity", "gr=0.05,an=0.4,ky=1,q=1"}, "the fit is singular: 1 independent reaction for 2 unknowns (P, T)"},
      {{"--activity", "gr=0.05,an=0.4,ky=1,q=1,alm=0.6,ru=1,ilm=0.9,H2O=1", "--T", "650", "--fit-activity", "H2O"},
       "the fit is singular: the reactions do not determine P, ln a(H2O)"},
      {{"--activity", "gr=0.05", "--dataset", "hp99"}, "hp99"},
  };
  for (const auto& c : cases) {
    kw::MemoryFileSystem fs;
    std::vector<std::string> args{"pt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const kwtest::CliResult r = runPt(args, fs);
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Counting newlines pins the message to a single line, ended by its newline; a usage text or a
    // second message after it would fail here.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace

namespace {

// GASP and GRAIL at 650 C: the CSV's estimate row, and the figure.
TEST(ThermobarometryCli, CsvAndFigure) {
  const std::vector<std::string> gasp{"pt", "--activity", "alm=0.42,gr=0.01,an=0.4,ky=1,q=1,ru=1,ilm=0.9"};
  kw::MemoryFileSystem fs;
  std::vector<std::string> args = gasp;
  args.insert(args.end(), {"--csv", "pt.csv"});
  const kwtest::CliResult r = runPt(args, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string csv = fs.contents("pt.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "row,name,dataset,P_bar,sd_P_bar,T_C,sd_T_K,corr_PT,sigma_fit,sigma_fit_limit_95,dof,chi_square,passes,"
            "activity,ln_a,sd_ln_a,affinity_J,sd_affinity_J,contribution,note");
  // The header, the estimate row, seven rows for the seven end-members, two for the independent
  // reactions, and seven more, again one per end-member: 18 lines.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 1 + 7 + 2 + 7);
  EXPECT_NE(r.out.find("independent reactions (2)"), std::string::npos) << r.out;
  // The figure: a new file; an existing one only with --force.
  const std::string dir = ::testing::TempDir() + "kwolan-pt-figure-test";
  // A figure left over from an aborted run would make the first pass, which has no --force, refuse
  // to write.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The figure goes to the real disk, not to the memory file system, because its size and the
  // directory's contents are read through std::filesystem below.
  const auto host = kw::hostFileSystem();
  auto& hostFs = *host;
  for (const char* force : {"", "--force"}) {
    args = gasp;
    args.insert(args.end(), {"-o", dir + "/pt.png", "--quiet"});
    if (*force) args.push_back(force);
    std::istringstream in;
    std::ostringstream out, err;
    kw::RunOptions options;
    options.libraryDirs = {KWOLAN_SOURCE_DIR "/data"};
    kw::cli::Context ctx{in, out, err, hostFs, options};
    const int status = kw::cli::main(args, ctx);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_GT(std::filesystem::file_size(dir + "/pt.png"), 1000u);
    // In the pass without the flag the same arguments run twice: the first run has just made
    // pt.png, so the second must refuse it. The next pass then finds the file in place and has to
    // replace it.
    if (!*force) {
      std::ostringstream out2, err2;
      kw::cli::Context again{in, out2, err2, hostFs, options};
      EXPECT_NE(kw::cli::main(args, again), 0);
      EXPECT_NE(err2.str().find("exists already"), std::string::npos) << err2.str();
    }
  }
  // The distance between the two iterators is the number of directory entries. One entry means
  // that pt.png stands alone after two successful writes and one refused one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left";
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Splits at each comma and knows no quoting, so a quoted comma would shift the later columns.
// Empty fields in the middle are kept and hold their position; an empty field after a final comma
// is dropped.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string f;
  while (std::getline(s, f, ',')) out.push_back(f);
  return out;
}

// Trailing newlines are skipped first. For "a\nbc\n" end is 3 and the newline before it is at 1,
// which gives two characters from position 2. With no earlier newline rfind returns npos, and the
// unsigned wrap-around makes the start 0 and the length end + 1.
std::string lastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

// The activities on kwolan teq and table: T(EQ) where ln K = ln Q, as kwolan
// pt finds it at that pressure; dG + RT ln Q in the table, ln K as it is.
TEST(ThermobarometryCli, ActivitiesOnTeqAndTable) {
  kw::MemoryFileSystem fs;
  const std::string gasp = "gr + 2 ky + q = 3 an", activities = "gr=0.01,an=0.4";
  const auto teq = runPt({"teq", "--dataset", "hp62", gasp, "--P", "6000", "--T", "300:1200", "--activity", activities,
                          "--csv", "-"},
                         fs);
  ASSERT_EQ(teq.status, 0) << teq.err;
  const auto pt = runPt({"pt", "--activity", activities + ",ky=1,q=1", "--P", "6000", "--csv", "-"}, fs);
  ASSERT_EQ(pt.status, 0) << pt.err;
  // Everything after the header is kept, not the one row, yet the leading fields are still those
  // of the estimate row, since the split starts at its beginning. Field 5 is T_C.
  const std::string estimate = pt.out.substr(pt.out.find('\n') + 1);
  EXPECT_NEAR(std::stod(fields(lastLine(teq.out))[1]), std::stod(fields(estimate)[5]), 1e-4);

  // ky and q have activity 1 and add nothing to ln Q. Here ln Q is about 1.856 and RT about 7260 J
  // at 873.15 K, so the two dG values should differ by about 13476 J.
  const double T = 600, lnQ = 3 * std::log(0.4) - std::log(0.01);
  std::vector<std::vector<std::string>> rows;
  // The first round gives the row without activities, rows[0], which serves as the baseline for
  // the second.
  for (const std::string& a : {std::string(), activities}) {
    std::vector<std::string> args{"table", "--dataset", "hp62", gasp, "--isobars", "6000", "--T", "600", "--csv", "-"};
    if (!a.empty()) args.insert(args.end(), {"--activity", a});
    const auto r = runPt(args, fs);
    ASSERT_EQ(r.status, 0) << r.err;
    rows.push_back(fields(lastLine(r.out)));
  }
  EXPECT_NEAR(std::stod(rows[1][5]) - std::stod(rows[0][5]), 8.31446261815324 * (T + static_cast<double>(273.15f)) * lnQ, 1e-6);  // TK as the tables make it
  // Compared as text: activities enter Q, not K, so even the printed digits must agree.
  EXPECT_EQ(rows[1][6], rows[0][6]);
  const auto bad = runPt({"teq", "--dataset", "hp62", gasp, "--P", "6000", "--T", "300:1200", "--activity", "sill=0.5"}, fs);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("an activity is given for sill, which is not in the reaction"), std::string::npos) << bad.err;
}

}  // namespace

namespace {

// The diagram of an assemblage at its activities: its curves cross where
// kwolan pt puts the estimate (two reactions, as many as unknowns).
TEST(ThermobarometryCli, DiagramAtTheActivitiesCrossesAtTheEstimate) {
  kw::MemoryFileSystem fs;
  // kwolan-diagram, a process of its own, finds the datasets by KWOLAN_LIB
  ::setenv("KWOLAN_LIB", KWOLAN_SOURCE_DIR "/data", 1);
  const auto diagram = runPt({"diagram", "--dataset", "hp62", "--phases", "gr,an,ky,q,alm,ru,ilm", "--activity",
                              "gr=0.01,an=0.4,alm=0.42,ilm=0.9", "--P", "1000:16000", "--T", "300:900", "--csv", "-"},
                             fs);
  // The skip needs both the status and this message; other failures of the command go on to the
  // assertion and fail the test.
  if (diagram.status == 2 && diagram.err.find("no phase diagrams") != std::string::npos) GTEST_SKIP() << diagram.err;
  ASSERT_EQ(diagram.status, 0) << diagram.err;
  // The leading newline makes the match start a row, so the word inside another field is not
  // taken. The row then runs from at + 1 to the next newline.
  const std::size_t at = diagram.out.find("\ninvariant,");
  ASSERT_NE(at, std::string::npos) << diagram.out;
  const auto point = fields(diagram.out.substr(at + 1, diagram.out.find('\n', at + 1) - at - 1));
  const auto pt = runPt({"pt", "--activity", "gr=0.01,an=0.4,ky=1,q=1,alm=0.42,ru=1,ilm=0.9", "--csv", "-"}, fs);
  ASSERT_EQ(pt.status, 0) << pt.err;
  const auto estimate = fields(pt.out.substr(pt.out.find('\n') + 1));
  // Both rows hold P in field 3, but T is field 4 of the invariant row and field 5 of the
  // estimate, where sd_P_bar stands between them.
  EXPECT_NEAR(std::stod(point[3]), std::stod(estimate[3]), 1e-3);
  EXPECT_NEAR(std::stod(point[4]), std::stod(estimate[5]), 1e-4);
  const auto bad = runPt({"diagram", "--phases", "KYANITE,SILLIMANITE", "--activity", "ANDALUSITE=0.5"}, fs);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--activity: ANDALUSITE is not among the phases"), std::string::npos) << bad.err;
}

}  // namespace
