// What the summation writes: the species tables against the database, the
// rows it leaves out, and the ln K / log K bookkeeping across reactions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "run_helper.h"

using kwtest::runFile;

namespace {

struct DbMineral {
  int index;
  double cp[5];
};

// Plain minerals of the shipped database, read by columns.
std::vector<DbMineral> shippedMinerals() {
  std::istringstream in(kwtest::shippedDatabase());
  std::string line;
  for (int i = 0; i < 5; ++i) std::getline(in, line);
  const int n = std::stoi(line.substr(0, 5));
  std::vector<DbMineral> out;
  for (int r = 0; r < n; ++r) {
    std::string l1, l2, l3, l4;
    std::getline(in, l1);
    std::getline(in, l2);
    std::getline(in, l3);
    std::getline(in, l4);
    DbMineral m{std::stoi(l1.substr(0, 4)), {}};
    for (int k = 0; k < 5; ++k) m.cp[k] = std::stod(l3.substr(static_cast<std::size_t>(5 + 10 * k), 10));
    out.push_back(m);
  }
  return out;
}

}  // namespace

TEST(SpeciesTables, PrintedCoefficientsEqualTheDatabaseRecords) {
  const auto minerals = shippedMinerals();
  ASSERT_EQ(minerals.size(), 250u);
  for (std::size_t first = 0; first < minerals.size(); first += 10) {
    const std::size_t n = std::min<std::size_t>(10, minerals.size() - first);
    std::string rxn = "COEFFICIENTS\n" + std::to_string(n) + " 0 0 0 0 1 1 0\n";
    for (std::size_t i = 0; i < n; ++i) rxn += "1.0 " + std::to_string(minerals[first + i].index) + "\n";
    rxn += "1\n1 1 1 25 25 1\n";
    auto r = runFile(rxn, kwtest::shippedDatabase());
    ASSERT_EQ(r.status, 0) << r.errors;
    // the species rows, in database order: columns of a, b, c, d, e
    std::istringstream rep(r.report);
    std::string line;
    std::size_t i = 0;
    while (std::getline(rep, line) && i < n) {
      if (line.size() < 130 || line.compare(17, 7, "  1.000") != 0) continue;
      const double printed[5] = {std::stod(line.substr(78, 10)), std::stod(line.substr(88, 10)),
                                 std::stod(line.substr(99, 10)), std::stod(line.substr(113, 9)),
                                 std::stod(line.substr(123, 9))};
      // half a unit of the last printed digit, plus the relative error of
      // the single-precision scale factors of b and e
      const double tol[5] = {5e-4, 5e-5, 5e-4, 5e-4, 5e-4};
      for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(printed[k], minerals[first + i].cp[k], tol[k] + 1e-7 * std::abs(minerals[first + i].cp[k]))
            << "mineral " << minerals[first + i].index << " coefficient " << k << ": " << line;
      ++i;
    }
    EXPECT_EQ(i, n);
  }
}

TEST(Rows, GasReactionPrintsNoRowWithin25KOfATransition) {
  // hematite (1504) has its first transition at 950 K: the point at 700 C
  // (973.15 K) lies within 25 K of it, those at 600 and 650 C do not
  const std::string rxn =
      "HEMATITE WITH A GAS\n1 0 1 0 0 1 1 0\n-1.0 1504 1.0 1302\n1\n1000 1000 1000 600 700 50\n";
  auto r = runFile(rxn, kwtest::shippedDatabase());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.report.find("\n  1000.000        600.0"), std::string::npos);
  EXPECT_NE(r.report.find("\n  1000.000        650.0"), std::string::npos);
  EXPECT_EQ(r.report.find("\n  1000.000        700.0"), std::string::npos);
  EXPECT_NE(r.plot.find("  650.0"), std::string::npos);
  EXPECT_EQ(r.plot.find("  700.0"), std::string::npos);
}

TEST(Rows, ReactionAfterATxco2SearchConvertsToLogK) {
  // a T-XCO2 search, then a reaction with aqueous species: its rows are
  // log K as its headings say
  const std::string rxn =
      "CALCITE + QUARTZ = WOLLASTONITE + CO2\n3 0 2 0 0 2 3 0\n-1.0 1 -1.0 1557 1.0 14 1.0 1305 0.0 1301\n"
      "0.5 0.5 0.1\n1000 1000 1000 400 1000 0\n"
      "H2O = H+ + OH-\n0 2 0 1 0 1 1 0\n1.0 2001 1.0 2002 -1.0 0\n1\n1 1 1 25 25 1\n";
  auto r = runFile(rxn, kwtest::readFile(kwtest::sourcePath("data/magic-ions.dat")));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto row = r.plot.find("\n     1.0   25.0");
  ASSERT_NE(row, std::string::npos) << r.plot;
  // log Kw at 25 C is -14.0 (ln Kw would be -32.2)
  EXPECT_EQ(r.plot.substr(row + 65, 11), " -.1399E+02") << r.plot.substr(row, 100);
}

TEST(TeqSeries, EquilibriumTemperaturesMeetTheTarget) {
  // kyanite = sillimanite: the T(EQ) found at each pressure gives ln K = 0
  // to within what half a degree of bisection leaves
  auto teq = runFile("KYANITE = SILLIMANITE, T(EQ)\n2 0 0 0 0 2 1 0\n-1.0 38 1.0 40\n1000 5000 2000 200 1200 0\n",
                     kwtest::shippedDatabase());
  ASSERT_EQ(teq.status, 0) << teq.errors;
  std::istringstream in(teq.plot);
  std::string line, pairs;
  int n = 0;
  while (std::getline(in, line)) {
    double t, p;
    if (std::sscanf(line.c_str(), "%lf %lf", &t, &p) == 2 && line.find('(') == std::string::npos) {
      pairs += std::to_string(p) + " " + std::to_string(t) + "\n";
      ++n;
    }
  }
  ASSERT_EQ(n, 3);
  auto check = runFile("KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1.0 38 1.0 40\n6\n",
                       kwtest::shippedDatabase(), pairs + "-1 0\n");
  ASSERT_EQ(check.status, 0) << check.errors;
  std::istringstream rows(check.plot);
  int checked = 0;
  while (std::getline(rows, line)) {
    if (line.size() < 80 || line.find('(') != std::string::npos) continue;
    const double lnk = std::stod(line.substr(63, 12));
    // d lnK/dT is about 0.004 per K for this reaction: 0.5 K of the
    // bisection and 0.05 K of the printed T(EQ) leave well under 0.01
    EXPECT_LT(std::fabs(lnk), 0.01) << line;
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

namespace {

// The small database with THETA of Na+ at 500 K: above 500 K the logarithm
// of its heat-capacity term has no real value.
std::string sodiumWithHighTheta() {
  std::string db = kwtest::readFile(kwtest::sourcePath("tests/data/small.dat"));
  const auto rec = db.find("\n2003 NA+");
  const auto line3 = db.find('\n', db.find('\n', rec + 1) + 1);
  const auto at = db.find("228.0", line3);
  db.replace(at, 5, "500.0");
  return db;
}

}  // namespace

TEST(Rows, NoFiniteValueGivesOneLineInsteadOfTheRow) {
  auto r = runFile("NA+ + CL- = NA+ + CL-\n0 2 0 0 0 1 1 0\n1.0 2003 1.0 2009\n6\n", sodiumWithHighTheta(),
                   "1 100\n1 300\n-1 0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.report.find("\n     1.000         100.0"), std::string::npos);
  EXPECT_NE(r.report.find("\n     1.000         300.0   NO FINITE RESULT AT THIS POINT -- ROW SKIPPED\r\n"),
            std::string::npos)
      << r.report;
  EXPECT_EQ(r.plot.find("  300.0"), std::string::npos);
  EXPECT_NE(r.console.find("P=     1.00  T=   300.00  NO FINITE RESULT AT THIS POINT"), std::string::npos);
  EXPECT_EQ(r.report.find("NaN"), std::string::npos);
}

TEST(TeqSeries, NoFiniteLnKGivesNoTemperature) {
  auto r = runFile("NA+ + CL-, T(EQ)\n0 2 0 0 0 2 1 0\n1.0 2003 1.0 2009\n1000 1000 1 100 600 0\n",
                   sodiumWithHighTheta());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.report.find("          LN K IS NOT FINITE AT   600.00 DEGREES C -- NO T(EQ) FOUND\r\n"),
            std::string::npos)
      << r.report;
  EXPECT_EQ(r.plot.find("1000.0\r\n"), std::string::npos) << r.plot;
  EXPECT_EQ(r.report.find("NaN"), std::string::npos);
}
