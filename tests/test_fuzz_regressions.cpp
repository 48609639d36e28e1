// What the fuzz targets found, kept as reproducers, and the seed corpora of
// the targets replayed under the same property (fuzz/fuzz_common.h): every
// run ends with status 0, 1 or 2 and one clear line for an error, the report
// and "outplt" hold whole records and never show NaN or an infinity, and
// every layout keeps its fields within their widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <streambuf>

#include "../fuzz/fuzz_common.h"
#include "run_helper.h"

namespace {

std::string smallDb() { return kwtest::readFile(kwtest::sourcePath("tests/data/small.dat")); }

std::vector<std::filesystem::path> seeds(const char* target) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(kwtest::sourcePath(std::string("fuzz/corpus/") + target)))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The small database with the first transition of quartz (1557) at 0 K: its
// line 3 has a blank transition temperature, as a hand-made record easily
// has. The heat-capacity integrals up to 0 K and the entropy of transition
// HTR/TTR are then not finite.
std::string quartzTransitionAtZero() {
  std::string db = smallDb();
  const std::string line = "         11.22      8.2     -2.7      0.0      0.0  848.0    0.0    0.0    0.0";
  const auto at = db.find(line);
  if (at == std::string::npos) return db;
  db.replace(at + line.find("848.0"), 5, "  0.0");
  return db;
}

// A file system whose new files refuse more than `limit` characters (the
// write then throws): a run that would write far more stops early, so a
// test of an input that should have been refused does not run for minutes.
class LimitedFileSystem : public kw::MemoryFileSystem {
 public:
  explicit LimitedFileSystem(std::size_t limit) : limit_(limit) {}
  std::unique_ptr<std::ostream> createNew(const std::string& name) override {
    if (name.empty() || files.count(name) || made_.count(name)) return nullptr;
    made_.insert(name);
    auto s = std::make_unique<LimitedStream>(limit_);
    s->exceptions(std::ios::badbit);
    return s;
  }

 private:
  class CountingBuf : public std::streambuf {
   public:
    explicit CountingBuf(std::size_t limit) : left_(limit) {}

   protected:
    int_type overflow(int_type c) override {
      if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
      return xsputn(nullptr, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
      if (static_cast<std::size_t>(n) > left_) return 0;
      left_ -= static_cast<std::size_t>(n);
      return n;
    }

   private:
    std::size_t left_;
  };
  class LimitedStream : public std::ostream {
   public:
    explicit LimitedStream(std::size_t limit) : std::ostream(nullptr), buf_(limit) { rdbuf(&buf_); }

   private:
    CountingBuf buf_;
  };
  std::size_t limit_;
  std::set<std::string> made_;
};

// A run whose output files refuse more than `limit` characters; a run that
// reaches the limit comes back with status -1.
kwtest::RunResult runLimited(const std::string& rxn, const std::string& db, std::size_t limit) {
  LimitedFileSystem fs(limit);
  fs.files["magic.dat"] = db;
  fs.files["rxn.dat"] = rxn;
  try {
    return kwtest::runProgram("1\nreport\nrxn.dat\n", fs);
  } catch (const std::ios_base::failure&) {
    kwtest::RunResult r;
    r.status = -1;
    r.errors = "the run went on past " + std::to_string(limit) + " characters of output: the input was not refused";
    return r;
  }
}

}  // namespace

// ---- The seed corpora -------------------------------------------------

TEST(FuzzSeeds, EveryLoaderSeedSatisfiesTheProperty) {
  const auto files = seeds("loader");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) EXPECT_EQ(kwfuzz::checkRun(kwfuzz::runLoader(kwtest::readFile(f.string()))), "") << f;
}

TEST(FuzzSeeds, EveryRunSeedSatisfiesTheProperty) {
  const auto files = seeds("run");
  ASSERT_FALSE(files.empty());
  const std::string db = smallDb();
  int completed = 0;
  for (const auto& f : files) {
    const kwfuzz::RunOutcome r = kwfuzz::runSplit(kwtest::readFile(f.string()), db);
    EXPECT_EQ(kwfuzz::checkRun(r), "") << f;
    completed += r.status == 0 && !r.plot.empty();
  }
  // the seeds reach the tables and the searches, not only the input checks
  EXPECT_GE(completed, static_cast<int>(files.size()) - 2);
}

TEST(FuzzSeeds, EveryLayoutSeedSatisfiesTheProperty) {
  const auto files = seeds("layout");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    const std::string in = kwtest::readFile(f.string());
    EXPECT_EQ(kwfuzz::checkLayoutInput(reinterpret_cast<const unsigned char*>(in.data()), in.size()), "") << f;
  }
}

// The checks of the targets are not vacuous: each flags what it is for.
TEST(FuzzProperty, FlagsWhatItIsFor) {
  kwfuzz::RunOutcome ok;
  ok.console = "\r\nStop - Program terminated.\r\n";
  ok.report = "\r\n    1.0   25.0    .1000E+01\r\n";
  EXPECT_EQ(kwfuzz::checkRun(ok), "");
  struct Case {
    const char* what;
    kwfuzz::RunOutcome r;
  } cases[] = {
      {"internal error", {3, "", "kwolan: internal error: index 11 outside 1..10\n", "", ""}},
      {"two error lines", {2, "", "kwolan: rxn.dat, line 2: x\nkwolan: y\n", "", ""}},
      {"an error naming no source", {2, "", "kwolan: something went wrong\n", "", ""}},
      {"NaN in a row", {0, "Stop - Program terminated.\r\n", "", "\r\n       NaN   .1E+01\r\n", ""}},
      {"Inf in outplt", {0, "Stop - Program terminated.\r\n", "", "", " 1.0 -Inf\r\n"}},
      {"a record cut short", {0, "Stop - Program terminated.\r\n", "", "\r\n    1.0   25", ""}},
  };
  for (const auto& c : cases) EXPECT_NE(kwfuzz::checkRun(c.r), "") << c.what;
  // what a run may end with: a start-up failure with its file and reason on
  // the errors, data-limit warnings before any ending (but not an error line
  // that merely holds the warning's words, as a file name may)
  const std::string stop = "Stop - Program terminated.\r\n";
  const Case fine[] = {
      {"a start-up failure",
       {1, "Could not open file REXN.  Exiting.\r\n",
        "kwolan: cannot open the reaction file \"x\": No such file or directory\n", "", ""}},
      {"a data-limit warning", {0, stop, "kwolan: GaS: data hold up to 1000 K; points above it extrapolate\n", "", ""}},
  };
  for (const auto& c : fine) EXPECT_EQ(kwfuzz::checkRun(c.r), "") << c.what;
  const kwfuzz::RunOutcome fileName{
      1, "Could not open file REXN.  Exiting.\r\n",
      "kwolan: GaS: data hold up to 1000 K; points above it extrapolate\n"
      "kwolan: cannot open the reaction file \"rx K; points above it extrapolate\": No such file or directory\n",
      "", ""};
  EXPECT_EQ(kwfuzz::checkRun(fileName), "");
  const kwfuzz::RunOutcome onlyWords{
      1, "Could not open file REXN.  Exiting.\r\n",
      "kwolan: cannot open the reaction file \"rx K; points above it extrapolate\"\n"
      "kwolan: cannot open the reaction file \"y\": No such file or directory\n",
      "", ""};
  EXPECT_NE(kwfuzz::checkRun(onlyWords), "") << "two error lines, one of them looking like a warning";
  // a field wider than its width, and a record wider than the layout
  EXPECT_EQ(kwfuzz::refF(1e10, 8, 2), "********");
  EXPECT_EQ(kwfuzz::refE(12.5, 14, 7), "  .1250000E+02");
  EXPECT_EQ(kwfuzz::checkLayout("(1X,F9.3,E14.7)", {0.5, -0.0, 1e300}), "");
  // input text cannot fake a non-finite number
  EXPECT_EQ(kwfuzz::masked("Info NaN Inf"), "InFo NaM InF");
}

// ---- Findings -------------------------------------------------------------

// Finding 1 (loader target). A mineral with phase transitions whose first
// transition temperature is blank (0 K) was loaded; at the reference call
// the heat-capacity integrals to 0 K and HTR/TTR were NaN, and the reference
// line "(/3X,6(E14.6,6X))" of SUMREF was written without the finiteness test
// of the table rows: the report showed "NaN" four times. Now the loader
// refuses the record with its file and line, and a reference line without
// finite values (here from coefficients of 1e308, whose products overflow)
// is one line without numbers.
TEST(FuzzFindings, TransitionAtZeroKelvinGivesNoNaNInTheReferenceLine) {
  const std::string rxn = "QUARTZ, TRANSITION AT 0 K\n1 0 0 0 0 1 1 0\n1.0 1557\n1\n1 1 1 25 25 1\n";
  auto r = kwtest::runFile(rxn, quartzTransitionAtZero());
  EXPECT_EQ(kwfuzz::checkRun({r.status, r.console, r.errors, r.report, r.plot}), "");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("magic.dat, line 55, columns 51-57"), std::string::npos) << r.errors;

  r = kwtest::runFile("KY = SIL, HUGE COEFFICIENTS\n2 0 0 0 0 1 1 0\n-1e308 38 1e308 40\n1\n1 1 1 25 25 1\n", smallDb());
  EXPECT_EQ(kwfuzz::checkRun({r.status, r.console, r.errors, r.report, r.plot}), "");
  EXPECT_EQ(r.status, 0) << r.errors;
}

// Finding 2 (loader target). The T(EQ) search on a reaction whose ln K is
// not finite: INTHEF compared NaN values, none of its tests was true, the
// bisection halved towards TMIN and reported an equilibrium temperature (a
// plot line "  400.5    1000.0") that does not exist; INTHEF2 (kinds 2 and
// 3) wrote "LOGK(T1) =           NaN" in its "NOT BETWEEN" lines. Now a
// pressure whose ln K is not finite gives no result and a line without
// non-finite numbers. The fuzzer reached it through the record of finding 1;
// coefficients of 1e308 reach it with any database.
TEST(FuzzFindings, SearchOnANonFiniteLnKReportsNoTemperature) {
  const struct {
    const char* what;
    const char* rxn;
  } cases[] = {
      {"kind 1", "KY = SIL, HUGE COEFFICIENTS, T(EQ)\n2 0 0 0 0 2 1 0\n-1e308 38 1e308 40\n1000 1000 1 400 900 0\n"},
      {"kind 2", "QUARTZ + CO2, HUGE, KIND 2\n1 0 1 0 0 2 2 0\n1e308 1557 -1e308 1305\n0.5\n1000 1000 1 400 900 0\n"},
  };
  for (const auto& c : cases) {
    const auto r = kwtest::runFile(c.rxn, smallDb());
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.errors;
    EXPECT_EQ(kwfuzz::checkRun({r.status, r.console, r.errors, r.report, r.plot}), "") << c.what;
    // no T(EQ) line after the two heading lines of the plot file
    const auto heading = r.plot.find(" T(C)   P(bars)\r\n");
    ASSERT_NE(heading, std::string::npos) << c.what;
    EXPECT_EQ(r.plot.substr(heading + 17), "") << c.what;
  }
}

// Finding 3 (run target, timeouts). A path could have up to 100 x 100000
// points: PTGET bounded each series by 100000 steps and the product of the
// two by 1e7, so "1 100000 1 25 1025 10" (ICON 1, ten million points) was
// accepted and ran for many minutes (26 s for the 3.1 million points of
// "-1 1557 1 1000 3000 1" in a release build; far beyond the fuzzer's 10 s
// under the sanitizers), writing gigabytes of report. Now the number of
// points, (floor((PMAX-PMIN)/PINC)+1) * (floor((TMAX-TMIN)/TINC)+1), is
// refused above 100000, with the file and line of the path range. The
// output files here refuse more than 4 MB, so that the test ends at once
// even when the input is not refused.
TEST(FuzzFindings, PathOfTenMillionPointsIsRefused) {
  const std::string rxn = "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1.0 38 1.0 40\n1\n1 100000 1 25 1025 10\n";
  const auto r = runLimited(rxn, smallDb(), 4u << 20);
  EXPECT_EQ(r.status, 2) << r.errors;
  EXPECT_NE(r.errors.find("rxn.dat, line 5"), std::string::npos) << r.errors;
}

// Finding 4 (run target, slow units and timeouts). The T(EQ) series had no
// bound on the number of searches: up to 100000 pressures, and for the
// T-XCO2 search up to 100000 XCO2 values at each, each search a bisection
// of about ten evaluations of the CO2-H2O fluid. The fuzzer's
// "1000 200000 14 0 1 0" with XCO2 "0.2 0.9 0.2" (57000 searches) took
// minutes. Now pressures x XCO2 values are refused above 10000, with the
// file and line of the range.
TEST(FuzzFindings, SearchSeriesOfMillionsOfSearchesIsRefused) {
  const std::string rxn =
      "CALCITE + QUARTZ = CO2, T-XCO2\n2 0 2 0 0 2 3 0\n-1.0 1 -1.0 1557 1.0 1305 0.0 1301\n"
      "0.01 0.99 0.01\n1 100000 1 400 1000 0\n";
  const auto r = runLimited(rxn, smallDb(), 4u << 20);
  EXPECT_EQ(r.status, 2) << r.errors;
  EXPECT_NE(r.errors.find("rxn.dat, line "), std::string::npos) << r.errors;
}

// Finding 5 (all three targets, on their first seeds; in the reader being
// rewritten for speed). parseReal in src/fortio/fortio.cpp copies the digits
// with std::memcpy(text, whole.data(), whole.size()) and
// std::memcpy(text + whole.size(), fraction.data(), fraction.size()); for a
// number written without a point (or without digits before it) one of them
// is an empty std::string_view whose data() is null, and memcpy from a null
// pointer is undefined behaviour even for zero bytes (UBSan: "null pointer
// passed as argument 2, which is declared to never be null"). Fails only in
// the sanitizer build (build-asan, .ci/fuzz). Fix: copy only non-empty
// parts (or use std::copy).
TEST(FuzzFindings, NumbersWithoutAPointReadCleanly) {
  std::istringstream in("1 -25 7E3 .5\n");
  kw::fio::InputSource src(&in, "rxn.dat");
  double a = 0, b = 0, c = 0, e = 0;
  kw::fio::readFree(src, {{"a", &a}, {"b", &b}, {"c", &c}, {"e", &e}}, "four reals");
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, -25.0);
  EXPECT_EQ(c, 7000.0);
  EXPECT_EQ(e, 0.5);
  std::istringstream db("        12  -3\n");
  kw::fio::InputSource dsrc(&db, "magic.dat");
  std::vector<kw::fio::Value> v;
  ASSERT_TRUE(kw::fio::readFixed(dsrc, "(F10.0,F4.1)", v, "a record"));
  EXPECT_EQ(std::get<double>(v[0].get()), 12.0);
  EXPECT_EQ(std::get<double>(v[1].get()), -0.3);
}

// Wide fixed and exponent fields against a reference rounded on the exact
// decimal expansion. 0x1.fd8d1d3cfc9cep+46 is exactly 140064374865703.21875:
// at four places a tie, so ".2188" (away from zero). An earlier reference
// moved such ties up by one unit in the last place, which for a value whose
// unit is 2^-6 lands on another number and expected ".2344": the reference
// was wrong, not the engine.
TEST(FuzzFindings, WideFixedFieldsAreCorrectlyRounded) {
  const double cases[] = {0x1.fd8d1d3cfc9cep+46, 140064374865703.21875, 4503599627370495.5, 1e17 / 3,
                          9007199254740993.0, 123456789012.34567, 0.125, 2.5e-5};
  for (double x : cases)
    for (const auto& [w, d] : {std::pair{30, 4}, {30, 2}, {25, 6}, {30, 1}, {40, 10}, {30, 0}}) {
      EXPECT_EQ(kw::fio::fmtF(x, w, d), kwfuzz::refF(x, w, d)) << x << " F" << w << "." << d;
      EXPECT_EQ(kw::fio::fmtE(x, w, d == 0 ? 1 : d), kwfuzz::refE(x, w, d == 0 ? 1 : d)) << x << " E" << w << "." << d;
    }
  EXPECT_EQ(kw::fio::fmtF(0x1.fd8d1d3cfc9cep+46, 30, 4), "          140064374865703.2188");
}
