// The coefficient tables compiled into the IAPWS-95 model are those of the
// data files, term by term.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_iapws95_data.h"
#include "water/iapws95.h"
#include "water/iapws95_coefficients.h"

namespace kw {
namespace {

using iapws95test::CsvRow;
using iapws95test::number;
using namespace iapws95;

// The comparison allows a few units in the last place and does not abort, so one run reports every
// coefficient that differs, each with its term number and column.
void expectSame(double compiled, const CsvRow& r, const std::string& key) {
  EXPECT_DOUBLE_EQ(compiled, number(r, key)) << "term " << r.at("i") << ", " << key;
}

// Rows are matched to the tables by order, not by term number: each kind has its own counter, so
// the third polynomial row is compared with kPolynomial[2]. The file must therefore list the terms
// of a kind in table order.
TEST(Iapws95Tables, AreTheDataFilesCoefficients) {
  const std::vector<CsvRow> rows = iapws95test::readCsv("iapws95_coefficients.csv");
  ASSERT_EQ(rows.size(), 64u);
  int ideal = 0, poly = 0, expo = 0, gauss = 0, nonan = 0;
  for (const CsvRow& r : rows) {
    const std::string& kind = r.at("kind");
    if (r.at("part") == "ideal_gas") {
      expectSame(kIdealN[ideal], r, "n");
      // The counter advances for every ideal-gas row, so kIdealGamma shares its index with
      // kIdealN. Gamma is compared for Planck-Einstein rows alone.
      if (kind == "planck_einstein") expectSame(kIdealGamma[ideal], r, "gamma_o");
      ++ideal;
    } else if (kind == "polynomial") {
      const PolynomialTerm& k = kPolynomial[poly++];
      expectSame(k.n, r, "n");
      expectSame(k.d, r, "d");
      expectSame(k.t, r, "t");
    } else if (kind == "exponential") {
      const ExponentialTerm& k = kExponential[expo++];
      expectSame(k.n, r, "n");
      expectSame(k.d, r, "d");
      expectSame(k.t, r, "t");
      expectSame(k.c, r, "c");
    } else if (kind == "gaussian") {
      const GaussianTerm& k = kGaussian[gauss++];
      // The first pair fixes the element type of the list, which lets the later entries be bare
      // braces.
      for (auto [v, key] : {std::pair{k.n, "n"}, {double(k.d), "d"}, {double(k.t), "t"}, {k.alpha, "alpha"},
                            {k.beta, "beta"}, {k.gamma, "gamma"}, {k.epsilon, "epsilon"}})
        expectSame(v, r, key);
    } else if (kind == "nonanalytic") {
      const NonAnalyticTerm& k = kNonAnalytic[nonan++];
      for (auto [v, key] : {std::pair{k.n, "n"}, {k.a, "a"}, {k.b, "b"}, {k.beta, "beta"}, {k.A, "A"}, {k.B, "B"},
                            {k.C, "C"}, {k.D, "D"}})
        expectSame(v, r, key);
    } else {
      ADD_FAILURE() << "unknown kind " << kind;
    }
  }
  // The total of 64 rows would still hold with 45 exponential and 6 polynomial rows, so each kind
  // is counted by itself.
  EXPECT_EQ(ideal, 8);
  EXPECT_EQ(poly, 7);
  EXPECT_EQ(expo, 44);
  EXPECT_EQ(gauss, 3);
  EXPECT_EQ(nonan, 2);
}

TEST(Iapws95Tables, AreTheDataFilesAuxiliaryEquations) {
  int n[3] = {0, 0, 0};
  for (const CsvRow& r : iapws95test::readCsv("iapws95_auxiliary.csv")) {
    const std::string& eq = r.at("equation");
    // Just the counter of the chosen table advances, so rows of the three equations may be
    // interleaved in the file. An equation with neither of the first two names is compared with
    // the vapour table.
    const AuxiliaryTerm* t = eq == "p_sat" ? &kSatPressure[n[0]++]
                             : eq == "rho_liquid_sat" ? &kSatLiquid[n[1]++]
                                                      : &kSatVapour[n[2]++];
    expectSame(t->coefficient, r, "coefficient");
    // (the file rounds the fractional exponents to 15 digits)
    EXPECT_NEAR(t->exponent, number(r, "exponent"), 1e-14 * t->exponent) << eq << " " << r.at("i");
  }
  EXPECT_EQ(n[0] + n[1] + n[2], 18);
}

TEST(Iapws95Tables, AreTheDataFilesConstants) {
  for (const CsvRow& r : iapws95test::readCsv("iapws95_constants.csv")) {
    const std::string& name = r.at("name");
    const double v = number(r, "value");
    if (name == "T_c") {
      EXPECT_EQ(Tc, v);
    } else if (name == "rho_c") {
      EXPECT_EQ(rhoc, v);
    } else if (name == "p_c") {
      // The model holds pressures in bar; the file gives this one in MPa and the triple-point
      // pressure in Pa, hence the factors 10 and 1e-5.
      EXPECT_EQ(Pc, 10.0 * v);
    } else if (name == "R_specific") {
      EXPECT_EQ(R, v);
    } else if (name == "M") {
      EXPECT_EQ(M, v);
    } else if (name == "T_triple") {
      EXPECT_EQ(Ttriple, v);
    } else if (name == "p_triple") {
      EXPECT_DOUBLE_EQ(Ptriple, v / 1e5);
    }
  }
}

}  // namespace
}  // namespace kw
