// The water equation of state: saturation pressure PSAT, the Haar-Gallagher-
// Kell pressure function and its derivatives, the density solver RHO and the
// property routine HAAR.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "fortio/fortio.h"
#include "core/single.h"
#include "report/report.h"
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
  for (const Case& c : cases) EXPECT_NEAR(saturationPressure(c.TC), c.PS, c.tol) << "TC = " << c.TC;
}

TEST(Psat, AgreesWithTheSaturationCurveOfIapws95) {
  // Reference values of the IAPWS-95 formulation (saturation pressure, bar).
  struct Case {
    double TC, PS;
  } cases[] = {{50, 0.123519}, {150, 4.76165}, {200, 15.5493}, {300, 85.8790}, {350, 165.294}};
  for (const Case& c : cases) EXPECT_NEAR(saturationPressure(c.TC) / c.PS, 1.0, 2e-3) << "TC = " << c.TC;
}

TEST(Psat, JointOfTheTwoBranchesAt314K) {
  const double TC0 = 314.0 - sp(273.15f);  // TK exactly 314 K
  ASSERT_EQ(TC0 + sp(273.15f), 314.0);
  // 314 K belongs to the low-temperature branch.
  const double low = std::exp(sp(6.3573118f) - sp(8858.843f) / 314.0 +
                              sp(607.56335f) / std::pow(314.0, sp(0.6f)));
  EXPECT_EQ(saturationPressure(TC0), low);
  // The next representable temperature above it (in kelvin) takes the other
  // branch, about 4e-7 bar (5 parts in a million) higher.
  double TC1 = TC0;
  while (TC1 + sp(273.15f) <= 314.0) TC1 = std::nextafter(TC1, 1000.0);
  const double jump = saturationPressure(TC1) - saturationPressure(TC0);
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

// ---- The plain evaluation of the formulas ----------------------------------
//
// The equation of state evaluated the straightforward way: every sum term by
// term over K = 1..9 and L = 0..6 (zero coefficients included), every power
// and product formed where the formula forms it. The routines of hgk.h leave
// out the zero terms, share the powers and tables and run the sums two rows
// at a time; they must give the same numbers to the last bit.
namespace plain {

constexpr double TZ = sp(647.073f);
constexpr double P0 = sp(1.01325f);
constexpr double BALPHA = 11;
constexpr double BBETA = sp(44.333332f);
constexpr double BGAMMA = 3.5;
constexpr double BCO[5] = {0, sp(0.74786294f), sp(-0.35407823f), sp(0.007159876f),
                           sp(-0.003528426f)};
constexpr double VCO[5] = {0, sp(1.1278335f), sp(-0.5944001f), sp(-5.010996f), sp(0.63684255f)};
constexpr double CI[19] = {0,
                           sp(20.966269f),     sp(1973.0271f),     sp(-0.48342946f),
                           sp(6.0574317f),     sp(-68.30102f),     sp(-106.42856f),
                           sp(-4.313554f),     sp(0.45815578f),    sp(-0.047754902f),
                           sp(0.004123846f),   sp(-0.0002792905f), sp(1.4481695e-05f),
                           sp(-5.647366e-07f), sp(1.6200445e-08f), sp(-3.3038228e-10f),
                           sp(4.5191607e-12f), sp(-3.7073412e-14f), sp(1.3754607e-16f)};
constexpr double GR[10][7] = {
    {0, 0, 0, 0, 0, 0, 0},
    {0, sp(-5306.297f), sp(22744.902f), sp(-26627.945f), sp(7877.933f), 0, sp(-698.3053f)},
    {0, sp(178638.33f), sp(-395147.3f), 0, sp(338038.84f), 0, sp(-138550.5f)},
    {sp(68833.26f), sp(-2563743.8f), sp(4821257.5f), sp(217572.45f), sp(-3418301.8f), 0,
     sp(1222315.6f)},
    {0, sp(11797434.0f), sp(-21734810.0f), 0, sp(10829952.0f), 0, sp(-2544199.8f)},
    {0, sp(-31377774.0f), sp(52911912.0f), sp(-707304.2f), sp(-13802577.0f), 0, sp(-2510991.5f)},
    {0, sp(46561828.0f), sp(-72752776.0f), 0, sp(4177424.5f), 0, sp(14016358.0f)},
    {0, sp(-31555232.0f), sp(47929668.0f), 0, sp(4091266.5f), 0, sp(-13626369.0f)},
    {0, 0, 0, 0, 0, 0, 0},
    {0, sp(6962522.0f), sp(-10834900.0f), 0, sp(-2272282.8f), 0, sp(3836548.5f)},
};

struct Temp {
  double T, ti[7], b, db, d2b, B, dB, d2B;
  double S[10], dS[10], d2S[10], SU[10], SC[10];
  double GI, HI, CPI;
};

Temp temperature(double T) {
  Temp t{};
  t.T = T;
  const double tau = T / TZ;
  const double itau = 1 / tau;
  t.ti[0] = 1;
  for (int L = 1; L <= 6; ++L) t.ti[L] = t.ti[L - 1] * itau;
  const double lntau = std::log(tau);
  t.b = BCO[1] + BCO[2] * lntau + BCO[3] * t.ti[3] + BCO[4] * t.ti[5];
  t.db = (BCO[2] - 3 * BCO[3] * t.ti[3] - 5 * BCO[4] * t.ti[5]) / T;
  t.d2b = (-BCO[2] + 12 * BCO[3] * t.ti[3] + 30 * BCO[4] * t.ti[5]) / (T * T);
  t.B = VCO[1] + VCO[2] * t.ti[1] + VCO[3] * t.ti[2] + VCO[4] * t.ti[4];
  t.dB = -(VCO[2] * t.ti[1] + 2 * VCO[3] * t.ti[2] + 4 * VCO[4] * t.ti[4]) / T;
  t.d2B = (2 * VCO[2] * t.ti[1] + 6 * VCO[3] * t.ti[2] + 20 * VCO[4] * t.ti[4]) / (T * T);
  for (int K = 1; K <= 9; ++K) {
    double s = 0, sl = 0, sll = 0, su = 0, sc = 0;
    for (int L = 0; L <= 6; ++L) {
      s = s + GR[K][L] * t.ti[L];
      sl = sl + L * GR[K][L] * t.ti[L];
      sll = sll + L * (L + 1) * GR[K][L] * t.ti[L];
      su = su + (L + 1) * GR[K][L] * t.ti[L];
      sc = sc + (-(L * (L + 1))) * GR[K][L] * t.ti[L];
    }
    t.S[K] = s;
    t.dS[K] = -sl / T;
    t.d2S[K] = sll / (T * T);
    t.SU[K] = su;
    t.SC[K] = sc;
  }
  double sg = 0, sh = 0, sc = 0;
  for (int I = 3; I <= 18; ++I) {
    // (T/100)^(I-6) by repeated multiplication (downwards for I < 6).
    double pw = 1;
    const double tr = T / 100, itr = 1 / tr;
    if (I > 6) {
      for (int J = 7; J <= I; ++J) pw = pw * tr;
    } else if (I == 5) {
      pw = itr;
    } else if (I == 4) {
      pw = itr * itr;
    } else if (I == 3) {
      pw = itr * itr * itr;
    }
    sg = sg + CI[I] * pw;
    sh = sh + (I - 6) * CI[I] * pw;
    sc = sc + (I - 6) * (I - 5) * CI[I] * pw;
  }
  const double lnT = std::log(T);
  t.GI = -(CI[2] / T + CI[1]) * lnT - sg;
  t.HI = CI[1] + CI[2] * (1 - lnT) / T + sh;
  t.CPI = CI[1] - CI[2] / T + sc;
  return t;
}

double densityFactor(double rho, double E, double Q, int K) {
  return Q != 0 ? rho * (K * E - 1) / Q : K - 1;
}

void newton(const Temp& t, double rho, double& P, double& dPdrho) {
  const double T = t.T;
  const double y = t.b * rho / 4, X = 1 - y, E = std::exp(-rho), Q = 1 - E;
  const double X3 = X * X * X;
  const double N = 1 + BALPHA * y + BBETA * (y * y);
  const double C = t.B - BGAMMA * t.b;
  double qk = 1, sum = 0, sumd = 0;
  for (int K = 1; K <= 9; ++K) {
    sum = sum + qk * t.S[K];
    sumd = sumd + qk * t.S[K] * (2 + densityFactor(rho, E, Q, K));
    qk = qk * Q;
  }
  P = rho * RBAR * T * (N / X3 + rho * C) + rho * rho * E * sum;
  dPdrho = RBAR * T *
               ((1 + 2 * BALPHA * y + 3 * BBETA * (y * y)) / X3 + 3 * y * N / (X3 * X) +
                2 * rho * C) +
           rho * E * sumd;
}

hgk::Pressure pressure(const Temp& t, double rho) {
  hgk::Pressure p;
  newton(t, rho, p.P, p.dPdrho);
  const double T = t.T, RT = RBAR * T;
  const double y = t.b * rho / 4, yp = rho * t.db / 4, ypp = rho * t.d2b / 4;
  const double X = 1 - y, E = std::exp(-rho), Q = 1 - E;
  const double X3 = X * X * X, X4 = X3 * X, X5 = X4 * X;
  const double N = 1 + BALPHA * y + BBETA * (y * y);
  const double C = t.B - BGAMMA * t.b, Cp = t.dB - BGAMMA * t.db, Cpp = t.d2B - BGAMMA * t.d2b;
  const double Z = N / X3;
  const double Zy = (BALPHA + 2 * BBETA * y) / X3 + 3 * N / X4;
  const double Zyy = 2 * BBETA / X3 + 6 * (BALPHA + 2 * BBETA * y) / X4 + 12 * N / X5;
  const double W = Z + rho * C;
  const double WT = Zy * yp + rho * Cp;
  const double WTT = Zyy * yp * yp + Zy * ypp + rho * Cpp;
  const double D = (1 + 2 * BALPHA * y + 3 * BBETA * (y * y)) / X3 + 3 * y * N / X4 + 2 * rho * C;
  double qp[10];
  qp[0] = 1;
  for (int K = 1; K <= 9; ++K) qp[K] = qp[K - 1] * Q;
  double sumT = 0, sumTT = 0, sumRR = 0, sumRT = 0;
  const double a0 = 2 - 4 * rho + rho * rho;
  const double a1 = 4 * rho - 3 * rho * rho;
  for (int K = 1; K <= 9; ++K) {
    sumT = sumT + qp[K - 1] * t.dS[K];
    sumTT = sumTT + qp[K - 1] * t.d2S[K];
    sumRT = sumRT + qp[K - 1] * t.dS[K] * (2 + densityFactor(rho, E, Q, K));
    double f2 = E * qp[K - 1] * a0;
    if (K >= 2) f2 = f2 + (K - 1) * E * E * qp[K - 2] * a1;
    if (K >= 3) f2 = f2 + (K - 1) * (K - 2) * rho * rho * E * E * E * qp[K - 3];
    sumRR = sumRR + t.S[K] * f2;
  }
  p.dPdT = RBAR * rho * W + RT * rho * WT + rho * rho * E * sumT;
  p.d2PdT2 = 2 * RBAR * rho * WT + RT * rho * WTT + rho * rho * E * sumTT;
  p.d2Pdrho2 = RT * ((t.b / 4) * (2 * Zy + y * Zyy) + 2 * C) + sumRR;
  p.d2PdrhodT = RBAR * D + RT * (yp * (2 * Zy + y * Zyy) + 2 * rho * Cp) + rho * E * sumRT;
  return p;
}

hgk::Energies energies(const Temp& t, double rho) {
  const double T = t.T;
  const double y = t.b * rho / 4, yp = rho * t.db / 4, ypp = rho * t.d2b / 4;
  const double X = 1 - y, E = std::exp(-rho), Q = 1 - E;
  const double AB = -std::log(X) - (BBETA - 1) / X + (BALPHA + BBETA + 1) / (2 * (X * X)) +
                    rho * (t.B - BGAMMA * t.b) - (BALPHA - BBETA + 3) / 2 +
                    std::log(rho * RBAR * T / P0);
  const double g = (BBETA - 1) / (X * X) - (BALPHA + BBETA + 1) / (X * X * X) - 1 / X;
  const double f = yp * g - rho * (t.dB - BGAMMA * t.db);
  const double fp = yp * yp *
                        (2 * (BBETA - 1) / (X * X * X) - 1 / (X * X) -
                         3 * (BALPHA + BBETA + 1) / (X * X * X * X)) +
                    ypp * g - rho * (t.d2B - BGAMMA * t.d2b);
  double AR = 0, UR = 0, CR = 0, qk = 1;
  for (int K = 1; K <= 9; ++K) {
    qk = qk * Q;
    AR = AR + qk * t.S[K] / K;
    UR = UR + qk / K * t.SU[K];
    CR = CR + qk / K * t.SC[K];
  }
  hgk::Energies e;
  e.ART = t.GI - 1 + AB + AR / (RBAR * T);
  e.URT = t.HI - 1 + T * f + UR / (RBAR * T);
  e.CVR = t.CPI - 1 + 2 * T * f + T * T * fp + CR / (RBAR * T);
  return e;
}

}  // namespace plain

TEST(HgkPlain, TemperatureFunctionsAreThePlainSumsToTheLastBit) {
  int compared = 0;
  for (double T = 250.0; T <= 2500.0; T += 1.37) {
    SCOPED_TRACE(T);
    const plain::Temp r = plain::temperature(T);
    const hgk::Temp t = hgk::temperature(T);
    EXPECT_EQ(t.b, r.b);
    EXPECT_EQ(t.db, r.db);
    EXPECT_EQ(t.d2b, r.d2b);
    EXPECT_EQ(t.B, r.B);
    EXPECT_EQ(t.dB, r.dB);
    EXPECT_EQ(t.d2B, r.d2B);
    EXPECT_EQ(t.GI, r.GI);
    EXPECT_EQ(t.HI, r.HI);
    EXPECT_EQ(t.CPI, r.CPI);
    for (int K = 1, j = 0; K <= 9; ++K) {
      if (j < hgk::NROW && hgk::KROW[j] == K) {
        EXPECT_EQ(t.S[j], r.S[K]) << "K = " << K;
        EXPECT_EQ(t.dS[j], r.dS[K]) << "K = " << K;
        EXPECT_EQ(t.d2S[j], r.d2S[K]) << "K = " << K;
        EXPECT_EQ(t.SU[j], r.SU[K]) << "K = " << K;
        EXPECT_EQ(t.SC[j], r.SC[K]) << "K = " << K;
        ++j;
      } else {
        // A row the routines leave out: all its sums are zero.
        EXPECT_EQ(r.S[K], 0.0);
        EXPECT_EQ(r.dS[K], 0.0);
        EXPECT_EQ(r.d2S[K], 0.0);
        EXPECT_EQ(r.SU[K], 0.0);
        EXPECT_EQ(r.SC[K], 0.0);
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 1000);
}

TEST(HgkPlain, PressureAndEnergiesAreThePlainFormulasToTheLastBit) {
  // Densities down to 1e-20, where Q = 1 - e^-rho is zero and the density
  // factors take their limits; the Newton step also at the non-physical
  // densities the iteration passes through.
  for (double T = 260.0; T <= 2000.0; T += 37.3) {
    const plain::Temp r = plain::temperature(T);
    const hgk::Temp t = hgk::temperature(T);
    for (double rho = 1e-20; rho < 1.6; rho *= 1.31) {
      SCOPED_TRACE(std::to_string(T) + " K, rho " + std::to_string(rho));
      const hgk::Pressure a = hgk::pressure(t, rho), b = plain::pressure(r, rho);
      EXPECT_EQ(a.P, b.P);
      EXPECT_EQ(a.dPdrho, b.dPdrho);
      EXPECT_EQ(a.dPdT, b.dPdT);
      EXPECT_EQ(a.d2PdT2, b.d2PdT2);
      EXPECT_EQ(a.d2Pdrho2, b.d2Pdrho2);
      EXPECT_EQ(a.d2PdrhodT, b.d2PdrhodT);
      const hgk::Energies e = hgk::energies(t, rho), f = plain::energies(r, rho);
      EXPECT_EQ(e.ART, f.ART);
      EXPECT_EQ(e.URT, f.URT);
      EXPECT_EQ(e.CVR, f.CVR);
    }
    for (double rho : {-30.0, -1.0, -0.17, -1e-3, -1e-18, 0.0, 1e-18, 2.0, 4.5, 7.0}) {
      double P1, d1, P2, d2;
      hgk::pressureNewton(t, rho, P1, d1);
      plain::newton(r, rho, P2, d2);
      EXPECT_EQ(P1, P2) << T << " K, rho " << rho;
      EXPECT_EQ(d1, d2) << T << " K, rho " << rho;
    }
  }
}

TEST(HgkPressure, TheLimitOfVanishingDensityIsTheIdealGas) {
  // Below rho of about 1e-16, Q = 1 - e^-rho rounds to zero and the residual
  // density factors take their limits K - 1.
  for (double T : {300.0, 700.0, 1500.0}) {
    for (double rho : {1e-20, 1e-14}) {
      const hgk::Pressure p = hgk::pressure(rho, T);
      EXPECT_NEAR(p.P / (rho * RBAR * T), 1.0, 1e-10) << T << " K, rho " << rho;
      EXPECT_NEAR(p.dPdrho / (RBAR * T), 1.0, 1e-10) << T << " K, rho " << rho;
    }
  }
}

// ---- HAAR at the states of the water driver --------------------------------

TEST(Haar, LiquidWaterAt25CAnd1Bar) {
  double PSEOS = 0;
  const HaarResult h = haarGallagherKell(298.15, 1.0, PSEOS);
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
  EXPECT_NEAR(PSEOS, saturationPressure(298.15 - sp(273.15f)), 0.0);
}

TEST(Haar, SteamJustBelowTheSaturationPressureAt100C) {
  double PSEOS = 0;
  const HaarResult h = haarGallagherKell(373.15, 1.01325, PSEOS);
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
  const HaarResult h = haarGallagherKell(273.16, 0.00611657, PSEOS);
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
    const HaarResult h = haarGallagherKell(c.TC + sp(273.15f), 1000.0, PSEOS);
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
    const HaarResult h = haarGallagherKell(c.TK, c.P, PSEOS);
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
    const HaarResult h = haarGallagherKell(c.TK, c.P, PSEOS);
    ASSERT_TRUE(h.converged);
    auto ofT = [&](double TK) { return haarGallagherKell(TK, c.P, PSEOS); };
    auto ofP = [&](double P) { return haarGallagherKell(c.TK, P, PSEOS); };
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

TEST(Haar, PropertiesAreThePlainFormulasAtTheSolversDensity) {
  // HAAR forms the pressure derivatives and the energies at the final density
  // in one pass; they must be those of the separate formulas to the last bit.
  int compared = 0;
  for (double carried : {0.0, 0.0317, 220.66}) {
    for (double T = 273.16; T <= 1400.0; T += 23.9) {
      for (double lp = -3.0; lp <= 4.2; lp += 0.3) {
        const double P = std::pow(10.0, lp);
        double PSEOS = carried, PSEOS2 = carried;
        const HaarResult h = haarGallagherKell(T, P, PSEOS);
        const RhoResult r = hgkDensity(T, P, PSEOS2);
        ASSERT_EQ(h.rho, r.rho);
        const plain::Temp pt = plain::temperature(T);
        const hgk::Energies e = plain::energies(pt, r.rho);
        const hgk::DerRec d = hgk::derivativeRecord(plain::pressure(pt, r.rho), r.rho);
        const double rho = r.rho, RT = RBAR * T;
        const double GRT = P / (rho * RT) + e.ART, HRT = P / (rho * RT) + e.URT;
        const double CPR = e.CVR - T * (d.dVdT * d.dVdT) / (d.dVdP * RBAR);
        const double want[10] = {
            (sp(273.16f) / T * sp(23.463987f) + GRT) * RJ * T,
            (sp(273.16f) / T * sp(15.846162f) + HRT) * RJ * T,
            (HRT - GRT - sp(7.617825f)) * RJ,
            CPR * RJ,
            d.dVdT / d.V,
            -d.dVdP / d.V,
            d.dalphadT,
            d.dbetadP,
            d.d2VdT2,
            d.d2VdP2};
        const double got[10] = {h.G,     h.H,          h.S,           h.CP,
                                h.alpha, h.beta,       h.dalphadT,    h.dbetadP,
                                r.der.d2VdT2, r.der.d2VdP2};
        for (int i = 0; i < 10; ++i)
          EXPECT_EQ(got[i], want[i]) << T << " K, " << P << " bar, value " << i;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 3000);
}

// ---- Density solver ------------------------------------------------------

TEST(Rho, StartingDensityAndTheCarriedSaturationPressure) {
  double PSEOS = 0;
  RhoResult r = hgkDensity(298.15, 1.0, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
  EXPECT_EQ(r.iterations, 4);
  EXPECT_EQ(PSEOS, saturationPressure(298.15 - sp(273.15f)));

  // Below the saturation pressure: the vapour-like start.
  r = hgkDensity(373.15, 1.0, PSEOS);
  EXPECT_EQ(r.rhoStart, sp(0.001f));
  // Exactly at the saturation pressure: the liquid-like start.
  const double ps = PSEOS;
  r = hgkDensity(373.15, ps, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
  EXPECT_GT(r.rho, 0.9);

  // Above 647.25 K PSEOS is kept; after 374 C it holds about 220.7 bar, so
  // supercritical points below it start from the vapour-like density.
  hgkDensity(374.0 + sp(273.15f), 300.0, PSEOS);
  EXPECT_NEAR(PSEOS, 220.66, 0.005);
  const double kept = PSEOS;
  r = hgkDensity(700.0, 200.0, PSEOS);
  EXPECT_EQ(PSEOS, kept);
  EXPECT_EQ(r.rhoStart, sp(0.001f));
  r = hgkDensity(700.0, 300.0, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
  // 647.25 K itself still computes the saturation pressure.
  hgkDensity(647.25, 300.0, PSEOS);
  EXPECT_EQ(PSEOS, saturationPressure(647.25 - sp(273.15f)));

  // 1 bar exactly above 647.25 K always starts from 0.001, whatever PSEOS holds.
  PSEOS = 0;
  r = hgkDensity(700.0, 1.0, PSEOS);
  EXPECT_EQ(r.rhoStart, sp(0.001f));
  r = hgkDensity(700.0, 1.0 + 1e-12, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
}

TEST(Rho, DerivativeRecordAtTheFinalDensity) {
  double PSEOS = 0;
  const RhoResult r = hgkDensity(298.15, 1.0, PSEOS);
  const hgk::Pressure p = hgk::pressure(r.rho, 298.15);
  EXPECT_EQ(r.der.V, 1 / r.rho);
  EXPECT_EQ(r.der.dVdP, -1 / (r.rho * r.rho * p.dPdrho));
  EXPECT_EQ(r.der.dVdT, p.dPdT / (r.rho * r.rho * p.dPdrho));
  // Second volume derivatives against differences of the first ones along
  // the isobar and the isotherm of the solver.
  const double hT = 0.01, hP = 0.1;
  const RhoResult tp = hgkDensity(298.15 + hT, 1.0, PSEOS), tm = hgkDensity(298.15 - hT, 1.0, PSEOS);
  EXPECT_NEAR((tp.der.dVdT - tm.der.dVdT) / (2 * hT), r.der.d2VdT2,
              1e-5 * std::fabs(r.der.d2VdT2));
  const RhoResult pp = hgkDensity(298.15, 1.0 + hP, PSEOS), pm = hgkDensity(298.15, 1.0 - hP, PSEOS);
  EXPECT_NEAR((pp.der.dVdP - pm.der.dVdP) / (2 * hP), r.der.d2VdP2,
              1e-4 * std::fabs(r.der.d2VdP2));
}

// Newton's method exactly as written, on the plain formulas, without the
// second start.
struct Plain {
  double rho;
  bool converged;
  int iterations;
};
Plain plainNewton(double T, double P, double rho) {
  const plain::Temp t = plain::temperature(T);
  for (int I = 1; I <= 100; ++I) {
    double Pc, dP;
    plain::newton(t, rho, Pc, dP);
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
      const double start = (P < (T <= 647.25 ? saturationPressure(T - sp(273.15f)) : PSEOS) ||
                            (P == 1.0 && T > 647.25))
                               ? sp(0.001f)
                               : 1.0;
      const Plain plain = plainNewton(T, P, start);
      if (!plain.converged || !(plain.rho > 0) || hgk::temperature(T).b * plain.rho / 4 >= 1)
        continue;
      const RhoResult r = hgkDensity(T, P, PSEOS);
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
  haarGallagherKell(298.15, 1.0, PSEOS);
  ASSERT_LT(PSEOS, 100.0);
  const Plain plain = plainNewton(673.15, 100.0, 1.0);
  EXPECT_FALSE(plain.converged && plain.rho > 0 && plain.rho < 1.0);
  HaarResult h = haarGallagherKell(673.15, 100.0, PSEOS);
  EXPECT_TRUE(h.converged);
  EXPECT_TRUE(h.restarted);
  EXPECT_NEAR(h.rho, 0.0379, 5e-5);
  EXPECT_TRUE(std::isfinite(h.G) && std::isfinite(h.CP));
  // The same state again starts from the same density and gives the same result.
  const HaarResult again = haarGallagherKell(673.15, 100.0, PSEOS);
  EXPECT_EQ(again.rho, h.rho);
  EXPECT_EQ(again.G, h.G);

  // 650 K and 5 bar from the liquid-like start: steam.
  const RhoResult r = hgkDensity(650.0, 5.0, PSEOS);
  EXPECT_EQ(r.rhoStart, 1.0);
  EXPECT_TRUE(r.converged);
  EXPECT_NEAR(r.rho, 0.00168, 5e-6);
}

TEST(Rho, IterationThroughANonPhysicalDensityKeepsItsResult) {
  // 773.15 K and 100 bar from the liquid-like start passes through a
  // non-physical density and still converges to the steam.
  double PSEOS = 0;
  const RhoResult r = hgkDensity(773.15, 100.0, PSEOS);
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
    const HaarResult h = haarGallagherKell(c.TK, c.P, PSEOS);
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
        const HaarResult h = haarGallagherKell(T, std::pow(10.0, lp), PSEOS);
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
      EXPECT_TRUE(finite(haarGallagherKell(T, P, PSEOS))) << T << " K, " << P << " bar";
    }
  }
}

// ---- Trace -------------------------------------------------------------

TEST(Haar, TraceLines) {
  // The trace lines go through the report layer to the console.
  std::ostringstream out;
  fio::ConsoleWriter console(&out);
  fio::RecordWriter report, plot;
  Report rep{console, report, plot};
  ReportNotes sink(rep);
  const Trace trace(&sink, true);
  double PSEOS = 0;
  haarGallagherKell(298.15, 1.0, PSEOS, trace);
  EXPECT_EQ(out.str(),
            "ENTERING HAAR\r\nENTERING RHO\r\nENTERING PSAT\r\n     EXITING PSAT\r\n"
            "     EXITING RHO\r\n     EXITING HAAR\r\n");
  out.str("");
  haarGallagherKell(700.0, 300.0, PSEOS, trace);  // above 647.25 K: no saturation pressure
  EXPECT_EQ(out.str(), "ENTERING HAAR\r\nENTERING RHO\r\n     EXITING RHO\r\n     EXITING HAAR\r\n");
  out.str("");
  haarGallagherKell(298.15, 1.0, PSEOS);  // the default trace is off
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace kw
