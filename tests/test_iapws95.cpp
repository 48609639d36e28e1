// IAPWS-95 water against the release's verification values (Wagner and
// Pruss 2002, Tables 6.6 and 13.1) and against the values of an independent
// implementation on a P-T grid, one case per row of the data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "test_iapws95_data.h"
#include "water/iapws95.h"
#include "water/iapws95_conventions.h"

namespace kw {
namespace {

using iapws95test::CsvRow;
using iapws95test::halfUnitOfLastDigit;
using iapws95test::number;

struct Row {
  CsvRow fields;
  std::string name;
};
std::string rowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// ---- Wagner and Pruss (2002), Tables 6.6 and 13.1 ----------------------

std::vector<Row> verificationRows() {
  std::vector<Row> rows;
  for (const CsvRow& r : iapws95test::readCsv("iapws95_verification.csv")) {
    const bool t66 = r.at("table") == "WP02 Table 6.6";
    const std::string name = t66 ? "Table6_6_case" + r.at("case") + "_" + r.at("part") + "_" + r.at("quantity")
                                 : "Table13_1_" + r.at("T_K") + "K_" + r.at("phase") + "_" + r.at("quantity");
    rows.push_back({r, iapws95test::caseName(name)});
  }
  return rows;
}

double phiQuantity(const Iapws95Phi& f, const std::string& q) {
  if (q == "phi") return f.phi;
  if (q == "phi_delta") return f.d;
  if (q == "phi_deltadelta") return f.dd;
  if (q == "phi_tau") return f.t;
  if (q == "phi_tautau") return f.tt;
  if (q == "phi_deltatau") return f.dt;
  ADD_FAILURE() << "unknown quantity " << q;
  return 0;
}

// A specific property (MPa, kJ/kg, kJ/(kg K)) at (rho, T).
double specificQuantity(double rho, double T, const std::string& q) {
  const Iapws95State s = iapws95AtDensity(rho, T);
  if (q == "p_MPa") return s.P / 10.0;
  if (q == "h_kJ_kg") return s.H / iapws95::M;
  if (q == "s_kJ_kg_K") return s.S / iapws95::M;
  if (q == "cv_kJ_kg_K") return s.Cv / iapws95::M;
  if (q == "cp_kJ_kg_K") return s.Cp / iapws95::M;
  ADD_FAILURE() << "unknown quantity " << q;
  return 0;
}

class Iapws95Release : public ::testing::TestWithParam<Row> {};

TEST_P(Iapws95Release, MatchesTheReleaseAndTheIndependentImplementation) {
  const CsvRow& r = GetParam().fields;
  const double T = number(r, "T_K"), rho = number(r, "rho_kg_m3");
  const std::string& q = r.at("quantity");
  const double ref = number(r, "reference_value");
  const double independent = number(r, "python_value");
  double value, tolerance, scale;
  if (r.at("table") == "WP02 Table 6.6") {
    const double delta = rho / iapws95::rhoc, tau = iapws95::Tc / T;
    value = phiQuantity(r.at("part") == "ideal_gas" ? iapws95IdealGas(delta, tau) : iapws95Residual(delta, tau), q);
    // The table gives nine significant digits.
    tolerance = 1e-8 * std::abs(ref) + 1e-12;
    scale = 1.0;
  } else {
    value = specificQuantity(rho, T, q);
    // Both the printed value and the printed input density are rounded: the
    // tolerance is half a unit of the value's last digit plus the change
    // that half a unit of the density's last digit makes.
    const double hr = halfUnitOfLastDigit(r.at("rho_kg_m3"));
    const double sensitivity = std::max(std::abs(specificQuantity(rho + hr, T, q) - value),
                                        std::abs(specificQuantity(rho - hr, T, q) - value));
    tolerance = halfUnitOfLastDigit(r.at("reference_value")) + sensitivity;
    // The size of the terms that cancel in the value (the liquid's pressure
    // is a small difference of large terms).
    const double RT = iapws95::R * T;
    scale = q == "p_MPa" ? rho * RT / 1000.0 : q == "h_kJ_kg" ? RT : iapws95::R;
  }
  EXPECT_NEAR(value, ref, tolerance);
  // The independent implementation evaluated the same equations at the same
  // inputs.
  EXPECT_NEAR(value, independent, 1e-10 * std::abs(independent) + 1e-13 * scale);
}

INSTANTIATE_TEST_SUITE_P(WagnerPruss, Iapws95Release, ::testing::ValuesIn(verificationRows()), rowName);

// Table 13.1 lists the saturation states: the Maxwell construction gives
// their pressures and densities to the digits printed.
TEST(Iapws95Saturation, MatchesTable13_1) {
  std::set<std::string> seen;
  for (const CsvRow& r : iapws95test::readCsv("iapws95_verification.csv")) {
    if (r.at("table") != "WP02 Table 13.1" || r.at("quantity") != "p_MPa") continue;
    const double T = number(r, "T_K");
    SCOPED_TRACE(r.at("T_K") + " K, " + r.at("phase"));
    const Iapws95Saturation sat = iapws95Saturation(T);
    ASSERT_TRUE(sat.converged);
    if (r.at("T_K") != "274" || r.at("phase") != "liquid") {
      // (the 274 K liquid row prints the pressure its rounded density gives)
      EXPECT_NEAR(sat.P / 10.0, number(r, "reference_value"), halfUnitOfLastDigit(r.at("reference_value")));
    }
    const double rho = r.at("phase") == "liquid" ? sat.rhoLiquid : sat.rhoVapour;
    EXPECT_NEAR(rho, number(r, "rho_kg_m3"), halfUnitOfLastDigit(r.at("rho_kg_m3")));
    seen.insert(r.at("T_K"));
  }
  EXPECT_EQ(seen.size(), 9u);
}

// ---- The P-T grid -------------------------------------------------------

std::vector<Row> gridRows() {
  std::vector<Row> rows;
  for (const CsvRow& r : iapws95test::readCsv("iapws95_values.csv"))
    rows.push_back({r, "point" + r.at("point") + "_" + r.at("T_C") + "C_" +
                           (r.at("P_spec") == "Psat" ? std::string("Psat") : r.at("P_spec") + "bar")});
  return rows;
}

class Iapws95Grid : public ::testing::TestWithParam<Row> {};

// The independent values come from a density search good to about 3e-8:
// density, volume and heat capacity are compared at 1e-7, the energies of
// formation at 1e-8 of their size (and the formulation's own h, s, g at the
// same absolute tolerance).
TEST_P(Iapws95Grid, MatchesTheIndependentValues) {
  const CsvRow& r = GetParam().fields;
  const double P = number(r, "iapws_P_bar"), T = number(r, "T_K");
  Iapws95Memory memory;
  const Iapws95State s = iapws95AtPT(P, T, memory);
  ASSERT_TRUE(s.converged);
  const Iapws95OnScale h = iapws95OnHelgesonScale(s);
  const auto rel = [&](double value, const char* key, double tol) {
    const double ref = number(r, key);
    EXPECT_NEAR(value, ref, tol * std::abs(ref)) << key;
  };
  rel(s.rho, "iapws_rho_kg_m3", 1e-7);
  rel(s.V, "iapws_V_cm3_mol", 1e-7);
  rel(s.Cp, "iapws_Cp_J_K", 1e-7);
  rel(s.Cp / 4.184, "iapws_Cp_cal_K", 1e-7);
  rel(s.Cp / iapws95::M, "iapws_cp_kJ_kg_K", 1e-7);
  rel(h.G, "iapws_G_J", 1e-8);
  rel(h.G / 4.184, "iapws_G_cal", 1e-8);
  rel(h.H, "iapws_H_J", 1e-8);
  rel(h.H / 4.184, "iapws_H_cal", 1e-8);
  rel(h.S, "iapws_S_J_K", 1e-8);
  rel(h.S / 4.184, "iapws_S_cal_K", 1e-8);
  const auto same = [&](double value, const char* key, const char* sizeKey) {
    EXPECT_NEAR(value, number(r, key), 1e-8 * std::abs(number(r, sizeKey)) / iapws95::M) << key;
  };
  same(s.H / iapws95::M, "iapws_h_kJ_kg", "iapws_H_J");
  same(s.G / iapws95::M, "iapws_g_kJ_kg", "iapws_G_J");
  same(s.S / iapws95::M, "iapws_s_kJ_kg_K", "iapws_S_J_K");
  rel(iapws95DielectricArcherWang(s), "iapws_epsilon_AW90", 5e-8);
  // The pressure at the independent density.
  EXPECT_NEAR(iapws95Pressure(number(r, "iapws_rho_kg_m3"), T) / 10.0, number(r, "iapws_p_check_MPa"),
              1e-9 * number(r, "iapws_p_check_MPa"));
}

INSTANTIATE_TEST_SUITE_P(IndependentImplementation, Iapws95Grid, ::testing::ValuesIn(gridRows()), rowName);

}  // namespace
}  // namespace kw
