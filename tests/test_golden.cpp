// Whole runs on the shipped databases, compared byte for byte with report,
// "outplt" and console files that were reviewed by hand against the layouts.
// Set KWOLAN_UPDATE_GOLDEN=1 to rewrite them after a deliberate change, and
// review the difference before committing it.
#include <gtest/gtest.h>

#include "run_helper.h"

namespace {

struct GoldenCase {
  const char* name;      // base name of the golden files
  const char* database;  // file under the source tree
  const char* rxn;       // the reaction file
  const char* keyboard;  // further keyboard answers (P-T pairs)
  bool console;          // compare the console too
};

// The case by its name in test output (not its bytes).
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

const GoldenCase kCases[] = {
    {"kyanite-andalusite", "data/magic.dat",
     "KYANITE = ANDALUSITE\n2 0 0 0 0 1 1 0\n-1.0 38 1.0 39\n1\n1.0 2001.0 2000.0 25.0 625.0 300.0\n", "", false},
    {"species-tables", "tests/data/small.dat",
     "SPECIES OF EVERY CLASS: A MINERAL, AN ION, A GAS, A MINERAL WITH THREE TRANSITIONS AND WATER\n"
     "2 1 1 1 1 1 1 0\n-1.0 1302 1.0 2009 -2.0 1 3.0 1525 1.0 0\n1\n1 1 1 25 25 1\n",
     "", false},
    {"brucite-isobar", "data/magic.dat",
     "BRUCITE = PERICLASE + H2O\n2 0 0 1 1 1 1 0\n-1.0 8 1.0 7 1.0 0\n1\n1.0 1.0 1.0 25.0 425.0 100.0\n"
     "BRUCITE = PERICLASE + H2O ACROSS 10 KB\n2 0 0 1 1 1 1 0\n-1.0 8 1.0 7 1.0 0\n1\n5000 20000 5000 600 800 200\n",
     "", false},
    {"brucite-teq", "data/magic.dat",
     "BRUCITE = PERICLASE + H2O, T(EQ)\n2 0 0 1 0 2 1 1\n-1.0 8 1.0 7 1.0 0\n1 5001 1000 100 1200 0\n", "", true},
    {"halite-ions", "data/magic-ions.dat",
     "HALITE = NA+ + CL-\n1 2 0 0 0 1 1 0\n-1.0 45 1.0 2003 1.0 2009\n1\n1000 7000 3000 25 425 200\n", "", false},
    {"water-dissociation", "data/magic-ions.dat",
     "H2O = H+ + OH-\n0 2 0 1 0 1 1 0\n1.0 2001 1.0 2002 -1.0 0\n4\n25\n", "", false},
    {"wollastonite-isobars", "data/magic.dat",
     "CALCITE + QUARTZ = WOLLASTONITE + CO2\n3 0 1 0 0 1 1 0\n-1.0 1 -1.0 1557 1.0 14 1.0 1305\n1\n"
     "50 2050 1000 500 900 100\n",
     "", false},
    {"wollastonite-txco2", "data/magic.dat",
     "CALCITE + QUARTZ = WOLLASTONITE + CO2, T-XCO2\n3 0 2 0 0 2 3 1\n-1.0 1 -1.0 1557 1.0 14 1.0 1305 0.0 1301\n"
     "0.1 0.9 0.2\n1000 2000 1000 400 1000 0\n",
     "", true},
    {"three-gases", "data/magic.dat",
     "GRAPHITE + O2 = CO2, WITH H2\n1 0 3 0 0 1 1 0\n-1.0 43 -1.0 1302 1.0 1305 0.0 1303\n1\n"
     "1000 1000 1000 400 600 200\n",
     "", false},
    {"kyanite-sillimanite-teq", "data/magic.dat",
     "KYANITE = SILLIMANITE, T(EQ)\n2 0 0 0 0 2 1 1\n-1.0 38 1.0 40\n1 8001 2000 200 1200 0\n", "", true},
    {"quartz-coesite", "data/magic.dat",
     "QUARTZ = COESITE\n2 0 0 0 0 1 1 0\n-1.0 1557 1.0 1509\n1\n1 8001 2000 500 1100 100\n", "", false},
};

}  // namespace

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, ReportPlotAndConsole) {
  const GoldenCase& c = GetParam();
  auto r = kwtest::runFile(c.rxn, kwtest::readFile(kwtest::sourcePath(c.database)), c.keyboard);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(kwtest::matchesGolden(r.report, std::string(c.name) + ".report"));
  EXPECT_TRUE(kwtest::matchesGolden(r.plot, std::string(c.name) + ".outplt"));
  if (c.console) {
    EXPECT_TRUE(kwtest::matchesGolden(r.console, std::string(c.name) + ".console"));
  }
  // no number of any line may be NaN or infinite
  for (const auto* text : {&r.report, &r.plot}) {
    EXPECT_EQ(text->find("NaN"), std::string::npos);
    EXPECT_EQ(text->find("Inf"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, Golden, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (auto& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });
