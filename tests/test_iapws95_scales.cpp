// IAPWS-95 water on the program's reference scales (the default water
// model's calories, the Helgeson and Holland-Powell conventions), its volume
// at high pressure, and the dielectric constant on its density.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/state.h"
#include "test_iapws95_data.h"
#include "water/dielectric.h"
#include "water/iapws95.h"
#include "water/iapws95_conventions.h"
#include "water/water.h"

namespace kw {
namespace {

using iapws95test::CsvRow;
using iapws95test::number;

Iapws95State at(double P, double T) {
  Iapws95Memory m;
  return iapws95AtPT(P, T, m);
}

// ---- Holland-Powell convention: the H2O rows of the datasets' references --

struct HpRow {
  CsvRow fields;
  std::string name;
};

void PrintTo(const HpRow& r, std::ostream* os) { *os << r.name; }

std::vector<HpRow> hpRows() {
  std::vector<HpRow> rows;
  for (const CsvRow& r : iapws95test::readCsv("hp_fluids_h2o.csv"))
    rows.push_back({r, iapws95test::caseName(r.at("P_bar") + "bar_" + r.at("T_K") + "K")});
  return rows;
}

class Iapws95HollandPowell : public ::testing::TestWithParam<HpRow> {};

TEST_P(Iapws95HollandPowell, MatchesTheDatasetReference) {
  const CsvRow& r = GetParam().fields;
  const Iapws95State s = at(number(r, "P_bar"), number(r, "T_K"));
  ASSERT_TRUE(s.converged);
  const Iapws95OnScale hp = iapws95OnHollandPowellScale(s);
  EXPECT_NEAR(hp.G, number(r, "G_J"), 1.0);
  EXPECT_NEAR(hp.H, number(r, "H_J"), 1.0);
  EXPECT_NEAR(hp.S, number(r, "S_J_K"), 1e-3);
  EXPECT_NEAR(hp.Cp, number(r, "Cp_J_K"), 1e-3);
  // 1e-5 J/bar, or for the gas the reference's density search, which stops
  // within about 2e-7 kg/m3 (its pressure at 800 K and 1 bar is 1.0000005 bar)
  const double V = number(r, "V_J_bar");
  EXPECT_NEAR(hp.V, V, std::max(1e-5, V * 2e-7 / s.rho));
  EXPECT_DOUBLE_EQ(hp.G, hp.H - s.T * hp.S);
}

INSTANTIATE_TEST_SUITE_P(DatasetReferences, Iapws95HollandPowell, ::testing::ValuesIn(hpRows()),
                         [](const ::testing::TestParamInfo<HpRow>& info) { return info.param.name; });

// ---- The default water model's scale ------------------------------------

// The default model's water at P bars and T degrees C (cal/mol).
WProp defaultModel(double P, double T) {
  WaterMemory wm;
  waterProperties(StatePoint::at(P, T), wm);
  return wm.wprop;
}

TEST(Iapws95ProgramScale, TakesTheDefaultModelsValuesAtTheReferenceState) {
  const WProp w = defaultModel(1.0, 25.0);
  EXPECT_EQ(w.GW, iapws95::kProgramReferenceG);
  EXPECT_EQ(w.HW, iapws95::kProgramReferenceH);
  EXPECT_EQ(w.SW, iapws95::kProgramReferenceS);
  const Iapws95OnScale o = iapws95OnProgramScale(at(1.0, StatePoint::reference().TK));
  EXPECT_NEAR(o.G, w.GW, 1e-9);
  EXPECT_NEAR(o.H, w.HW, 1e-9);
  EXPECT_NEAR(o.S, w.SW, 1e-12);
  // Volume and heat capacity are the formulation's own.
  EXPECT_NEAR(o.V, 18.0686, 1e-4);
  EXPECT_NEAR(o.Cp, 75.3276 / 4.184, 1e-4);
}

// Away from the reference state the two models differ only as their
// equations do: IAPWS-95 minus HGK is within 73 J in G up to 5 kbar.
TEST(Iapws95ProgramScale, StaysCloseToTheDefaultModel) {
  const double states[][2] = {{1, 25},     {1, 100},    {1, 300},     {500, 25},    {500, 300},
                              {2000, 200}, {2000, 600}, {5000, 400}, {5000, 1000}, {100, 150}};
  for (const auto& ps : states) {
    SCOPED_TRACE(std::to_string(ps[0]) + " bar, " + std::to_string(ps[1]) + " C");
    const WProp w = defaultModel(ps[0], ps[1]);
    const Iapws95OnScale o = iapws95OnProgramScale(at(ps[0], StatePoint::at(ps[0], ps[1]).TK));
    EXPECT_NEAR(o.G, w.GW, 80.0 / 4.184);
    EXPECT_NEAR(o.H, w.HW, 300.0 / 4.184);
    EXPECT_NEAR(o.S, w.SW, 0.5 / 4.184);
    EXPECT_NEAR(o.V, w.VW, 0.02 * w.VW);
  }
}

// G - H + T S is the same constant on each scale at every state.
TEST(Iapws95Scales, KeepGEqualToHMinusTSPlusAConstant) {
  const Iapws95OnScale p0 = iapws95OnProgramScale(at(1.0, 298.15));
  const Iapws95OnScale h0 = iapws95OnHelgesonScale(at(1.0, 298.15));
  EXPECT_NEAR(h0.G - h0.H + 298.15 * h0.S, 69503.864, 2e-3);
  for (const auto& ps : {std::pair{1.0, 500.0}, {1000.0, 300.0}, {10000.0, 1200.0}, {0.1, 330.0}}) {
    const Iapws95State s = at(ps.first, ps.second);
    const Iapws95OnScale p = iapws95OnProgramScale(s);
    const Iapws95OnScale h = iapws95OnHelgesonScale(s);
    EXPECT_NEAR(p.G - p.H + s.T * p.S, p0.G - p0.H + 298.15 * p0.S, 1e-6);
    EXPECT_NEAR(h.G - h.H + s.T * h.S, h0.G - h0.H + 298.15 * h0.S, 2e-3);
  }
}

// ---- High pressure --------------------------------------------------------

// The default model gives 14.95 cm3/mol here (tests/test_water_driver.cpp).
TEST(Iapws95HighPressure, GivesTheDenserWaterAt25C10kbar) {
  const Iapws95State s = at(10000.0, StatePoint::at(10000.0, 25.0).TK);
  ASSERT_TRUE(s.converged);
  EXPECT_EQ(s.phase, Iapws95Phase::Liquid);
  EXPECT_NEAR(s.V, 14.55, 0.001 * 14.55);
  EXPECT_NEAR(iapws95OnProgramScale(s).V, 14.55, 0.001 * 14.55);
}

// ---- Dielectric constant -------------------------------------------------

// ln eps along the isobar and the isotherm, each eps from the program's
// dielectric function at the IAPWS-95 density there.
double lnEps(double P, double T) {
  const Iapws95State s = at(P, T);
  return std::log(dielectricConstant(s.rho / 1000.0, s.T).eps);
}

// The dielectric constant is the program's function at the IAPWS-95 density;
// its logarithmic derivatives are those of ln eps(P, T) itself (second
// differences here), and the constant and its first derivatives stay within
// a few percent of the default model's, whose density differs a little.
TEST(Iapws95Dielectric, IsTheProgramsFunctionAtTheIapwsDensity) {
  const double states[][2] = {{1, 25}, {500, 300}, {2000, 500}, {5000, 100}, {250, 400}};
  for (const auto& ps : states) {
    SCOPED_TRACE(std::to_string(ps[0]) + " bar, " + std::to_string(ps[1]) + " C");
    const StatePoint sp = StatePoint::at(ps[0], ps[1]);
    const Iapws95State s = at(sp.P, sp.TK);
    const KirkwResult k = iapws95Dielectric(s);
    EXPECT_NEAR(k.eps, dielectricConstant(s.rho / 1000.0, s.T).eps, 1e-10 * k.eps);

    const double hT = 0.05, hP = std::max(0.002 * sp.P, 0.5);
    const double l0 = lnEps(sp.P, sp.TK);
    const double lTu = lnEps(sp.P, sp.TK + hT), lTd = lnEps(sp.P, sp.TK - hT);
    const double lPu = lnEps(sp.P + hP, sp.TK), lPd = lnEps(sp.P - hP, sp.TK);
    EXPECT_NEAR(k.DLEDT, (lTu - lTd) / (2 * hT), 1e-4 * std::abs(k.DLEDT));
    EXPECT_NEAR(k.D2LEDT, (lTu - 2 * l0 + lTd) / (hT * hT), 1e-4 * std::abs(k.D2LEDT));
    EXPECT_NEAR(k.DLEDP, (lPu - lPd) / (2 * hP), 1e-4 * std::abs(k.DLEDP));
    EXPECT_NEAR(k.D2LEDP, (lPu - 2 * l0 + lPd) / (hP * hP), 1e-3 * std::abs(k.D2LEDP));

    WaterMemory wm;
    waterProperties(sp, wm);
    const EpsRec& e = wm.seed().epsrec;
    EXPECT_NEAR(k.eps, e.EPSW, 0.01 * e.EPSW);
    EXPECT_NEAR(k.DLEDT, e.DLEDT, 0.03 * std::abs(e.DLEDT));
    EXPECT_NEAR(k.DLEDP, e.DLEDP, 0.03 * std::abs(e.DLEDP));
  }
}

}  // namespace
}  // namespace kw
