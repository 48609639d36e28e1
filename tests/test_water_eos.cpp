// The water equation of state: saturation pressure PSAT, the Haar-Gallagher-
// Kell pressure function and its derivatives, the density solver RHO and the
// property routine HAAR.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "fortio/fortio.h"
#include "fortio/single.h"
#include "fortio/trace.h"
#include "water/hgk.h"
#include "water/water.h"

namespace kw {
namespace {

constexpr double RJ = 0.46151896876547954;  // J/(g K)
constexpr double RBAR = sp(4.61518f);       // bar cm3/(g K)

// ---- Saturation pressure ---------------------------------------------------

TEST(Psat, ValuesOfTheCorrelation) {
  struct Case {
    double TC, PS, tol;  // tol: half a unit of the last digit given
  } cases[] = {
      {100.0, 1.01325, 5e-6},    // six significant figures
      {25.0, 0.031687, 5e-7},
      {0.01, 0.0061165, 5e-8},
      {374.0, 220.66, 5e-3},
  };
  for (const Case& c : cases) EXPECT_NEAR(PSAT(c.TC), c.PS, c.tol) << "TC = " << c.TC;
}

TEST(Psat, AgreesWithTheSaturationCurveOfIapws95) {
  // Reference values of the IAPWS-95 formulation (saturation pressure, bar).
  struct Case {
    double TC, PS;
  } cases[] = {{50, 0.123519}, {150, 4.76165}, {200, 15.5493}, {300, 85.8790}, {350, 165.294}};
  for (const Case& c : cases) EXPECT_NEAR(PSAT(c.TC) / c.PS, 1.0, 2e-3) << "TC = " << c.TC;
}

TEST(Psat, JointOfTheTwoBranchesAt314K) {
  const double TC0 = 314.0 - sp(273.15f);  // TK exactly 314 K
  ASSERT_EQ(TC0 + sp(273.15f), 314.0);
  // 314 K belongs to the low-temperature branch.
  const double low = std::exp(sp(6.3573118f) - sp(8858.843f) / 314.0 +
                              sp(607.56335f) / std::pow(314.0, sp(0.6f)));
  EXPECT_EQ(PSAT(TC0), low);
  // The next representable temperature above it (in kelvin) takes the other
  // branch, about 4e-7 bar (5 parts in a million) higher.
  double TC1 = TC0;
  while (TC1 + sp(273.15f) <= 314.0) TC1 = std::nextafter(TC1, 1000.0);
  const double jump = PSAT(TC1) - PSAT(TC0);
  EXPECT_GT(jump, 3e-7);
  EXPECT_LT(jump, 5e-7);
}

// ---- Pressure function and its derivatives ---------------------------------

struct State {
  const char* name;
  double rho, T;
};
const State kStates[] = {
    {"liquid 25 C", 0.99707, 298.15},       {"liquid 500 K", 0.83, 500.0},
    {"compressed liquid", 1.2, 300.0},      {"steam 100 C", 0.0006, 373.15},
    {"steam 600 K", 0.01, 600.0},           {"dense steam 600 K", 0.05, 600.0},
    {"supercritical 700 K", 0.3, 700.0},    {"supercritical 600 C", 0.59, 873.15},
    {"supercritical 1000 C", 0.8, 1273.15},
};

double P(double rho, double T) { return hgk::pressure(rho, T).P; }

// Central differences with one Richardson step (error of order h^4).
template <class F>
double diff1(F f, double x, double h) {
  return (8 * (f(x + h) - f(x - h)) - (f(x + 2 * h) - f(x - 2 * h))) / (12 * h);
}
template <class F>
double diff2(F f, double x, double h) {
  const double f0 = f(x);
  const double d1 = (f(x + h) - 2 * f0 + f(x - h)) / (h * h);
  const double d2 = (f(x + 2 * h) - 2 * f0 + f(x - 2 * h)) / (4 * h * h);
  return (4 * d1 - d2) / 3;
}

TEST(HgkPressure, DerivativesMatchCentralDifferences) {
  for (const State& s : kStates) {
    SCOPED_TRACE(s.name);
    const hgk::Pressure p = hgk::pressure(s.rho, s.T);
    const double hr = 2e-3 * s.rho, hT = 0.5;
    auto ofRho = [&](double r) { return P(r, s.T); };
    auto ofT = [&](double T) { return P(s.rho, T); };
    // Scale of the rounding errors: the largest terms of P cancel to a few
    // parts in 1e4 in the liquid.
    const double big = 1e4 * std::fabs(p.P) + s.rho * RBAR * s.T;
    EXPECT_NEAR(p.dPdrho, diff1(ofRho, s.rho, hr), 1e-8 * std::fabs(p.dPdrho) + 1e-13 * big / hr);
    EXPECT_NEAR(p.dPdT, diff1(ofT, s.T, hT), 1e-8 * std::fabs(p.dPdT) + 1e-13 * big / hT);
    EXPECT_NEAR(p.d2Pdrho2, diff2(ofRho, s.rho, hr),
                1e-6 * std::fabs(p.d2Pdrho2) + 1e-13 * big / (hr * hr));
    EXPECT_NEAR(p.d2PdT2, diff2(ofT, s.T, hT),
                1e-6 * std::fabs(p.d2PdT2) + 1e-13 * big / (hT * hT));
    auto mixed = [&](double h, double k) {
      return (P(s.rho + h, s.T + k) - P(s.rho + h, s.T - k) - P(s.rho - h, s.T + k) +
              P(s.rho - h, s.T - k)) /
             (4 * h * k);
    };
    EXPECT_NEAR(p.d2PdrhodT, (4 * mixed(hr, hT) - mixed(2 * hr, 2 * hT)) / 3,
                1e-6 * std::fabs(p.d2PdrhodT) + 1e-13 * big / (hr * hT));
  }
}

TEST(HgkPressure, FollowsFromTheHelmholtzFunction) {
  // P = rho^2 dA/drho, U/RT = -T d(A/RT)/dT, Cv/R = d(T U/RT)/dT.
  for (const State& s : kStates) {
    SCOPED_TRACE(s.name);
    const double hr = 1e-5 * s.rho, hT = 1e-3;
    const double RT = RBAR * s.T;
    const double dAdrho = RT *
                          (hgk::energies(s.rho + hr, s.T).ART -
                           hgk::energies(s.rho - hr, s.T).ART) /
                          (2 * hr);
    const double p = P(s.rho, s.T);
    EXPECT_NEAR(s.rho * s.rho * dAdrho, p, 1e-7 * (std::fabs(p) + s.rho * RT));
    const hgk::Energies e = hgk::energies(s.rho, s.T);
    const double dAdT =
        (hgk::energies(s.rho, s.T + hT).ART - hgk::energies(s.rho, s.T - hT).ART) / (2 * hT);
    EXPECT_NEAR(-s.T * dAdT, e.URT, 1e-7 * std::fabs(e.URT) + 1e-8);
    const double dTU = ((s.T + hT) * hgk::energies(s.rho, s.T + hT).URT -
                        (s.T - hT) * hgk::energies(s.rho, s.T - hT).URT) /
                       (2 * hT);
    EXPECT_NEAR(dTU, e.CVR, 1e-6 * std::fabs(e.CVR));
  }
}

// ---- HAAR at the states of the water driver --------------------------------

TEST(Haar, LiquidWaterAt25CAnd1Bar) {
  double PSEOS = 0;
  const HaarResult h = HAAR(298.15, 1.0, PSEOS);
  EXPECT_TRUE(h.converged);
  EXPECT_FALSE(h.restarted);
  EXPECT_EQ(h.iterations, 4);
  EXPECT_NEAR(h.rho, 0.99707, 5e-6);
  EXPECT_NEAR(h.G, -92.434, 5e-4);
  EXPECT_NEAR(h.H, 104.73, 5e-3);
  EXPECT_NEAR(h.S, 0.36662, 5e-6);
  EXPECT_NEAR(h.CP, 4.1856, 5e-5);
  EXPECT_NEAR(h.alpha, 2.5975e-4, 5e-9);
  EXPECT_NEAR(h.beta, 4.5216e-5, 5e-10);
  EXPECT_NEAR(PSEOS, PSAT(298.15 - sp(273.15f)), 0.0);
}

TEST(Haar, SteamJustBelowTheSaturationPressureAt100C) {
  double PSEOS = 0;
  const HaarResult h = HAAR(373.15, 1.01325, PSEOS);
  EXPECT_NEAR(PSEOS, 1.0132534, 5e-7);  // above 1.01325: vapour-like start
  EXPECT_TRUE(h.converged);
  // This equation gives 0.000597525 (the IAPWS-95 formulation 0.000597612);
  // the density is quoted as about 0.00059754.
  EXPECT_NEAR(h.rho, 0.00059754, 2e-8);
  EXPECT_NEAR(h.H, 2675.7, 0.05);
  EXPECT_NEAR(h.S, 7.3545, 5e-5);
}

TEST(Haar, LiquidAtTheTriplePointIsNearTheZeroOfTheScale) {
  double PSEOS = 0;
  const HaarResult h = HAAR(273.16, 0.00611657, PSEOS);
  EXPECT_GT(h.rho, 0.99);  // the liquid root (the pressure equals the saturation pressure)
  EXPECT_NEAR(h.H, -0.19, 0.01);
  EXPECT_NEAR(h.S, -0.0006, 5e-5);
}

TEST(Haar, LiquidDensityAndHeatCapacityAlong1KbarAgreeWithIapws95) {
  // Reference values of the IAPWS-95 formulation at 1000 bar:
  // density (g/cm3) and isobaric heat capacity (J/(g K)).
  struct Case {
    double TC, rho, cp;
  } cases[] = {
      {0, 1.045278, 3.9052},   {25, 1.037872, 3.9767},  {50, 1.027427, 4.0071},
      {100, 0.999762, 4.0385}, {150, 0.964846, 4.0781}, {200, 0.923740, 4.1460},
      {250, 0.876660, 4.2499}, {300, 0.823171, 4.3987}, {350, 0.762339, 4.6070},
  };
  double PSEOS = 0;
  for (const Case& c : cases) {
    const HaarResult h = HAAR(c.TC + sp(273.15f), 1000.0, PSEOS);
    EXPECT_NEAR(h.rho / c.rho, 1.0, 1e-3) << "TC = " << c.TC;
    EXPECT_NEAR(h.CP / c.cp, 1.0, 1e-2) << "TC = " << c.TC;
  }
}

TEST(Haar, SteamAndSupercriticalDensitiesAgreeWithIapws95) {
  // Reference values of the IAPWS-95 formulation (density, g/cm3).
  struct Case {
    double TK, P, rho;
  } cases[] = {
      {673.15, 10.0, 0.0032615}, {673.15, 100.0, 0.0378267}, {650.0, 5.0, 0.00167924},
      {873.15, 2000.0, 0.589355}, {373.15, 1.01325, 0.000597612},
  };
  for (const Case& c : cases) {
    double PSEOS = 0;
    const HaarResult h = HAAR(c.TK, c.P, PSEOS);
    EXPECT_NEAR(h.rho / c.rho, 1.0, 2e-3) << c.TK << " K, " << c.P << " bar";
  }
}

// Thermodynamic identities by differences of HAAR itself at constant P or T.
TEST(Haar, IsThermodynamicallyConsistent) {
  struct Case {
    double TK, P;
  } cases[] = {{298.15, 1.0}, {400.0, 1.0},      {500.0, 500.0},
               {673.15, 100.0}, {873.15, 2000.0}, {1273.15, 5000.0}};
  const double SOFF = sp(7.617825f) * RJ;  // entropy offset of the HGK scale
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.TK) + " K, " + std::to_string(c.P) + " bar");
    double PSEOS = 0;
    const HaarResult h = HAAR(c.TK, c.P, PSEOS);
    ASSERT_TRUE(h.converged);
    auto ofT = [&](double TK) { return HAAR(TK, c.P, PSEOS); };
    auto ofP = [&](double P) { return HAAR(c.TK, P, PSEOS); };
    const double hT = 0.05, hP = 0.01 * c.P;
    auto dT = [&](auto field) { return diff1([&](double x) { return field(ofT(x)); }, c.TK, hT); };
    auto dP = [&](auto field) { return diff1([&](double x) { return field(ofP(x)); }, c.P, hP); };
    auto G = [](const HaarResult& r) { return r.G; };
    auto H = [](const HaarResult& r) { return r.H; };
    auto S = [](const HaarResult& r) { return r.S; };
    auto V = [](const HaarResult& r) { return 1 / r.rho; };
    auto alpha = [](const HaarResult& r) { return r.alpha; };
    auto beta = [](const HaarResult& r) { return r.beta; };
    // S = -dG/dT (plus the entropy offset), V = dG/dP (J/g per bar = 0.1 cm3/g)
    EXPECT_NEAR(-dT(G), h.S + SOFF, 1e-7 * std::fabs(h.S + SOFF));
    EXPECT_NEAR(dP(G), 0.1 / h.rho, 1e-6 / h.rho);
    // Cp = dH/dT = T dS/dT
    EXPECT_NEAR(dT(H), h.CP, 1e-6 * h.CP);
    EXPECT_NEAR(c.TK * dT(S), h.CP, 1e-6 * h.CP);
    // alpha = (1/V) dV/dT, beta = -(1/V) dV/dP with V = 1/rho, and their derivatives
    EXPECT_NEAR(h.rho * dT(V), h.alpha, 1e-6 * std::fabs(h.alpha));
    EXPECT_NEAR(-h.rho * dP(V), h.beta, 1e-6 * h.beta);
    EXPECT_NEAR(dT(alpha), h.dalphadT, 1e-5 * std::fabs(h.dalphadT) + 1e-9 * std::fabs(h.alpha));
    EXPECT_NEAR(dP(beta), h.dbetadP, 1e-5 * std::fabs(h.dbetadP) + 1e-9 * h.beta / c.P);
  }
}

// ---- Density solver ------------------------------------------------------

TEST(Rho, StartingDensityAndTheCarriedSaturationPressure) {
  double PSEOS = 0;
  RhoResult r = RHO(298.15, 1.0, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
  EXPECT_EQ(r.iterations, 4);
  EXPECT_EQ(PSEOS, PSAT(298.15 - sp(273.15f)));

  // Below the saturation pressure: the vapour-like start.
  r = RHO(373.15, 1.0, PSEOS);
  EXPECT_EQ(r.rhoStart, sp(0.001f));
  // Exactly at the saturation pressure: the liquid-like start.
  const double ps = PSEOS;
  r = RHO(373.15, ps, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
  EXPECT_GT(r.rho, 0.9);

  // Above 647.25 K PSEOS is kept; after 374 C it holds about 220.7 bar, so
  // supercritical points below it start from the vapour-like density.
  RHO(374.0 + sp(273.15f), 300.0, PSEOS);
  EXPECT_NEAR(PSEOS, 220.66, 0.005);
  const double kept = PSEOS;
  r = RHO(700.0, 200.0, PSEOS);
  EXPECT_EQ(PSEOS, kept);
  EXPECT_EQ(r.rhoStart, sp(0.001f));
  r = RHO(700.0, 300.0, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
  // 647.25 K itself still computes the saturation pressure.
  RHO(647.25, 300.0, PSEOS);
  EXPECT_EQ(PSEOS, PSAT(647.25 - sp(273.15f)));

  // 1 bar exactly above 647.25 K always starts from 0.001, whatever PSEOS holds.
  PSEOS = 0;
  r = RHO(700.0, 1.0, PSEOS);
  EXPECT_EQ(r.rhoStart, sp(0.001f));
  r = RHO(700.0, 1.0 + 1e-12, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
}

TEST(Rho, DerivativeRecordAtTheFinalDensity) {
  double PSEOS = 0;
  const RhoResult r = RHO(298.15, 1.0, PSEOS);
  const hgk::Pressure p = hgk::pressure(r.rho, 298.15);
  EXPECT_DOUBLE_EQ(r.der.V, 1 / r.rho);
  EXPECT_DOUBLE_EQ(r.der.dVdP, -1 / (r.rho * r.rho * p.dPdrho));
  EXPECT_DOUBLE_EQ(r.der.dVdT, p.dPdT / (r.rho * r.rho * p.dPdrho));
  // Second volume derivatives against differences of the first ones along
  // the isobar and the isotherm of the solver.
  const double hT = 0.01, hP = 0.1;
  const RhoResult tp = RHO(298.15 + hT, 1.0, PSEOS), tm = RHO(298.15 - hT, 1.0, PSEOS);
  EXPECT_NEAR((tp.der.dVdT - tm.der.dVdT) / (2 * hT), r.der.d2VdT2,
              1e-5 * std::fabs(r.der.d2VdT2));
  const RhoResult pp = RHO(298.15, 1.0 + hP, PSEOS), pm = RHO(298.15, 1.0 - hP, PSEOS);
  EXPECT_NEAR((pp.der.dVdP - pm.der.dVdP) / (2 * hP), r.der.d2VdP2,
              1e-4 * std::fabs(r.der.d2VdP2));
}

// Newton's method exactly as written, without the second start.
struct Plain {
  double rho;
  bool converged;
  int iterations;
};
Plain plainNewton(double T, double P, double rho) {
  const hgk::Temp t = hgk::temperature(T);
  for (int I = 1; I <= 100; ++I) {
    double Pc, dP;
    hgk::pressureNewton(t, rho, Pc, dP);
    const double rn = rho + (P - Pc) / dP;
    const bool done = std::fabs(rn - rho) < std::fabs(rn) / 1000000 &&
                      std::fabs(P - Pc) < std::fabs(P) / 100000;
    rho = rn;
    if (done) return {rho, true, I};
  }
  return {rho, false, 100};
}

TEST(Rho, StatesThatConvergeNormallyAreUntouchedByTheSecondStart) {
  int compared = 0;
  for (double T = 280.0; T <= 1280.0; T += 50.0) {
    for (double P : {0.01, 1.0, 10.0, 100.0, 221.0, 500.0, 2000.0, 10000.0}) {
      double PSEOS = 0.0317;
      const double start = (P < (T <= 647.25 ? PSAT(T - sp(273.15f)) : PSEOS) ||
                            (P == 1.0 && T > 647.25))
                               ? sp(0.001f)
                               : 1.0;
      const Plain plain = plainNewton(T, P, start);
      if (!plain.converged || !(plain.rho > 0) || hgk::temperature(T).b * plain.rho / 4 >= 1)
        continue;
      const RhoResult r = RHO(T, P, PSEOS);
      EXPECT_EQ(r.rho, plain.rho) << T << " K, " << P << " bar";
      EXPECT_EQ(r.iterations, plain.iterations);
      EXPECT_FALSE(r.restarted);
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
}

TEST(Rho, SecondStartWhenTheIterationEndsOutsideThePhysicalRange) {
  // 673.15 K and 100 bar after a call at 25 C: PSEOS is about 0.0317 bar, so
  // the iteration starts from the liquid-like density and overshoots below
  // zero; the second start from 0.001 gives the steam.
  double PSEOS = 0;
  HAAR(298.15, 1.0, PSEOS);
  ASSERT_LT(PSEOS, 100.0);
  const Plain plain = plainNewton(673.15, 100.0, 1.0);
  EXPECT_FALSE(plain.converged && plain.rho > 0 && plain.rho < 1.0);
  HaarResult h = HAAR(673.15, 100.0, PSEOS);
  EXPECT_TRUE(h.converged);
  EXPECT_TRUE(h.restarted);
  EXPECT_NEAR(h.rho, 0.0379, 5e-5);
  EXPECT_TRUE(std::isfinite(h.G) && std::isfinite(h.CP));
  // The same state again starts from the same density and gives the same result.
  const HaarResult again = HAAR(673.15, 100.0, PSEOS);
  EXPECT_EQ(again.rho, h.rho);
  EXPECT_EQ(again.G, h.G);

  // 650 K and 5 bar from the liquid-like start: steam.
  const RhoResult r = RHO(650.0, 5.0, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
  EXPECT_TRUE(r.converged);
  EXPECT_NEAR(r.rho, 0.00168, 5e-6);
}

TEST(Rho, IterationThroughANonPhysicalDensityKeepsItsResult) {
  // 773.15 K and 100 bar from the liquid-like start passes through a
  // non-physical density and still converges to the steam.
  double PSEOS = 0;
  const RhoResult r = RHO(773.15, 100.0, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
  EXPECT_TRUE(r.excursion);
  EXPECT_FALSE(r.restarted);
  EXPECT_TRUE(r.converged);
  EXPECT_EQ(r.rho, plainNewton(773.15, 100.0, 1.0).rho);
  EXPECT_NEAR(r.rho, 0.0305, 1e-4);
}

TEST(Rho, NoStartConvergesIsReportedWithAPhysicalDensity) {
  // Negative or zero pressures in the supercritical range have no root.
  struct Case {
    double TK, P;
  } cases[] = {{700.0, -100.0}, {1273.15, -1.0}, {700.0, 0.0}, {298.15, 0.0}, {647.0, -1000.0}};
  for (const Case& c : cases) {
    double PSEOS = 0;
    const HaarResult h = HAAR(c.TK, c.P, PSEOS);
    EXPECT_FALSE(h.converged) << c.TK << " K, " << c.P << " bar";
    EXPECT_GT(h.rho, 0);
    EXPECT_TRUE(hgk::physical(hgk::temperature(c.TK), h.rho));
    EXPECT_TRUE(std::isfinite(h.G) && std::isfinite(h.H) && std::isfinite(h.S) &&
                std::isfinite(h.CP) && std::isfinite(h.alpha) && std::isfinite(h.beta));
  }
}

bool finite(const HaarResult& h) {
  return std::isfinite(h.G) && std::isfinite(h.H) && std::isfinite(h.S) && std::isfinite(h.CP) &&
         std::isfinite(h.rho) && std::isfinite(h.alpha) && std::isfinite(h.beta) &&
         std::isfinite(h.dalphadT) && std::isfinite(h.dbetadP);
}

TEST(Haar, FiniteAndConvergedOverTheRangeOfTheModel) {
  // 273.16 K to 1400 K, 1e-4 bar to 20 kbar, whatever PSEOS the history left.
  int notConverged = 0, notFinite = 0;
  for (double carried : {0.0, 0.0317, 220.66}) {
    for (double T = 273.16; T <= 1400.0; T += 11.3) {
      for (double lp = -4.0; lp <= 4.3; lp += 0.1) {
        double PSEOS = carried;
        const HaarResult h = HAAR(T, std::pow(10.0, lp), PSEOS);
        notConverged += !h.converged;
        notFinite += !finite(h);
      }
    }
  }
  EXPECT_EQ(notConverged, 0);
  EXPECT_EQ(notFinite, 0);
}

TEST(Haar, FiniteForStrayInputs) {
  for (double T : {250.0, 273.16, 500.0, 647.0, 700.0, 2000.0}) {
    for (double P : {-1e4, -100.0, 0.0, 1e-6, 1e5, 1e7}) {
      double PSEOS = 0.0317;
      EXPECT_TRUE(finite(HAAR(T, P, PSEOS))) << T << " K, " << P << " bar";
    }
  }
}

// ---- Trace -------------------------------------------------------------

TEST(Haar, TraceLines) {
  std::ostringstream out;
  fio::ConsoleWriter console(&out);
  const Trace trace(&console);
  double PSEOS = 0;
  HAAR(298.15, 1.0, PSEOS, trace);
  EXPECT_EQ(out.str(),
            "ENTERING HAAR\r\nENTERING RHO\r\nENTERING PSAT\r\n     EXITING PSAT\r\n"
            "     EXITING RHO\r\n     EXITING HAAR\r\n");
  out.str("");
  HAAR(700.0, 300.0, PSEOS, trace);  // above 647.25 K: no saturation pressure
  EXPECT_EQ(out.str(), "ENTERING HAAR\r\nENTERING RHO\r\n     EXITING RHO\r\n     EXITING HAAR\r\n");
  out.str("");
  HAAR(298.15, 1.0, PSEOS);  // the default trace is off
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace kw
