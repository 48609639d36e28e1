// IAPWS-95 water obeys the thermodynamic identities: G = H - T S,
// S = -dG/dT, V = dG/dP, Cp = dH/dT, alpha and kappaT from V and their own
// derivatives from them, the fugacity
// coefficient from V, and the speed of sound from Cp/Cv and dp/drho,
// by finite differences of the model at fixed P or T.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "water/iapws95.h"
#include "water/iapws95_conventions.h"

namespace kw {
namespace {

struct Point {
  double P, T;  // bar, K
  const char* name;
};

const Point kPoints[] = {
    {1.0, 298.15, "liquid_1bar_298K"},       {100.0, 373.15, "liquid_100bar_373K"},
    {0.01, 300.0, "vapour_0_01bar_300K"},    {1.0, 500.0, "vapour_1bar_500K"},
    {150.0, 640.0, "vapour_150bar_640K"},    {210.0, 640.0, "liquid_210bar_640K"},
    {250.0, 660.0, "supercritical_250bar_660K"}, {1000.0, 873.15, "supercritical_1kbar_873K"},
    {10000.0, 298.15, "liquid_10kbar_298K"}, {20000.0, 1073.15, "supercritical_20kbar_1073K"},
};

void PrintTo(const Point& p, std::ostream* os) { *os << p.P << " bar, " << p.T << " K"; }

class Iapws95Identities : public ::testing::TestWithParam<Point> {};

Iapws95State at(double P, double T, Iapws95Root root) {
  Iapws95Memory m;
  return iapws95AtPT(P, T, root, m);
}

Iapws95Root rootOf(const Iapws95State& s) {
  return s.phase == Iapws95Phase::Liquid ? Iapws95Root::Liquid
         : s.phase == Iapws95Phase::Vapour ? Iapws95Root::Vapour
                                           : Iapws95Root::Stable;
}

TEST_P(Iapws95Identities, Hold) {
  const Point p = GetParam();
  const Iapws95State s = at(p.P, p.T, Iapws95Root::Stable);
  ASSERT_TRUE(s.converged);
  EXPECT_NEAR(s.P, p.P, 1e-10 * p.P);
  EXPECT_NEAR(s.G, s.H - s.T * s.S, 1e-9 * std::abs(s.H));
  EXPECT_NEAR(s.A, s.U - s.T * s.S, 1e-9 * std::abs(s.U) + 1e-9);
  EXPECT_NEAR(s.H, s.U + s.P * s.V / 10.0, 1e-9 * std::abs(s.H) + 1e-9);

  // Along the isobar and the isotherm, on the same branch.
  const Iapws95Root root = rootOf(s);
  const double hT = 1e-3, hP = 1e-4 * s.P;
  const Iapws95State tu = at(p.P, p.T + hT, root), td = at(p.P, p.T - hT, root);
  const Iapws95State pu = at(p.P + hP, p.T, root), pd = at(p.P - hP, p.T, root);
  const double dGdT = (tu.G - td.G) / (2 * hT);
  const double dHdT = (tu.H - td.H) / (2 * hT);
  const double dVdT = (tu.V - td.V) / (2 * hT);
  const double dGdP = (pu.G - pd.G) / (2 * hP);  // J/(mol bar)
  const double dVdP = (pu.V - pd.V) / (2 * hP);
  const double dlnfdP = (std::log(pu.fugacityCoefficient * pu.P) - std::log(pd.fugacityCoefficient * pd.P)) / (2 * hP);
  EXPECT_NEAR(s.S, -dGdT, 1e-6 * std::abs(s.S) + 1e-6);
  EXPECT_NEAR(s.V / 10.0, dGdP, 1e-6 * s.V / 10.0);
  EXPECT_NEAR(s.Cp, dHdT, 1e-4 * s.Cp);
  EXPECT_NEAR(s.alpha, dVdT / s.V, 1e-4 * std::abs(s.alpha));
  EXPECT_NEAR(s.kappaT, -dVdP / s.V, 1e-4 * s.kappaT);
  const Iapws95ResponseDerivatives rd = iapws95ResponseDerivatives(s.rho, s.T);
  EXPECT_NEAR(rd.dalphadT, (tu.alpha - td.alpha) / (2 * hT), 1e-4 * std::abs(rd.dalphadT) + 1e-12);
  EXPECT_NEAR(rd.dkappaTdP, (pu.kappaT - pd.kappaT) / (2 * hP), 1e-4 * std::abs(rd.dkappaTdP));
  // d ln f / dP = V / (R T), with the formulation's R M
  EXPECT_NEAR(dlnfdP, s.V / 10.0 / (iapws95::R * iapws95::M * s.T), 1e-6 * dlnfdP);
  // w^2 = (Cp/Cv) (dp/drho)_T, dp/drho = 1/(rho kappaT) in bar m3/kg
  const double w2 = s.Cp / s.Cv * 1e5 / (s.rho * s.kappaT);
  EXPECT_NEAR(s.speedOfSound, std::sqrt(w2), 1e-9 * s.speedOfSound);

  // On the reference scales: S = -dG/dT still, and V = dG/dP.
  for (auto scale : {iapws95OnProgramScale, iapws95OnHelgesonScale, iapws95OnHollandPowellScale}) {
    const Iapws95OnScale o = scale(s), ou = scale(tu), od = scale(td);
    EXPECT_NEAR(o.S, -(ou.G - od.G) / (2 * hT), 1e-6 * std::abs(o.S));
    EXPECT_NEAR(o.H - (o.G + s.T * o.S), scale(pu).H - (scale(pu).G + s.T * scale(pu).S), 1e-6);
  }
  const double hpV = (iapws95OnHollandPowellScale(pu).G - iapws95OnHollandPowellScale(pd).G) / (2 * hP);
  EXPECT_NEAR(iapws95OnHollandPowellScale(s).V, hpV, 1e-6 * hpV);
}

INSTANTIATE_TEST_SUITE_P(States, Iapws95Identities, ::testing::ValuesIn(kPoints),
                         [](const ::testing::TestParamInfo<Point>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kw
