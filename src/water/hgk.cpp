// The Haar-Gallagher-Kell equation of state of water: Helmholtz function
// A(rho, T) = ideal gas + base function + residual double sum, its pressure
// and pressure derivatives, the density solver hgkDensity and the property routine
// haarGallagherKell (G, H, S, Cp on the HGK scale in J/g, density, expansivity and
// compressibility).
//
// Every sum is formed in the order of its formula (K = 1..9, L = 0..6, I =
// 3..18) and every product as the formula writes it; what is saved is only
// work whose result is known: terms that are exact zeros (row K = 8 and
// column L = 5 of GR, the zero integer factors), products of constants
// (formed at compile time), the quantities of the Newton step at the two
// starting densities (formed once), and a second pass over the same density
// at the end (the derivatives and the energies share one exponential and one
// set of powers). The results are those of the plain evaluation to the last
// bit; tests/test_water_eos.cpp compares the two.
#include "water/hgk.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/single.h"
#include "water/water.h"

namespace kw {

namespace {

constexpr double TZ = sp(647.073f);    // K, reducing temperature
constexpr double RBAR = sp(4.61518f);  // bar cm3/(g K)
constexpr double RJ = 0.46151896876547954;  // J/(g K)
constexpr double P0 = sp(1.01325f);    // bars
constexpr double BALPHA = 11;
constexpr double BBETA = sp(44.333332f);
constexpr double BGAMMA = 3.5;
constexpr double TTRIPLE = sp(273.16f);
constexpr double GOFF = sp(23.463987f);
constexpr double HOFF = sp(15.846162f);
constexpr double SOFF = sp(7.617825f);

// Temperature above which the saturation pressure is not evaluated.
constexpr double TSATMAX = 647.25;

constexpr double BCO[5] = {0, sp(0.74786294f), sp(-0.35407823f), sp(0.007159876f),
                           sp(-0.003528426f)};
constexpr double VCO[5] = {0, sp(1.1278335f), sp(-0.5944001f), sp(-5.010996f), sp(0.63684255f)};

// Ideal-gas coefficients CI(1)..CI(18) (element 0 unused).
constexpr double CI[19] = {0,
                           sp(20.966269f),
                           sp(1973.0271f),
                           sp(-0.48342946f),
                           sp(6.0574317f),
                           sp(-68.30102f),
                           sp(-106.42856f),
                           sp(-4.313554f),
                           sp(0.45815578f),
                           sp(-0.047754902f),
                           sp(0.004123846f),
                           sp(-0.0002792905f),
                           sp(1.4481695e-05f),
                           sp(-5.647366e-07f),
                           sp(1.6200445e-08f),
                           sp(-3.3038228e-10f),
                           sp(4.5191607e-12f),
                           sp(-3.7073412e-14f),
                           sp(1.3754607e-16f)};

// Residual coefficients GR(K, L), K = 1..9 (row 0 unused), L = 0..6; bar cm3/g.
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

using hgk::KROW;
using hgk::NROW;

// The columns L of the residual sums beyond L = 0: column 5 is all zero, and
// column 0 holds only GR(3,0).
constexpr int NCOL = 5;
constexpr int LCOL[NCOL] = {1, 2, 3, 4, 6};

constexpr bool leftOutTermsAreZero() {
  for (int K = 1, j = 0; K <= 9; ++K) {
    if (j < NROW && KROW[j] == K) {
      ++j;
      continue;
    }
    for (int L = 0; L <= 6; ++L)
      if (GR[K][L] != 0) return false;  // a left-out row
  }
  for (int L = 1, c = 0; L <= 6; ++L) {
    if (c < NCOL && LCOL[c] == L) {
      ++c;
      continue;
    }
    for (int K = 1; K <= 9; ++K)
      if (GR[K][L] != 0) return false;  // a left-out column
  }
  return true;
}
static_assert(leftOutTermsAreZero(), "the residual sums leave out only zero coefficients");

// The coefficients of the five temperature sums, by column and row, with the
// integer factors applied as the sums apply them (L GR(K,L), L(L+1) GR(K,L),
// (L+1) GR(K,L)): the products are the ones the sums would form term by term.
struct SumTables {
  alignas(16) double g0[NROW];         // GR(K,0)
  alignas(16) double g[NCOL][NROW];    // GR(K,L)
  alignas(16) double gl[NCOL][NROW];   // L GR(K,L)
  alignas(16) double gll[NCOL][NROW];  // L(L+1) GR(K,L)
  alignas(16) double gu[NCOL][NROW];   // (L+1) GR(K,L)
};

constexpr SumTables makeSumTables() {
  SumTables tb{};
  for (int j = 0; j < NROW; ++j) {
    const int K = KROW[j];
    tb.g0[j] = GR[K][0];
    for (int c = 0; c < NCOL; ++c) {
      const int L = LCOL[c];
      tb.g[c][j] = GR[K][L];
      tb.gl[c][j] = L * GR[K][L];
      tb.gll[c][j] = L * (L + 1) * GR[K][L];
      tb.gu[c][j] = (L + 1) * GR[K][L];
    }
  }
  return tb;
}
constexpr SumTables TAB = makeSumTables();

// The ideal-gas sums over I = 3..18: CI(I), (I-6) CI(I), (I-6)(I-5) CI(I).
struct IdealTables {
  double g[19], h[19], c[19];
};
constexpr IdealTables makeIdealTables() {
  IdealTables tb{};
  for (int I = 3; I <= 18; ++I) {
    tb.g[I] = CI[I];
    tb.h[I] = (I - 6) * CI[I];
    tb.c[I] = (I - 6) * (I - 5) * CI[I];
  }
  return tb;
}
constexpr IdealTables IG = makeIdealTables();

// The row loops call f(j) for the rows j = 0..NROW-1 with j a compile-time
// constant, so that they are unrolled and K = KROW[j] is a constant.
template <int FIRST, class F, int... J>
inline void forEachOf(F& f, std::integer_sequence<int, J...>) {
  (f(std::integral_constant<int, FIRST + J>{}), ...);
}
// f(i) for i = FIRST..LAST-1, i a compile-time constant (an unrolled loop).
template <int FIRST, int LAST, class F>
inline void forEach(F&& f) {
  forEachOf<FIRST>(f, std::make_integer_sequence<int, LAST - FIRST>{});
}
template <class F>
inline void forEachRow(F&& f) {
  forEach<0, NROW>(f);
}

}  // namespace

namespace hgk {

Temp temperature(double T) {
  Temp t;
  t.T = T;
  t.tau = T / TZ;
  // The logarithms first: nothing else is live across the calls yet.
  const double lntau = std::log(t.tau);
  const double lnT = std::log(T);
  const double itau = 1 / t.tau;
  t.ti[0] = 1;
  forEach<1, 7>([&](auto L) { t.ti[L] = t.ti[L - 1] * itau; });
  t.RT = RBAR * T;

  t.b = BCO[1] + BCO[2] * lntau + BCO[3] * t.ti[3] + BCO[4] * t.ti[5];
  t.db = (BCO[2] - 3 * BCO[3] * t.ti[3] - 5 * BCO[4] * t.ti[5]) / T;
  t.d2b = (-BCO[2] + 12 * BCO[3] * t.ti[3] + 30 * BCO[4] * t.ti[5]) / (T * T);
  t.B = VCO[1] + VCO[2] * t.ti[1] + VCO[3] * t.ti[2] + VCO[4] * t.ti[4];
  t.dB = -(VCO[2] * t.ti[1] + 2 * VCO[3] * t.ti[2] + 4 * VCO[4] * t.ti[4]) / T;
  t.d2B = (2 * VCO[2] * t.ti[1] + 6 * VCO[3] * t.ti[2] + 20 * VCO[4] * t.ti[4]) / (T * T);
  t.C = t.B - BGAMMA * t.b;
  t.dC = t.dB - BGAMMA * t.db;
  t.d2C = t.d2B - BGAMMA * t.d2b;

  // The sums over L = 0..6, two rows side by side, each row in the order of
  // L. The L = 0 terms are GR(K,0) (tau^0 = 1; the factors L and L(L+1) make
  // them zero in the derivative sums, whose first term is then that of L = 1,
  // never zero for a finite temperature). The sum with the factor -L(L+1) is
  // term by term the negative of the one with L(L+1), so it is formed as
  // 0 - sll (0 - x rather than -x keeps a zero sum +0, as the sum would).
  const double TT = T * T;
  for (int j = 0; j < NROW; j += 2) {
    // Two rows at a time (j, j + 1), the columns in the order of L.
    const double t1 = t.ti[1];
    double s0 = TAB.g0[j] + TAB.g[0][j] * t1, s1 = TAB.g0[j + 1] + TAB.g[0][j + 1] * t1;
    double l0 = TAB.gl[0][j] * t1, l1 = TAB.gl[0][j + 1] * t1;
    double ll0 = TAB.gll[0][j] * t1, ll1 = TAB.gll[0][j + 1] * t1;
    double u0 = TAB.g0[j] + TAB.gu[0][j] * t1, u1 = TAB.g0[j + 1] + TAB.gu[0][j + 1] * t1;
    forEach<1, NCOL>([&](auto c) {
      const double tl = t.ti[LCOL[c]];
      s0 = s0 + TAB.g[c][j] * tl;
      s1 = s1 + TAB.g[c][j + 1] * tl;
      l0 = l0 + TAB.gl[c][j] * tl;
      l1 = l1 + TAB.gl[c][j + 1] * tl;
      ll0 = ll0 + TAB.gll[c][j] * tl;
      ll1 = ll1 + TAB.gll[c][j + 1] * tl;
      u0 = u0 + TAB.gu[c][j] * tl;
      u1 = u1 + TAB.gu[c][j + 1] * tl;
    });
    t.S[j] = s0;
    t.S[j + 1] = s1;
    t.dS[j] = -l0 / T;
    t.dS[j + 1] = -l1 / T;
    t.d2S[j] = ll0 / TT;
    t.d2S[j + 1] = ll1 / TT;
    t.SU[j] = u0;
    t.SU[j + 1] = u1;
    t.SC[j] = 0.0 - ll0;
    t.SC[j + 1] = 0.0 - ll1;
  }

  // Ideal gas: powers (T/100)^(I-6), I = 3..18, by repeated multiplication.
  const double tr = T / 100;
  double pw[19];
  pw[6] = 1;
  forEach<7, 19>([&](auto I) { pw[I] = pw[I - 1] * tr; });
  const double itr = 1 / tr;
  pw[5] = itr;
  pw[4] = itr * itr;
  pw[3] = itr * itr * itr;
  // Terms with a zero factor (I = 6 in the second sum, I = 5, 6 in the third)
  // are left out.
  double sg = IG.g[3] * pw[3], sh = IG.h[3] * pw[3], sc = IG.c[3] * pw[3];
  sg = sg + IG.g[4] * pw[4];
  sh = sh + IG.h[4] * pw[4];
  sc = sc + IG.c[4] * pw[4];
  sg = sg + IG.g[5] * pw[5];
  sh = sh + IG.h[5] * pw[5];
  sg = sg + IG.g[6];
  forEach<7, 19>([&](auto I) {
    sg = sg + IG.g[I] * pw[I];
    sh = sh + IG.h[I] * pw[I];
    sc = sc + IG.c[I] * pw[I];
  });
  t.GI = -(CI[2] / T + CI[1]) * lnT - sg;
  t.HI = CI[1] + CI[2] * (1 - lnT) / T + sh;
  t.CPI = CI[1] - CI[2] / T + sc;
  return t;
}

namespace {

// Row constants: K, K - 1 and (K - 1)(K - 2) as the formulas convert them.
struct RowTables {
  alignas(16) double K[NROW];
  alignas(16) double K1[NROW];
  alignas(16) double K12[NROW];
};
constexpr RowTables makeRowTables() {
  RowTables tb{};
  for (int j = 0; j < NROW; ++j) {
    tb.K[j] = KROW[j];
    tb.K1[j] = KROW[j] - 1;
    tb.K12[j] = (KROW[j] - 1) * (KROW[j] - 2);
  }
  return tb;
}
constexpr RowTables ROW = makeRowTables();

// P and dP/drho from the residual sums sum = sum Q^(K-1) S(K) and
// sumd = sum Q^(K-1) S(K) (2 + rho (K E - 1)/Q).
inline void newtonFinish(const Temp& t, double rho, double E, double sum, double sumd, double& P,
                         double& dPdrho) {
  const double y = t.b * rho / 4;
  const double X = 1 - y;
  const double X3 = X * X * X;
  const double N = 1 + BALPHA * y + BBETA * (y * y);
  P = rho * RBAR * t.T * (N / X3 + rho * t.C) + rho * rho * E * sum;
  dPdrho = t.RT * ((1 + 2 * BALPHA * y + 3 * BBETA * (y * y)) / X3 + 3 * y * N / (X3 * X) +
                   2 * rho * t.C) +
           rho * E * sumd;
}

// P and dP/drho at rho: the Newton step, with E = e^-rho given by the caller.
// The residual sums run over the rows in the order of K.
inline void newtonEval(const Temp& t, double rho, double E, double& P, double& dPdrho) {
  const double Q = 1 - E;
  double sum = 0, sumd = 0;
  double qk = 1;  // Q^(K-1)
  if (Q != 0) {
    forEachRow([&](auto j) {
      const double a = qk * t.S[j];
      sum = sum + a;
      sumd = sumd + a * (2 + rho * (ROW.K[j] * E - 1) / Q);
      qk = qk * Q;
      if constexpr (KROW[j] == 7) qk = qk * Q;
    });
  } else {
    // Q has rounded to zero (rho below about 1e-16): the factor
    // rho (K E - 1)/Q takes its limit K - 1.
    forEachRow([&](auto j) {
      const double a = qk * t.S[j];
      sum = sum + a;
      sumd = sumd + a * (2 + ROW.K1[j]);
      qk = qk * Q;
      if constexpr (KROW[j] == 7) qk = qk * Q;
    });
  }
  newtonFinish(t, rho, E, sum, sumd, P, dPdrho);
}

// The parts of the Newton step that depend on the density alone, for a
// density where Q is not zero: E, Q^(K-1) and 2 + rho (K E - 1)/Q by row.
struct DensityRows {
  double rho, E;
  alignas(16) double qm[NROW];
  alignas(16) double fac[NROW];
};

DensityRows densityRows(double rho) {
  DensityRows d;
  d.rho = rho;
  d.E = std::exp(-rho);
  const double E = d.E, Q = 1 - E;
  double qk = 1;
  forEachRow([&](auto j) {
    d.qm[j] = qk;
    d.fac[j] = 2 + rho * (ROW.K[j] * E - 1) / Q;
    qk = qk * Q;
    if constexpr (KROW[j] == 7) qk = qk * Q;
  });
  return d;
}

// The Newton step at a density of densityRows: the same numbers as
// newtonEval, with the density parts taken from d.
inline void newtonEvalAt(const Temp& t, const DensityRows& d, double& P, double& dPdrho) {
  double sum = 0, sumd = 0;
  forEachRow([&](auto j) {
    const double a = d.qm[j] * t.S[j];
    sum = sum + a;
    sumd = sumd + a * d.fac[j];
  });
  newtonFinish(t, d.rho, d.E, sum, sumd, P, dPdrho);
}

enum : unsigned { kP = 1, kPrho = 2, kDerivatives = 4, kEnergies = 8 };

struct AtRho {
  Pressure p;
  Energies e;
};

// Everything at one density: the pressure (kP), dP/drho (kPrho), the four
// other derivatives (kDerivatives) and the energies (kEnergies), from one
// exponential and one set of powers of Q. Each quantity is formed as its own
// formula forms it (P and dP/drho exactly as in newtonEval).
template <unsigned WANT>
AtRho evaluate(const Temp& t, double rho) {
  constexpr bool wantP = (WANT & kP) != 0;
  constexpr bool wantPr = (WANT & kPrho) != 0;
  constexpr bool wantD = (WANT & kDerivatives) != 0;
  constexpr bool wantE = (WANT & kEnergies) != 0;
  const double T = t.T;
  const double RT = t.RT;
  const double y = t.b * rho / 4;
  const double yp = rho * t.db / 4;
  const double ypp = rho * t.d2b / 4;
  const double X = 1 - y;
  const double E = std::exp(-rho);
  const double Q = 1 - E;
  const double C = t.C;

  // Powers of Q for the rows: Q^(K-1), Q^K, Q^(K-2) and Q^(K-3), the last
  // two 0 where K is too small (their terms have the factor 0 there).
  double qp[10];  // Q^K
  qp[0] = 1;
  forEach<1, 10>([&](auto K) { qp[K] = qp[K - 1] * Q; });
  alignas(16) double qm[NROW], qk[NROW], q2[NROW], q3[NROW];
  forEachRow([&](auto j) {
    constexpr int K = KROW[j];
    qm[j] = qp[K - 1];
    qk[j] = qp[K];
    q2[j] = K >= 2 ? qp[K >= 2 ? K - 2 : 0] : 0;
    q3[j] = K >= 3 ? qp[K >= 3 ? K - 3 : 0] : 0;
  });
  const double a0 = 2 - 4 * rho + rho * rho;
  const double a1 = 4 * rho - 3 * rho * rho;

  double sumP = 0, sumd = 0, sumT = 0, sumTT = 0, sumRT = 0, sumRR = 0;
  double AR = 0, UR = 0, CR = 0;
  alignas(16) double df[NROW];  // the factors of newtonEval
  if constexpr (wantPr || wantD) {
    if (Q != 0) {
      for (int j = 0; j < NROW; ++j) df[j] = rho * (ROW.K[j] * E - 1) / Q;
    } else {
      for (int j = 0; j < NROW; ++j) df[j] = ROW.K1[j];
    }
  }
  for (int j = 0; j < NROW; ++j) {
    if constexpr (wantP) sumP = sumP + qm[j] * t.S[j];
    if constexpr (wantPr) sumd = sumd + qm[j] * t.S[j] * (2 + df[j]);
    if constexpr (wantD) {
      const double aT = qm[j] * t.dS[j];
      sumT = sumT + aT;
      sumTT = sumTT + qm[j] * t.d2S[j];
      sumRT = sumRT + aT * (2 + df[j]);
      // The terms of rows 1 and 2 that the formula does not have are zeros
      // (factor K - 1 or (K - 1)(K - 2)), which leave f2 unchanged.
      const double f2 = E * qm[j] * a0 + ROW.K1[j] * E * E * q2[j] * a1 +
                        ROW.K12[j] * rho * rho * E * E * E * q3[j];
      sumRR = sumRR + t.S[j] * f2;
    }
    if constexpr (wantE) {
      AR = AR + qk[j] * t.S[j] / ROW.K[j];
      const double w = qk[j] / ROW.K[j];
      UR = UR + w * t.SU[j];
      CR = CR + w * t.SC[j];
    }
  }

  AtRho r;
  if constexpr (wantP || wantPr || wantD) {
    const double X3 = X * X * X;
    const double N = 1 + BALPHA * y + BBETA * (y * y);
    // dP/drho of the base function is RT * D with D = Z + y Z' + 2 rho C.
    const double D =
        (1 + 2 * BALPHA * y + 3 * BBETA * (y * y)) / X3 + 3 * y * N / (X3 * X) + 2 * rho * C;
    if constexpr (wantP) r.p.P = rho * RBAR * T * (N / X3 + rho * C) + rho * rho * E * sumP;
    if constexpr (wantPr) r.p.dPdrho = RT * D + rho * E * sumd;
    if constexpr (wantD) {
      const double X4 = X3 * X;
      const double X5 = X4 * X;
      const double Cp = t.dC;
      const double Cpp = t.d2C;
      // Base function: P = RT rho W, W = Z(y) + rho C, Z = N/X^3.
      const double Z = N / X3;
      const double Zy = (BALPHA + 2 * BBETA * y) / X3 + 3 * N / X4;
      const double Zyy = 2 * BBETA / X3 + 6 * (BALPHA + 2 * BBETA * y) / X4 + 12 * N / X5;
      const double W = Z + rho * C;
      const double WT = Zy * yp + rho * Cp;
      const double WTT = Zyy * yp * yp + Zy * ypp + rho * Cpp;
      r.p.dPdT = RBAR * rho * W + RT * rho * WT + rho * rho * E * sumT;
      r.p.d2PdT2 = 2 * RBAR * rho * WT + RT * rho * WTT + rho * rho * E * sumTT;
      r.p.d2Pdrho2 = RT * ((t.b / 4) * (2 * Zy + y * Zyy) + 2 * C) + sumRR;
      r.p.d2PdrhodT = RBAR * D + RT * (yp * (2 * Zy + y * Zyy) + 2 * rho * Cp) + rho * E * sumRT;
    }
  }
  if constexpr (wantE) {
    const double AI = t.GI - 1;
    const double UI = t.HI - 1;
    const double CVI = t.CPI - 1;
    const double AB = -std::log(X) - (BBETA - 1) / X + (BALPHA + BBETA + 1) / (2 * (X * X)) +
                      rho * C - (BALPHA - BBETA + 3) / 2 + std::log(rho * RBAR * T / P0);
    const double g = (BBETA - 1) / (X * X) - (BALPHA + BBETA + 1) / (X * X * X) - 1 / X;
    const double f = yp * g - rho * t.dC;
    const double fp = yp * yp *
                          (2 * (BBETA - 1) / (X * X * X) - 1 / (X * X) -
                           3 * (BALPHA + BBETA + 1) / (X * X * X * X)) +
                      ypp * g - rho * t.d2C;
    r.e.ART = AI + AB + AR / RT;
    r.e.URT = UI + T * f + UR / RT;
    r.e.CVR = CVI + 2 * T * f + T * T * fp + CR / RT;
  }
  return r;
}

}  // namespace

void pressureNewton(const Temp& t, double rho, double& P, double& dPdrho) {
  const Pressure p = evaluate<kP | kPrho>(t, rho).p;
  P = p.P;
  dPdrho = p.dPdrho;
}

Pressure pressure(const Temp& t, double rho) {
  return evaluate<kP | kPrho | kDerivatives>(t, rho).p;
}

Pressure pressure(double rho, double T) { return pressure(temperature(T), rho); }

Energies energies(const Temp& t, double rho) { return evaluate<kEnergies>(t, rho).e; }

Energies energies(double rho, double T) { return energies(temperature(T), rho); }

DerRec derivativeRecord(const Pressure& p, double rho) {
  DerRec d;
  const double PT = p.dPdT, PR = p.dPdrho;
  d.V = 1 / rho;
  d.dVdT = PT / (rho * rho * PR);
  d.dVdP = -1 / (rho * rho * PR);
  d.d2VdT2 = PT * PT * p.d2Pdrho2 / (PR * PR * PR * rho * rho) -
             2 * p.d2PdrhodT * PT / ((rho * PR) * (rho * PR)) +
             2 * ((PT / PR) * (PT / PR)) / (rho * rho * rho) + p.d2PdT2 / (rho * rho * PR);
  const double rp = rho * PR;
  d.d2VdP2 = (rho * p.d2Pdrho2 + 2 * PR) / (rp * rp * rp);
  d.dalphadT = d.d2VdT2 / d.V - (d.dVdT / d.V) * (d.dVdT / d.V);
  d.dbetadP = (d.dVdP / d.V) * (d.dVdP / d.V) - d.d2VdP2 / d.V;
  return d;
}

bool physical(const Temp& t, double rho) {
  return std::isfinite(rho) && rho > 0 && t.b * rho / 4 < 1;
}

}  // namespace hgk

namespace {

struct Attempt {
  double rho = 0;           // the last density (rho_new of the last iteration)
  bool converged = false;
  int iterations = 0;
  double lastPhysical = 0;  // the last iterate inside the physical range (0: none)
  bool excursion = false;   // some iterate lay outside the physical range
};

// The density parts of the first Newton step from a starting density: the
// two starting densities give the same numbers at every call, formed once.
const hgk::DensityRows* startRows(double rho0) {
  static const struct {
    hgk::DensityRows one, milli;
  } rows = {hgk::densityRows(1.0), hgk::densityRows(sp(0.001f))};
  if (rho0 == 1.0) return &rows.one;
  if (rho0 == sp(0.001f)) return &rows.milli;
  return nullptr;
}

// Newton's method on P(rho, T) = P from rho0, at most 100 iterations.
Attempt newton(const hgk::Temp& t, double P, double rho0) {
  Attempt a;
  double rho = rho0;
  if (hgk::physical(t, rho)) a.lastPhysical = rho;
  const double Ptol = std::fabs(P) / 100000;
  const hgk::DensityRows* start = startRows(rho0);
  for (int I = 1; I <= 100; ++I) {
    a.iterations = I;
    double Pc, dPdrho;
    if (I == 1 && start != nullptr) {
      hgk::newtonEvalAt(t, *start, Pc, dPdrho);
    } else {
      hgk::newtonEval(t, rho, std::exp(-rho), Pc, dPdrho);
    }
    const double rhoNew = rho + (P - Pc) / dPdrho;
    if (std::fabs(rhoNew - rho) < std::fabs(rhoNew) / 1000000 && std::fabs(P - Pc) < Ptol) {
      rho = rhoNew;
      a.converged = true;
      break;
    }
    rho = rhoNew;
    if (!std::isfinite(rho)) {
      a.excursion = true;
      break;  // nothing can be recovered from here
    }
    if (hgk::physical(t, rho)) {
      a.lastPhysical = rho;
    } else {
      a.excursion = true;
    }
  }
  a.rho = rho;
  if (a.converged && hgk::physical(t, rho)) a.lastPhysical = rho;
  return a;
}

// The density solver at the temperature functions t (T = t.T). With e, the
// energies at the final density are formed together with its pressure
// derivatives.
RhoResult solveRho(const hgk::Temp& t, double P, double& PSEOS, const Trace& trace,
                   hgk::Energies* e = nullptr) {
  if (trace.on()) trace.enter("RHO");
  const double T = t.T;
  const double TC = T - sp(273.15f);
  if (T <= TSATMAX) PSEOS = saturationPressure(TC, trace);

  double rho0 = 1.0;
  if (P < PSEOS) rho0 = sp(0.001f);
  if (P == 1.0 && T > TSATMAX) rho0 = sp(0.001f);

  RhoResult r;
  r.rhoStart = rho0;
  const Attempt a1 = newton(t, P, rho0);
  r.excursion = a1.excursion;
  if (a1.converged && hgk::physical(t, a1.rho)) {
    r.rho = a1.rho;
    r.iterations = a1.iterations;
  } else {
    // Ended unconverged or outside the physical range: once more from the
    // other starting density.
    const double rho1 = rho0 == 1.0 ? sp(0.001f) : 1.0;
    const Attempt a2 = newton(t, P, rho1);
    if (a2.converged && hgk::physical(t, a2.rho)) {
      r.rho = a2.rho;
      r.iterations = a2.iterations;
      r.restarted = true;
    } else {
      r.converged = false;
      if (hgk::physical(t, a1.rho)) {
        r.rho = a1.rho;
        r.iterations = a1.iterations;
      } else if (hgk::physical(t, a2.rho)) {
        r.rho = a2.rho;
        r.iterations = a2.iterations;
        r.restarted = true;
      } else if (a1.lastPhysical > 0) {
        r.rho = a1.lastPhysical;
        r.iterations = a1.iterations;
      } else {
        r.rho = a2.lastPhysical > 0 ? a2.lastPhysical : sp(0.001f);
        r.iterations = a2.iterations;
        r.restarted = true;
      }
    }
  }

  const hgk::AtRho at = e != nullptr
                            ? hgk::evaluate<hgk::kPrho | hgk::kDerivatives | hgk::kEnergies>(t, r.rho)
                            : hgk::evaluate<hgk::kPrho | hgk::kDerivatives>(t, r.rho);
  r.der = hgk::derivativeRecord(at.p, r.rho);
  if (e != nullptr) *e = at.e;
  if (trace.on()) trace.line("      EXITING RHO");
  return r;
}

}  // namespace

RhoResult hgkDensity(double T, double P, double& PSEOS, const Trace& trace) {
  return solveRho(hgk::temperature(T), P, PSEOS, trace);
}

namespace {

// The sums of the last temperature: water at a point and at 1 bar of the
// same temperature come one after the other.
const hgk::Temp& temperatureTerms(double T) {
  thread_local hgk::Temp last{};
  thread_local bool held = false;
  if (!held || std::bit_cast<std::uint64_t>(last.T) != std::bit_cast<std::uint64_t>(T)) {
    last = hgk::temperature(T);
    held = true;
  }
  return last;
}

}  // namespace

HaarResult haarGallagherKell(double TK, double P, double& PSEOS, const Trace& trace) {
  if (trace.on()) trace.enter("HAAR");
  const double T = TK;
  const hgk::Temp& t = temperatureTerms(T);
  hgk::Energies e;
  const RhoResult r = solveRho(t, P, PSEOS, trace, &e);
  const double rho = r.rho;
  const hgk::DerRec& d = r.der;

  const double RT = t.RT;
  const double GRT = P / (rho * RT) + e.ART;
  const double HRT = P / (rho * RT) + e.URT;
  const double SR = HRT - GRT;
  const double CPR = e.CVR - T * (d.dVdT * d.dVdT) / (d.dVdP * RBAR);

  HaarResult h;
  h.G = (TTRIPLE / T * GOFF + GRT) * RJ * T;
  h.H = (TTRIPLE / T * HOFF + HRT) * RJ * T;
  h.S = (SR - SOFF) * RJ;
  h.CP = CPR * RJ;
  h.rho = rho;
  h.alpha = d.dVdT / d.V;
  h.beta = -d.dVdP / d.V;
  h.dalphadT = d.dalphadT;
  h.dbetadP = d.dbetadP;
  h.converged = r.converged;
  h.iterations = r.iterations;
  h.restarted = r.restarted;
  if (trace.on()) trace.line("      EXITING HAAR");
  return h;
}

}  // namespace kw
