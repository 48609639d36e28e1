// kwolan diagram's files: never one replaced without --force nor written
// twice, every failed write told with its reason, the window bounded, the
// figure the same from run to run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "diagram/diagram_main.h"

namespace kw::diagram {
namespace {

namespace fs = std::filesystem;

// Exercises what the command does with its output files and streams: replacement, refused options,
// failed writes and repeatable PDFs. Most tests use the DiagramFiles fixture, which gives each a
// fresh directory, and pass their options to run, which surrounds them with the phases and the
// database. They then compare the exit status, the exact error line and what is left on disk. The
// last test stands apart and replays stored inputs through the fuzz target's check.
const std::string kDatabase = KWOLAN_SOURCE_DIR "/data/magic.dat";
const std::vector<std::string> kAl2SiO5 = {"--phases", "KYANITE,ANDALUSITE,SILLIMANITE"};

struct Outcome {
  int status;
  std::string out, err;
};

// When the caller passes a stream, the command writes there and the returned out stays empty; err
// is captured either way.
Outcome run(std::vector<std::string> args, std::ostream* out = nullptr) {
  args.insert(args.begin(), kAl2SiO5.begin(), kAl2SiO5.end());
  args.push_back("--database");
  args.push_back(kDatabase);
  std::ostringstream text, err;
  const int status = main(args, out ? *out : text, err);
  return {status, text.str(), err.str()};
}

// Gives an empty string for a file that cannot be opened, so comparing two results does not prove
// that either file exists.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The directory name joins the test's name and the process id, so tests running at the same time
// in separate processes do not share files.
class DiagramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kwolan-diagram-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    // Process ids are reused, so a directory left by an earlier, interrupted run may still be
    // there.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  // Lists the entries whose names begin with a dot; tests expect none after a replacement or a
  // failed write.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().front() == '.') hidden.push_back(e.path().string());
    return hidden;
  }
  fs::path dir_;
};

TEST_F(DiagramFiles, ExistingFilesAreKeptWithoutForce) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // command runs.
  for (const char* name : {"x.svg", "x.csv"}) std::ofstream(at(name)) << "kept";
  // The third case passes --force and is still refused: the option covers existing outputs, not
  // the database being read.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-o", at("x.svg")}, at("x.svg") + ": File exists (--force replaces it)"},
      {{"--csv", at("x.csv")}, at("x.csv") + ": File exists (--force replaces it)"},
      {{"--csv", kDatabase, "--force"}, kDatabase + ": this is the database the diagram reads"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    // Status 1 marks a refusal over a file, in contrast to status 2 for unusable options in the
    // next test.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "kwolan diagram: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(readFile(at("x.svg")), "kept");
  EXPECT_EQ(readFile(at("x.csv")), "kept");
  const Outcome forced = run({"-o", at("x.svg"), "--csv", at("x.csv"), "--force"});
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_NE(readFile(at("x.svg")).find("</svg>"), std::string::npos);
  EXPECT_EQ(readFile(at("x.csv")).rfind("record,number,reaction", 0), 0u);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DiagramFiles, OutOfBoundsOptionsAndOneFileForTwoOutputsAreRefused) {
  // The last case spells one path with an extra "." component, so the two names must be compared
  // as paths and not as strings. Neither file exists at that point, and the message repeats the
  // spelling given to -o.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--P", "1:1e300"}, "--P: pressures must lie above 0 and at most 99999.9 bar"},
      {{"--P", "0:1000"}, "--P: pressures must lie above 0 and at most 99999.9 bar"},
      {{"--P", "-100:1000"}, "--P: pressures must lie above 0 and at most 99999.9 bar"},
      {{"--T", "200:100000"}, "--T: temperatures must lie above -273.15 and at most 9999.9 C"},
      {{"--T", "-300:100"}, "--T: temperatures must lie above -273.15 and at most 9999.9 C"},
      {{"--xco2", "0.5"}, "--xco2: no phase is H2O or CO2, so there is no fluid for the CO2 fraction"},
      {{"--csv", at("x.svg"), "-o", at("x.svg")}, "-o and --csv name the same file, " + at("x.svg")},
      {{"--csv", at("x.svg"), "-o", (dir_ / "." / "x.svg").string()},
       "-o and --csv name the same file, " + (dir_ / "." / "x.svg").string()},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, "kwolan diagram: " + c.message + "\n");
  }
  // Refusals must come before any output is opened, otherwise a file would remain here.
  EXPECT_TRUE(fs::is_empty(dir_));
  // The upper limits themselves are accepted: 99999.9 bar and 9999.9 C.
  EXPECT_EQ(run({"--P", "1:99999.9", "--T", "200:9999.9"}).status, 0);
}

// A stream whose every write fails, as on a full disk.
class FullBuffer : public std::streambuf {
 protected:
  // No buffer is ever set up, so each character written arrives here. Returning eof makes the
  // stream go bad, and errno supplies the reason that the command's message quotes.
  int_type overflow(int_type) override {
    errno = ENOSPC;
    return traits_type::eof();
  }
};

TEST_F(DiagramFiles, FailedWritesAreToldWithTheReason) {
  // Linux fails every write to /dev/full with ENOSPC. The links give the device names with the
  // expected endings, and the runs succeed in opening them without --force although the names
  // exist.
  fs::create_symlink("/dev/full", at("full.svg"));
  fs::create_symlink("/dev/full", at("full.csv"));
  const Outcome figure = run({"-o", at("full.svg")});
  EXPECT_EQ(figure.status, 4);
  EXPECT_EQ(figure.err, "kwolan diagram: " + at("full.svg") + ": No space left on device\n");
  EXPECT_EQ(figure.out, "");  // no "figure: ..." line
  const Outcome csv = run({"--csv", at("full.csv")});
  EXPECT_EQ(csv.status, 4);
  EXPECT_EQ(csv.err, "kwolan diagram: " + at("full.csv") + ": No space left on device\n");

  FullBuffer full;
  std::ostream out(&full);
  // The empty list sends the summary to the failing stream, and "--csv -" sends the table.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--csv", "-"}}) {
    // The previous failure leaves the stream's error state set; without clearing it the second run
    // would never reach overflow, which sets errno.
    out.clear();
    const Outcome r = run(args, &out);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "kwolan diagram: the standard output: No space left on device\n");
  }
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DiagramFiles, PdfFiguresAreTheSameFromRunToRun) {
  const Outcome plain = run({"-o", at("plain.pdf")});
  // Only this particular failure skips the test; any other nonzero status fails the assertion
  // below.
  if (plain.status == 1 && plain.err.find("is not installed") != std::string::npos)
    GTEST_SKIP() << "the cairo devices of PLplot are not installed";
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Expects SOURCE_DATE_EPOCH to be unset when the test starts, since a set value puts a creation
  // date into the file.
  EXPECT_EQ(readFile(at("plain.pdf")).find("/CreationDate"), std::string::npos);
  ::setenv("SOURCE_DATE_EPOCH", "0", 1);
  run({"-o", at("a.pdf")});
  run({"-o", at("b.pdf")});
  ::unsetenv("SOURCE_DATE_EPOCH");
  const std::string a = readFile(at("a.pdf"));
  EXPECT_EQ(a, readFile(at("b.pdf")));
  // Zero seconds since the epoch is 1970-01-01 00:00:00 UTC. Finding the date also shows that the
  // two equal texts were not both empty, as the statuses of these runs are not checked.
  EXPECT_NE(a.find("/CreationDate (D:19700101000000Z)"), std::string::npos);
}

}  // namespace
}  // namespace kw::diagram

// The seeds and findings of the diagram-options fuzz target, replayed with
// its check.
#include "../../fuzz/fuzz_diagram_options.h"
#include "../../fuzz/fuzz_frontends.h"

namespace {

// Each corpus file is split into words and checked as one command line; a returned text describes
// a failure and is reported with the file's path.
TEST(DiagramOptionsFuzzSeeds, KeepTheProperty) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(KWOLAN_SOURCE_DIR "/fuzz/corpus/diagram_options")) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(kwfuzz::checkDiagramOptions(kwfuzz::words(s.str())), "") << e.path();
    ++n;
  }
  // Without this count an empty corpus directory would pass with nothing checked.
  EXPECT_GT(n, 0u);
}

}  // namespace
