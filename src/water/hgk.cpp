// The Haar-Gallagher-Kell equation of state of water: Helmholtz function
// A(rho, T) = ideal gas + base function + residual double sum, its pressure
// and pressure derivatives, the density solver RHO and the property routine
// HAAR (G, H, S, Cp on the HGK scale in J/g, density, expansivity and
// compressibility).
#include "water/hgk.h"

#include <cmath>

#include "fortio/single.h"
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

}  // namespace

namespace hgk {

Temp temperature(double T) {
  Temp t;
  t.T = T;
  t.tau = T / TZ;
  const double itau = 1 / t.tau;
  t.ti[0] = 1;
  for (int L = 1; L <= 6; ++L) t.ti[L] = t.ti[L - 1] * itau;

  const double lntau = std::log(t.tau);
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

  // Ideal gas: powers (T/100)^(I-6), I = 3..18, by repeated multiplication.
  const double tr = T / 100;
  double pw[19];
  pw[6] = 1;
  for (int I = 7; I <= 18; ++I) pw[I] = pw[I - 1] * tr;
  const double itr = 1 / tr;
  pw[5] = itr;
  pw[4] = itr * itr;
  pw[3] = itr * itr * itr;
  const double lnT = std::log(T);
  double sg = 0, sh = 0, sc = 0;
  for (int I = 3; I <= 18; ++I) {
    sg = sg + CI[I] * pw[I];
    sh = sh + (I - 6) * CI[I] * pw[I];
    sc = sc + (I - 6) * (I - 5) * CI[I] * pw[I];
  }
  t.GI = -(CI[2] / T + CI[1]) * lnT - sg;
  t.HI = CI[1] + CI[2] * (1 - lnT) / T + sh;
  t.CPI = CI[1] - CI[2] / T + sc;
  return t;
}

namespace {

// rho (K E - 1)/Q of the residual density derivative; where Q = 1 - e^-rho
// has rounded to zero (rho below about 1e-16) its limit K - 1.
inline double densityFactor(double rho, double E, double Q, int K) {
  return Q != 0 ? rho * (K * E - 1) / Q : K - 1;
}

}  // namespace

void pressureNewton(const Temp& t, double rho, double& P, double& dPdrho) {
  const double T = t.T;
  const double y = t.b * rho / 4;
  const double X = 1 - y;
  const double E = std::exp(-rho);
  const double Q = 1 - E;
  const double X3 = X * X * X;
  const double N = 1 + BALPHA * y + BBETA * (y * y);
  const double C = t.B - BGAMMA * t.b;
  double qk = 1;  // Q^(K-1)
  double sum = 0, sumd = 0;
  for (int K = 1; K <= 9; ++K) {
    sum = sum + qk * t.S[K];
    sumd = sumd + qk * t.S[K] * (2 + densityFactor(rho, E, Q, K));
    qk = qk * Q;
  }
  P = rho * RBAR * T * (N / X3 + rho * C) + rho * rho * E * sum;
  dPdrho = RBAR * T * ((1 + 2 * BALPHA * y + 3 * BBETA * (y * y)) / X3 + 3 * y * N / (X3 * X) +
                       2 * rho * C) +
           rho * E * sumd;
}

Pressure pressure(const Temp& t, double rho) {
  Pressure p;
  pressureNewton(t, rho, p.P, p.dPdrho);

  const double T = t.T;
  const double RT = RBAR * T;
  const double y = t.b * rho / 4;
  const double yp = rho * t.db / 4;
  const double ypp = rho * t.d2b / 4;
  const double X = 1 - y;
  const double E = std::exp(-rho);
  const double Q = 1 - E;
  const double X3 = X * X * X;
  const double X4 = X3 * X;
  const double X5 = X4 * X;
  const double N = 1 + BALPHA * y + BBETA * (y * y);
  const double C = t.B - BGAMMA * t.b;
  const double Cp = t.dB - BGAMMA * t.db;
  const double Cpp = t.d2B - BGAMMA * t.d2b;

  // Base function: P = RT rho W, W = Z(y) + rho C, Z = N/X^3.
  const double Z = N / X3;
  const double Zy = (BALPHA + 2 * BBETA * y) / X3 + 3 * N / X4;
  const double Zyy = 2 * BBETA / X3 + 6 * (BALPHA + 2 * BBETA * y) / X4 + 12 * N / X5;
  const double W = Z + rho * C;
  const double WT = Zy * yp + rho * Cp;
  const double WTT = Zyy * yp * yp + Zy * ypp + rho * Cpp;
  // dP/drho of the base function is RT * D with D = Z + y Z' + 2 rho C.
  const double D = (1 + 2 * BALPHA * y + 3 * BBETA * (y * y)) / X3 + 3 * y * N / X4 + 2 * rho * C;

  // Residual sum: P = sum_K S(K) f_K(rho), f_K = rho^2 E Q^(K-1).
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

Pressure pressure(double rho, double T) { return pressure(temperature(T), rho); }

Energies energies(const Temp& t, double rho) {
  const double T = t.T;
  const double y = t.b * rho / 4;
  const double yp = rho * t.db / 4;
  const double ypp = rho * t.d2b / 4;
  const double X = 1 - y;
  const double E = std::exp(-rho);
  const double Q = 1 - E;

  const double AI = t.GI - 1;
  const double UI = t.HI - 1;
  const double CVI = t.CPI - 1;

  const double AB = -std::log(X) - (BBETA - 1) / X + (BALPHA + BBETA + 1) / (2 * (X * X)) +
                    rho * (t.B - BGAMMA * t.b) - (BALPHA - BBETA + 3) / 2 +
                    std::log(rho * RBAR * T / P0);
  const double g = (BBETA - 1) / (X * X) - (BALPHA + BBETA + 1) / (X * X * X) - 1 / X;
  const double f = yp * g - rho * (t.dB - BGAMMA * t.db);
  const double fp = yp * yp *
                        (2 * (BBETA - 1) / (X * X * X) - 1 / (X * X) -
                         3 * (BALPHA + BBETA + 1) / (X * X * X * X)) +
                    ypp * g - rho * (t.d2B - BGAMMA * t.d2b);

  double AR = 0, UR = 0, CR = 0;
  double qk = 1;
  for (int K = 1; K <= 9; ++K) {
    qk = qk * Q;  // Q^K
    AR = AR + qk * t.S[K] / K;
    UR = UR + qk / K * t.SU[K];
    CR = CR + qk / K * t.SC[K];
  }

  Energies e;
  e.ART = AI + AB + AR / (RBAR * T);
  e.URT = UI + T * f + UR / (RBAR * T);
  e.CVR = CVI + 2 * T * f + T * T * fp + CR / (RBAR * T);
  return e;
}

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

// Newton's method on P(rho, T) = P from rho0, at most 100 iterations.
Attempt newton(const hgk::Temp& t, double P, double rho0) {
  Attempt a;
  double rho = rho0;
  if (hgk::physical(t, rho)) a.lastPhysical = rho;
  for (int I = 1; I <= 100; ++I) {
    a.iterations = I;
    double Pc, dPdrho;
    hgk::pressureNewton(t, rho, Pc, dPdrho);
    const double rhoNew = rho + (P - Pc) / dPdrho;
    if (std::fabs(rhoNew - rho) < std::fabs(rhoNew) / 1000000 &&
        std::fabs(P - Pc) < std::fabs(P) / 100000) {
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

// The density solver at the temperature functions t (T = t.T).
RhoResult solveRho(const hgk::Temp& t, double P, double& PSEOS, const Trace& trace) {
  trace.enter("RHO");
  const double T = t.T;
  const double TC = T - sp(273.15f);
  if (T <= TSATMAX) PSEOS = PSAT(TC, trace);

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

  r.der = hgk::derivativeRecord(hgk::pressure(t, r.rho), r.rho);
  trace.line("      EXITING RHO");
  return r;
}

}  // namespace

RhoResult RHO(double T, double P, double& PSEOS, const Trace& trace) {
  return solveRho(hgk::temperature(T), P, PSEOS, trace);
}


HaarResult HAAR(double TK, double P, double& PSEOS, const Trace& trace) {
  trace.enter("HAAR");
  const double T = TK;
  const hgk::Temp t = hgk::temperature(T);
  const RhoResult r = solveRho(t, P, PSEOS, trace);
  const double rho = r.rho;
  const hgk::Energies e = hgk::energies(t, rho);
  const hgk::DerRec& d = r.der;

  const double RT = RBAR * T;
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
  trace.line("      EXITING HAAR");
  return h;
}

}  // namespace kw
