// Pressure-temperature paths and the T(EQ) pressure series, asserted from the
// lines of "outplt" of real runs.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "run_helper.h"
#include "water/water.h"

using kwtest::runFile;

namespace {

using Points = std::vector<std::pair<double, double>>;

// (first, second) numbers of every data line of "outplt".
Points plotPoints(const std::string& plot) {
  Points pts;
  std::istringstream in(plot);
  std::string line;
  while (std::getline(in, line)) {
    double a, b;
    // Titles and blank lines drop out here: a title such as " 2 KYANITE = ..." yields one number
    // before the letters stop sscanf, so the count is 1 and not 2. Lines of 15 characters or fewer
    // are passed over as well.
    if (line.size() > 15 && std::sscanf(line.c_str(), "%lf %lf", &a, &b) == 2) pts.emplace_back(a, b);
  }
  return pts;
}

const char* kKySil = "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1.0 38 1.0 40\n";
const char* kBrucite = "BRUCITE = PERICLASE + WATER\n2 0 0 1 1 1 1 0\n-1.0 8 1.0 7 1.0 0\n";

// The order of the points counts, since the tests compare whole vectors. With isobars the
// temperature runs fastest: pressures 1000, 2000 and temperatures 100, 200 give (1000,100),
// (1000,200), (2000,100), (2000,200). Otherwise the pressure runs fastest and the second point is
// (2000,100).
Points grid(std::initializer_list<double> p, std::initializer_list<double> t, bool isobars) {
  Points pts;
  if (isobars)
    for (double pp : p)
      for (double tt : t) pts.emplace_back(pp, tt);
  else
    for (double tt : t)
      for (double pp : p) pts.emplace_back(pp, tt);
  return pts;
}

}  // namespace

TEST(Paths, IsobarsIsothermsAndGrid) {
  // Each path is the option and the range record: first, last and step of the pressure, then of
  // the temperature. An end that the steps do not hit is overrun once, so 100 to 250 by 100 gives
  // 100, 200, 300. Option 5 is expected in the order of the isotherms.
  struct Case {
    const char* what;
    const char* path;
    Points expected;
  } cases[] = {
      {"isobars", "1\n1000 3000 1000 100 300 100\n", grid({1000, 2000, 3000}, {100, 200, 300}, true)},
      {"TMAX not on the grid: each isobar ends at the first T not below it", "1\n1000 3000 1000 100 250 100\n",
       grid({1000, 2000, 3000}, {100, 200, 300}, true)},
      {"isotherms", "2\n1000 3000 1000 100 300 100\n", grid({1000, 2000, 3000}, {100, 200, 300}, false)},
      {"all P and T", "5\n1000 3000 1000 100 300 100\n", grid({1000, 2000, 3000}, {100, 200, 300}, false)},
      {"PMAX not on the grid: each isotherm ends at the first P not below it", "2\n1000 2500 1000 100 200 100\n",
       grid({1000, 2000, 3000}, {100, 200}, false)},
  };
  for (const auto& c : cases) {
    auto r = runFile(std::string(kKySil) + c.path, kwtest::shippedDatabase());
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.errors;
    // Exact comparison of doubles is sound here because the points are whole numbers, which
    // survive printing and reading back unchanged.
    EXPECT_EQ(plotPoints(r.plot), c.expected) << c.what;
  }
}

TEST(Paths, PlotHeadingCarriesThePathOption) {
  auto r = runFile(std::string(kKySil) + "2\n1000 1000 1000 100 100 100\n", kwtest::shippedDatabase());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.plot.find("\r\n 2 KYANITE = SILLIMANITE   "), 0u);
}

TEST(Paths, SaturationCurve) {
  auto r = runFile(std::string(kKySil) + "4\n50\n", kwtest::shippedDatabase());
  ASSERT_EQ(r.status, 0) << r.errors;
  const Points pts = plotPoints(r.plot);
  // The record 50 is the temperature step. The curve starts at 0 C and ends at 350 C, which makes
  // 8 points; 400 C would lie above the critical temperature of water, near 374 C, where there is
  // no saturation pressure.
  ASSERT_EQ(pts.size(), 8u);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_EQ(pts[i].second, 50.0 * static_cast<double>(i));
    // P in F7.1: the saturation pressure to one decimal
    EXPECT_NEAR(pts[i].first, kw::saturationPressure(pts[i].second), 0.05) << pts[i].second;
  }
}

TEST(Paths, PairsTypedAtTheKeyboardEndAtANegativePressure) {
  // The third argument holds the lines typed at the keyboard. A pressure of 0 is still a point, a
  // comma may separate the two numbers, and the closing pair -1 0 must leave no line in the plot.
  auto r = runFile(std::string(kKySil) + "6\n", kwtest::shippedDatabase(), "0 25\n2000, 500\n-1 0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(plotPoints(r.plot), (Points{{0, 25}, {2000, 500}}));
  // each result is shown on the console at once
  EXPECT_NE(r.console.find("\nP=  2000.00  T=   500.00  dG= "), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("  lnK= "), std::string::npos);
}

TEST(Paths, IsochoricOptionRefusedAndAskedAtTheKeyboard) {
  auto r = runFile(std::string(kKySil) + "3\n1000 1000 1000 100 100 100\n", kwtest::shippedDatabase(), "1\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.console.find("\f          ISOCHORIC OPTION DOES NOT WORK - ICON = 3 IS NG\r\n"), std::string::npos);
  EXPECT_NE(r.console.find("3=ISOCHORIC TABLES...DO NOT USE--WON'T WORK!!"), std::string::npos);
  EXPECT_EQ(plotPoints(r.plot), (Points{{1000, 100}}));
}

TEST(Paths, UnusableStepsAreRefused) {
  // In turn: a zero pressure step, a negative temperature step, a maximum below the minimum, a
  // zero step along the saturation curve, and a step of 1e-300, which added to 1 leaves 1 and so
  // would never reach 2.
  for (const char* bad : {"1\n1000 3000 0 100 300 100\n", "1\n1000 3000 1000 100 300 -100\n",
                          "2\n3000 1000 1000 100 300 100\n", "4\n0\n", "1\n1 2 1e-300 100 300 100\n"}) {
    auto r = runFile(std::string(kKySil) + bad, kwtest::shippedDatabase());
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.errors.find("rxn.dat, line 5"), std::string::npos) << bad << r.errors;
  }
  // at the keyboard the question is asked again
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = kwtest::shippedDatabase();
  // The range with a pressure step of 0 is refused, and the next typed line answers the same
  // question again. That second range holds a single point, so the plot check below also shows
  // that nothing of the refused range was calculated.
  auto r = kwtest::runProgram("2\nreport\nKY = SIL\n2 0 0\n0\n1\n-1 38\n1 40\n1\n1000 3000 0 100 300 100\n"
                              "1000 1000 1 100 100 1\nSTOP\n",
                              fs);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.console.find("the pressure increment must be positive -- PLEASE ANSWER AGAIN."), std::string::npos);
  EXPECT_EQ(plotPoints(r.plot), (Points{{1000, 100}}));
}

// A step the values cannot resolve would never advance the path: refused in
// the reaction file (status 2), asked again at the keyboard, in the T(EQ)
// series too.
TEST(Paths, StepsBelowTheRoundingOfTheValuesAreRefused) {
  // Near 1e17 neighbouring doubles are 16 apart, so 1e17 + 1 is 1e17 again. Near 1e16 they are 2
  // apart and 1e16 + 1 rounds back to 1e16. The first two cases have equal ends, so a step is
  // checked even where the path would need only one point.
  const struct {
    const char* records;
    const char* says;
  } cases[] = {
      {"1\n1e17 1e17 1 300 400 50\n", "rxn.dat, line 5: path range: the pressure increment is below the rounding"},
      {"2\n1000 2000 1000 1e17 1e17 1\n", "rxn.dat, line 5: path range: the temperature increment is below the rounding"},
      {"5\n1e16 2e16 1 300 400 50\n", "rxn.dat, line 5: path range: the pressure increment is below the rounding"},
  };
  for (const auto& c : cases) {
    auto r = runFile(std::string(kKySil) + c.records, kwtest::shippedDatabase());
    EXPECT_EQ(r.status, 2) << c.records;
    EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
  }
  // The series has its whole range in one record: first, last and step of the pressure, the two
  // temperatures of the bracket and the target ln K.
  auto teq = runFile("KYANITE = SILLIMANITE\n2 0 0 0 0 2 1 0\n-1.0 38 1.0 40\n1e17 1e17 1 200 1200 0\n",
                     kwtest::shippedDatabase());
  EXPECT_EQ(teq.status, 2);
  EXPECT_NE(teq.errors.find("the pressure increment is below the rounding"), std::string::npos) << teq.errors;
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = kwtest::shippedDatabase();
  auto r = kwtest::runProgram("2\nreport\nKY = SIL\n2 0 0\n0\n1\n-1 38\n1 40\n1\n1e17 1e17 1 300 400 50\n"
                              "1000 1000 1 100 100 1\nSTOP\n",
                              fs);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.console.find("the pressure increment is below the rounding of its values -- PLEASE ANSWER AGAIN."),
            std::string::npos);
  EXPECT_EQ(plotPoints(r.plot), (Points{{1000, 100}}));
}

TEST(Paths, LiquidWaterAcrossTenKilobars) {
  // isobars: the high-pressure model from the 10 kbar isobar on, and no
  // pressure above the one entered
  auto r = runFile(std::string(kBrucite) + "1\n5000 20000 5000 500 500 100\n", kwtest::shippedDatabase());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(plotPoints(r.plot), (Points{{5000, 500}, {10000, 500}, {15000, 500}, {20000, 500}}));
  // The isobars stop at 8000 because the next one, 12000, would exceed the 11000 entered. The same
  // range as isotherms, in the last run of this test, does go on to 12000.
  r = runFile(std::string(kBrucite) + "1\n4000 11000 4000 500 500 100\n", kwtest::shippedDatabase());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(plotPoints(r.plot), (Points{{4000, 500}, {8000, 500}}));
  // isotherms: an isotherm that reaches 10 kbar, the pressure entered, ends
  // there; one entered above goes on to the first pressure not below it
  r = runFile(std::string(kBrucite) + "2\n1000 10000 3000 500 600 100\n", kwtest::shippedDatabase());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(plotPoints(r.plot), grid({1000, 4000, 7000, 10000}, {500, 600}, false));
  r = runFile(std::string(kBrucite) + "2\n4000 11000 4000 500 500 100\n", kwtest::shippedDatabase());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(plotPoints(r.plot), (Points{{4000, 500}, {8000, 500}, {12000, 500}}));
}

// The full run goes above 10 kbar on each isotherm and then drops back to 4000 bars for the next.
// Anything kept from the high-pressure side would change the 600 and 800 C lines, which the run
// ending at 8000 bars provides for comparison.
TEST(Paths, EveryIsothermCrossesTenKilobarsAfresh) {
  auto full = runFile(std::string(kBrucite) + "2\n4000 16000 4000 400 800 200\n", kwtest::shippedDatabase());
  auto low = runFile(std::string(kBrucite) + "2\n4000 8000 4000 400 800 200\n", kwtest::shippedDatabase());
  ASSERT_EQ(full.status, 0) << full.errors;
  ASSERT_EQ(low.status, 0) << low.errors;
  // the lines of the 4 and 8 kbar points of every isotherm are identical
  std::vector<std::string> fullLines, lowLines;
  std::istringstream f(full.plot), l(low.plot);
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("  4000.0", 0) == 0 || line.rfind("  8000.0", 0) == 0) fullLines.push_back(line);
  while (std::getline(l, line))
    if (line.rfind("  4000.0", 0) == 0 || line.rfind("  8000.0", 0) == 0) lowLines.push_back(line);
  // Three isotherms with two pressures each give 6 lines. The count also keeps the comparison
  // below from passing on two empty lists.
  EXPECT_EQ(fullLines.size(), 6u);
  EXPECT_EQ(fullLines, lowLines);
  // Three isotherms with the pressures 4000, 8000, 12000 and 16000.
  EXPECT_EQ(plotPoints(full.plot).size(), 12u);
}

// From 1 bar the second pressure is the step itself, 500 and not 501, and the series stays on its
// multiples. From 100 bars the step is simply added, and the series ends at 1600 because 2100
// would pass the maximum of 2000.
TEST(TeqSeries, PressureSeriesFromOneBarAndFromAHundred) {
  struct Case {
    const char* range;
    std::vector<double> pressures;
  } cases[] = {
      {"1 2000 500 100 1500 0\n", {1, 500, 1000, 1500, 2000}},
      {"100 2000 500 100 1500 0\n", {100, 600, 1100, 1600}},
  };
  for (const auto& c : cases) {
    auto r = runFile("KYANITE = SILLIMANITE\n2 0 0 0 0 2 1 0\n-1.0 38 1.0 40\n" + std::string(c.range),
                     kwtest::shippedDatabase());
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<double> p;
    // A line of this plot holds T first and P second, the reverse of the path plots, so the
    // pressure is the second number.
    for (auto& pt : plotPoints(r.plot)) p.push_back(pt.second);
    EXPECT_EQ(p, c.pressures) << c.range;
    EXPECT_NE(r.report.find(" LN K(SOLIDS)=    .0000"), std::string::npos);
    EXPECT_EQ(r.plot.find("\r\n 0 KYANITE = SILLIMANITE"), 0u);
    EXPECT_NE(r.plot.find("\r\n T(C)   P(bars)\r\n"), std::string::npos);
  }
}

TEST(TeqSeries, TargetOutsideTheBracketIsReportedAndTheSearchGoesOn) {
  // ln K of kyanite = sillimanite stays within a few units: a target of 50
  // is bracketed nowhere
  auto r = runFile("KYANITE = SILLIMANITE\n2 0 0 0 0 2 1 1\n-1.0 38 1.0 40\n1000 2000 1000 300 900 50.0\n",
                   kwtest::shippedDatabase());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.report.find("          LN K OF  50.000   NOT BETWEEN   300.00 AND   900.00 DEGREES C\r\n"),
            std::string::npos)
      << r.report;
  EXPECT_NE(r.report.find("          LN K(T1) ="), std::string::npos);
  // both pressures searched, neither gives a plot line
  EXPECT_NE(r.console.find("\nP=  2000.0 BARS"), std::string::npos);
  EXPECT_TRUE(plotPoints(r.plot).empty());
}

TEST(TeqSeries, LiquidWaterNeverAboveTheEnteredMaximum) {
  auto r = runFile(std::string("BRUCITE = PERICLASE + WATER\n2 0 0 1 1 2 1 0\n-1.0 8 1.0 7 1.0 0\n") +
                       "5000 12000 5000 100 1500 0\n",
                   kwtest::shippedDatabase());
  ASSERT_EQ(r.status, 0) << r.errors;
  std::vector<double> p;
  for (auto& pt : plotPoints(r.plot)) p.push_back(pt.second);
  // The next step, 15000, would pass the 12000 entered, so the series ends at 10000 although that
  // is below the maximum.
  EXPECT_EQ(p, (std::vector<double>{5000, 10000}));
}

TEST(Paths, SecondReactionAcrossTenKilobarsMatchesTheFirst) {
  // the fugacity above 10 kbar is joined to a 10 kbar reference of its own
  // reaction, not to one an earlier reaction left at the same temperature
  const std::string one = std::string(kBrucite) + "2\n8000 12000 4000 600 600 100\n";
  auto r = runFile(one + one, kwtest::shippedDatabase());
  ASSERT_EQ(r.status, 0) << r.errors;
  std::vector<std::string> lines;
  std::istringstream in(r.report);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(" 12000.000", 0) == 0) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  // Whole report lines are compared, so a difference in any printed property of the 12000 bar
  // point fails the test.
  EXPECT_EQ(lines[0], lines[1]);
}
