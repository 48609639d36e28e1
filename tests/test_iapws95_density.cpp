// The IAPWS-95 density search: the stable root over the whole field, the
// phase change at the saturation pressure, chosen branches, the memory's
// starting value, and what it returns where there is no root.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "water/iapws95.h"
#include "water/iapws95_coefficients.h"

namespace kw {
namespace {

// Over 273.16-1273 K and 0.001 bar to 20 kbar: every search converges to a
// density whose pressure is the one asked, on a branch with dp/drho > 0, and
// below T_c to the root of lower Gibbs energy where the other also exists.
TEST(Iapws95Density, FindsTheStableRootEverywhere) {
  int points = 0, compared = 0;
  Iapws95Memory memory;
  for (double T = 273.16; T <= 1273.0; T += 7.3) {
    for (double lp = -3.0; lp <= 4.31; lp += 0.07) {
      const double P = std::pow(10.0, lp);
      SCOPED_TRACE(std::to_string(P) + " bar, " + std::to_string(T) + " K");
      const Iapws95State s = iapws95AtPT(P, T, memory);
      ASSERT_TRUE(s.converged);
      ASSERT_NEAR(s.P, P, 1e-9 * P + 1e-9);
      ASSERT_GT(s.kappaT, 0.0);
      ++points;
      if (T < iapws95::Tc) {
        const bool liquid = s.phase == Iapws95Phase::Liquid;
        Iapws95Memory other;
        const Iapws95State o = iapws95AtPT(P, T, liquid ? Iapws95Root::Vapour : Iapws95Root::Liquid, other);
        if (o.converged) {
          ASSERT_LE(s.G, o.G + 1e-9 * std::abs(o.G));
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(points, 14000);
  EXPECT_GT(compared, 1000);
}

// Across the Maxwell saturation pressure the phase changes and G is
// continuous.
TEST(Iapws95Density, ChangesPhaseAtTheSaturationPressure) {
  for (double T : {273.16, 300.0, 373.15, 450.0, 550.0, 620.0, 645.0, 646.9}) {
    SCOPED_TRACE(std::to_string(T) + " K");
    const Iapws95Saturation sat = iapws95Saturation(T);
    ASSERT_TRUE(sat.converged);
    Iapws95Memory m;
    const Iapws95State above = iapws95AtPT(sat.P * (1 + 1e-6), T, m);
    const Iapws95State below = iapws95AtPT(sat.P * (1 - 1e-6), T, m);
    EXPECT_EQ(above.phase, Iapws95Phase::Liquid);
    EXPECT_EQ(below.phase, Iapws95Phase::Vapour);
    // G changes by V dP on either side.
    EXPECT_NEAR(above.G, below.G, 2e-6 * sat.P * (above.V + below.V) / 10.0 + 1e-9 * std::abs(above.G));
    // The two roots at the saturation pressure are the construction's.
    const Iapws95State l = iapws95AtPT(sat.P, T, Iapws95Root::Liquid, m);
    const Iapws95State v = iapws95AtPT(sat.P, T, Iapws95Root::Vapour, m);
    EXPECT_NEAR(l.rho, sat.rhoLiquid, 1e-8 * sat.rhoLiquid);
    EXPECT_NEAR(v.rho, sat.rhoVapour, 1e-8 * sat.rhoVapour);
    EXPECT_NEAR(l.G, v.G, 1e-9 * (std::abs(l.G) + iapws95::R * iapws95::M * T));
  }
  EXPECT_FALSE(iapws95Saturation(iapws95::Tc).converged);
  EXPECT_FALSE(iapws95Saturation(700.0).converged);
  EXPECT_FALSE(iapws95Saturation(150.0).converged);
}

// Both roots are compared within 0.1 % of the auxiliary saturation
// pressure: it stays well inside that of the construction's.
TEST(Iapws95Density, ComparesBothRootsWhereTheSaturationPressureMayLie) {
  for (double T = 273.16; T < 647.09; T += 0.25) {
    const Iapws95Saturation sat = iapws95Saturation(T);
    ASSERT_TRUE(sat.converged) << T;
    ASSERT_NEAR(auxiliarySaturationPressure(T), sat.P, 1e-4 * sat.P) << T;
  }
}

// Near 298 K the equation has a root near the critical density with
// dp/drho > 0 and a Gibbs energy far below the liquid's; it is never taken.
TEST(Iapws95Density, TakesNoSpuriousRootNearTheCriticalDensity) {
  Iapws95Memory m{322.0};
  for (double P : {0.05, 1.0, 100.0, 1000.0}) {
    const Iapws95State s = iapws95AtPT(P, 298.15, m);
    EXPECT_EQ(s.phase, Iapws95Phase::Liquid);
    EXPECT_GT(s.rho, 990.0);
  }
}

// A chosen branch: the metastable liquid below the saturation pressure and
// the metastable vapour above it (up to 1.05 rho''), and no vapour root at
// high pressure.
TEST(Iapws95Density, GivesAChosenBranchOrSaysThereIsNone) {
  Iapws95Memory m;
  const Iapws95State liquid = iapws95AtPT(0.01, 300.0, Iapws95Root::Liquid, m);
  EXPECT_TRUE(liquid.converged);
  EXPECT_EQ(liquid.phase, Iapws95Phase::Liquid);
  EXPECT_NEAR(liquid.rho, 996.5, 0.1);
  const Iapws95State vapour = iapws95AtPT(0.036, 300.0, Iapws95Root::Vapour, m);
  EXPECT_TRUE(vapour.converged);
  EXPECT_EQ(vapour.phase, Iapws95Phase::Vapour);
  EXPECT_NEAR(vapour.rho, 0.0260, 1e-4);
  EXPECT_FALSE(iapws95AtPT(0.05, 300.0, Iapws95Root::Vapour, m).converged);
  EXPECT_FALSE(iapws95AtPT(1000.0, 300.0, Iapws95Root::Vapour, m).converged);
  // Above T_c both requests give the one fluid.
  const Iapws95State a = iapws95AtPT(300.0, 700.0, Iapws95Root::Vapour, m);
  const Iapws95State b = iapws95AtPT(300.0, 700.0, Iapws95Root::Liquid, m);
  EXPECT_EQ(a.phase, Iapws95Phase::Supercritical);
  EXPECT_NEAR(a.rho, b.rho, 1e-12 * a.rho);
}

// The memory's density only starts the search.
TEST(Iapws95Density, DoesNotDependOnTheStartingDensity) {
  const double states[][2] = {{1.0, 298.15}, {1.0, 500.0}, {300.0, 700.0}, {220.0, 647.0}, {5000.0, 400.0}};
  for (const auto& ps : states) {
    Iapws95Memory fresh;
    const double rho = iapws95AtPT(ps[0], ps[1], fresh).rho;
    EXPECT_EQ(fresh.lastDensity, rho);
    for (double start : {1e-6, 0.5, 322.0, 700.0, 1200.0, 3000.0}) {
      Iapws95Memory m{start};
      EXPECT_NEAR(iapws95AtPT(ps[0], ps[1], m).rho, rho, 1e-12 * rho) << ps[0] << " bar " << ps[1] << " K from " << start;
    }
  }
}

// At and right around the critical point.
TEST(Iapws95Density, ConvergesAtTheCriticalPoint) {
  Iapws95Memory m;
  for (double dT : {-1e-3, -1e-6, 0.0, 1e-6, 1e-3}) {
    for (double P : {iapws95::Pc * 0.999, iapws95::Pc, iapws95::Pc * 1.001}) {
      const Iapws95State s = iapws95AtPT(P, iapws95::Tc + dT, m);
      EXPECT_TRUE(s.converged) << P << " bar, Tc + " << dT;
      EXPECT_NEAR(s.P, P, 1e-7 * P) << P << " bar, Tc + " << dT;
    }
  }
}

// Far outside the formulation's range (200-5000 K, 1e-8 bar to 1 Mbar) a
// search either converges to a true root, with finite properties, or says
// it did not.
TEST(Iapws95Density, ReturnsATrueRootOrSaysSoFarOutsideItsRange) {
  int converged = 0, points = 0;
  for (double lt = std::log10(200.0); lt <= std::log10(5000.0); lt += 0.02) {
    for (double lp = -8.0; lp <= 6.0; lp += 0.1) {
      const double T = std::pow(10.0, lt), P = std::pow(10.0, lp);
      Iapws95Memory m;
      const Iapws95State s = iapws95AtPT(P, T, m);
      ++points;
      if (!s.converged) continue;
      ++converged;
      ASSERT_GT(s.kappaT, 0.0) << P << " bar, " << T << " K";
      ASSERT_NEAR(s.P, P, 1e-9 * (P + 1.0 / s.kappaT)) << P << " bar, " << T << " K";
      ASSERT_TRUE(std::isfinite(s.G) && std::isfinite(s.S) && std::isfinite(s.Cp) && std::isfinite(s.speedOfSound));
    }
  }
  // (all but a few states of ice far below the melting curve)
  EXPECT_GT(converged, 0.99 * points);
}

// Pressures that are not positive numbers, and temperatures below 200 K,
// give a result flagged as not converged, at once.
TEST(Iapws95Density, RefusesStatesThatAreNotPhysical) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double states[][2] = {{0.0, 300.0}, {-1.0, 300.0}, {nan, 300.0}, {1.0, 0.0},
                              {1.0, -5.0},  {1.0, nan},    {inf, 300.0}, {1.0, 150.0}};
  for (const auto& ps : states) {
    Iapws95Memory m;
    const Iapws95State s = iapws95AtPT(ps[0], ps[1], m);
    EXPECT_FALSE(s.converged);
    EXPECT_EQ(m.lastDensity, 0.0);
  }
}

}  // namespace
}  // namespace kw
