/*
 * Computes volumes and fugacity coefficients of a CO2-H2O fluid from an equation of state with a
 * repulsive and an attractive term. The parameters at TK give the two pure volumes, these give the
 * mixture's starting volume, and the mixture's volume and Z give G1 for CO2 and G2 for H2O. Each
 * volume is sought by Newton steps, then by a bracketing search if they fail. KPURE and KMIX in
 * the shared FlPar choose the gas, 1 for CO2 and otherwise H2O, and must be set before the calls
 * that read them.
 */
#include "gases/kerjak.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kw {

FlStat fluidState(double TK, double P) {
  FlStat st;
  st.PKB = P / 1000.0;
  st.PBAR = P;
  st.TKF = TK;
  st.RGAS = 83.14;
  st.SQT = std::sqrt(TK);
  return st;
}

// Some of these polynomials change sign outside the fluid's range: DH2O is negative below about
// 564 K and DCO2 turns negative near 1356 K. This matters for the square roots of products in
// kerrickJacobsFluid.
FlPar fluidParams(double TK) {
  FlPar p;
  p.BCO2 = 58.0;
  p.CCO2 = (28.31 + 0.10721 * TK - 8.81e-6 * TK * TK) * 1000000.0;
  p.DCO2 = (9380.0 - 8.53 * TK + 0.001189 * TK * TK) * 1000000.0;
  p.ECO2 = (-368654.0 + 715.9 * TK + 0.1534 * TK * TK) * 1000000.0;
  p.BH2O = 29.0;
  p.CH2O = (290.78 - 0.30276 * TK + 0.00014774 * TK * TK) * 1000000.0;
  p.DH2O = (-8374.0 + 19.437 * TK - 0.008148 * TK * TK) * 1000000.0;
  p.EH2O = (76600.0 - 133.9 * TK + 0.1071 * TK * TK) * 1000000.0;
  return p;
}

// Repulsion minus attraction, in bars. V must exceed B/4, or y reaches 1 and the cube of 1 - y is
// zero or negative. fluidVolumeNewton writes out the same terms for its derivative, so both must
// change together.
double kjPressure(const FlStat& st, double B, double C, double D, double E, double V) {
  const double y = B / (4.0 * V);
  const double n = 1.0 + y + y * y - y * y * y;
  const double omy = 1.0 - y;
  const double prep = st.RGAS * st.TKF * n / (V * (omy * omy * omy));
  const double a = C + D / V + E / (V * V);
  const double patt = a / (st.SQT * V * (V + B));
  return prep - patt;
}

namespace {

// Where the equation of state is defined: V > 0 and y = B/(4V) < 1.
bool inDomain(double B, double V) { return std::isfinite(V) && V > 0.0 && B / (4.0 * V) < 1.0; }

double residual(const FlStat& st, double B, double C, double D, double E, double V) {
  return kjPressure(st, B, C, D, E, V) - st.PBAR;
}

// The physical root of the residual nearest VI, found on brackets: a grid in
// ln V from just above the hard-sphere limit b/4 to well beyond the ideal-gas
// volume, every fall of the residual through zero (a mechanically stable or
// metastable branch) refined by bisection.
VolumeResult bracketRoot(const FlStat& st, double B, double C, double D, double E, double VI) {
  // The tiny factor keeps y just below 1, where the repulsion is huge but finite: for CO2, b = 58
  // starts the grid a hair above 14.5.
  double vlo = B > 0.0 ? 0.25 * B * (1.0 + 1.0e-6) : 1.0e-6;
  double vhi = std::max(100.0 * std::fabs(B), 1.0);
  if (std::isfinite(VI) && VI > vhi) vhi = VI;
  if (st.PBAR > 0.0) vhi = std::max(vhi, 10.0 * st.RGAS * st.TKF / st.PBAR);
  if (!(vhi > vlo)) vhi = 2.0 * vlo;
  // The last falling crossing could lie beyond a grid that ends while the pressure is still above
  // the target. The count bounds the loop if it never drops below.
  for (int k = 0; k < 64 && !(residual(st, B, C, D, E, vhi) < 0.0); ++k) vhi *= 2.0;

  const int ngrid = 1000;
  // Equal steps in ln V space the grid finely at small volumes: from 14.5 to 5800 each step is
  // about 0.6 percent.
  const double step = std::log(vhi / vlo) / ngrid;
  double vprev = vlo;
  double fprev = residual(st, B, C, D, E, vlo);
  double best = 0.0, bestDist = std::numeric_limits<double>::infinity();
  double vmin = vlo, fmin = std::isfinite(fprev) ? std::fabs(fprev) : std::numeric_limits<double>::infinity();
  for (int k = 1; k <= ngrid; ++k) {
    const double v = k == ngrid ? vhi : vlo * std::exp(step * k);
    const double f = residual(st, B, C, D, E, v);
    if (std::isfinite(f) && std::fabs(f) < fmin) {
      fmin = std::fabs(f);
      vmin = v;
    }
    // A rising crossing fails this test, and so does a NaN on either side, so neither becomes a
    // candidate.
    if (fprev > 0.0 && f <= 0.0) {
      double a = vprev, b = v;
      if (f < 0.0) {
        for (int it = 0; it < 200; ++it) {
          const double m = 0.5 * (a + b);
          // Stops once a and b are neighbouring doubles with no midpoint between them.
          if (!(m > a && m < b)) break;
          if (residual(st, B, C, D, E, m) > 0.0) a = m;
          else b = m;
        }
      }
      const double root = f < 0.0 ? 0.5 * (a + b) : v;
      // Without a usable starting volume the smallest root is taken.
      const double dist = std::isfinite(VI) ? std::fabs(root - VI) : root;
      if (dist < bestDist) {
        best = root;
        bestDist = dist;
      }
    }
    vprev = v;
    fprev = f;
  }

  VolumeResult r;
  r.safeguarded = true;
  if (bestDist < std::numeric_limits<double>::infinity()) {
    r.V = best;
  } else {
    r.V = vmin;
    // Tells the caller that V is only the grid volume with the smallest residual, not a solution;
    // Z is still worked out from it.
    r.root = false;
  }
  r.Z = r.V * st.PBAR / (st.RGAS * st.TKF);
  return r;
}

}  // namespace

// Newton's method on the pressure residual, at most 50 steps. A start or step outside the domain,
// a root on the rising branch or running out of steps leads to bracketRoot, which gets the
// original VI and not the last iterate.
VolumeResult fluidVolumeNewton(const FlStat& st, double B, double C, double D, double E, double VI, const Trace& tr) {
  tr.enter("NEWRAP");
  const double rt = st.RGAS * st.TKF;
  double v = VI;
  double vnew = VI;
  bool converged = false;
  if (inDomain(B, v)) {
    for (int it = 0; it < 50; ++it) {
      const double y = B / (4.0 * v);
      const double n = 1.0 + y + y * y - y * y * y;
      const double omy = 1.0 - y;
      const double omy3 = omy * omy * omy;
      const double prep = rt * n / (v * omy3);
      const double a = C + D / v + E / (v * v);
      const double patt = a / (st.SQT * v * (v + B));
      const double f = prep - st.PBAR - patt;
      const double dn = -B / (4.0 * v * v) - 2.0 * B * B / (16.0 * v * v * v) +
                        3.0 * B * B * B / (64.0 * v * v * v * v);
      const double dprep =
          rt * (dn / (v * omy3) + n * (-1.0 / (v * v * omy3) - 3.0 * B / (4.0 * v * v * v * (omy3 * omy))));
      const double dpatt =
          (a * (-1.0 / (v * v * (v + B)) - 1.0 / (v * (v + B) * (v + B))) +
           (-2.0 * E / (v * v * v) - D / (v * v)) / (v * (v + B))) /
          st.SQT;
      const double fp = dprep - dpatt;
      vnew = v - f / fp;
      // A zero slope makes vnew infinite or NaN, which inDomain also rejects.
      if (!inDomain(B, vnew)) break;  // the step left the physical range
      if (std::fabs(vnew - v) < 0.01) {
        // A root where the pressure rises with the volume is the unstable
        // branch between liquid-like and vapour-like volumes: not physical.
        converged = fp < 0.0;
        break;
      }
      v = vnew;
    }
  }
  VolumeResult r;
  if (converged) {
    r.V = vnew;
    r.Z = vnew * st.PBAR / rt;
  } else {
    r = bracketRoot(st, B, C, D, E, VI);
  }
  tr.line("      EXITING NEWRAP");
  return r;
}

// PKB is in kilobars, t in degrees Celsius. The tests run from high to low pressure, so each needs
// only its lower limit: H2O at 300 bars (0.3) passes the 0.21 test and starts at 75 from 550 C up,
// else at 35.
double pureStartVolume(int KPURE, double PKB, double t) {
  const bool co2 = KPURE == 1;
  if (PKB >= 1.0) return co2 ? 35.0 : 15.0;
  if (PKB >= 0.6) return co2 ? 100.0 : 22.5;
  if (PKB >= 0.21) return co2 ? 100.0 : (t >= 550.0 ? 75.0 : 35.0);
  if (PKB >= 0.1) return co2 ? 100.0 : (t < 400.0 ? 15.0 : 100.0);
  if (PKB >= 0.005) return 500.0;
  return co2 ? 50000.0 : 7000.0;
}

VolumeResult pureFluidVolume(const FlStat& st, const FlPar& par, double t, const Trace& tr) {
  tr.enter("ZPURE");
  const bool co2 = par.KPURE == 1;
  const double b = co2 ? par.BCO2 : par.BH2O;
  const double c = co2 ? par.CCO2 : par.CH2O;
  const double d = co2 ? par.DCO2 : par.DH2O;
  const double e = co2 ? par.ECO2 : par.EH2O;
  const double vi = pureStartVolume(par.KPURE, st.PKB, t);
  VolumeResult r = fluidVolumeNewton(st, b, c, d, e, vi, tr);
  tr.line("      EXITING ZPURE");
  return r;
}

VolumeResult mixtureVolume(const FlStat& st, double X1, double X2, double V1, double V2, double bm, double cm,
                  double dm, double em, const Trace& tr) {
  tr.enter("ZMIX");
  // The average of the pure volumes by fraction is only a starting point: X1 = 0.25, V1 = 100 and
  // V2 = 20 give 40.
  const double vi = X1 * V1 + X2 * V2;
  VolumeResult r = fluidVolumeNewton(st, bm, cm, dm, em, vi, tr);
  tr.line("      EXITING ZMIX");
  return r;
}

// ln phi of the gas chosen by KMIX within the mixture; i is that gas, j the other. R15 is RGAS
// times TK to the power 1.5. VM and ZM must be positive and belong to the mixture parameters
// passed.
double fmixLnPhi(const FlPar& par, double R15, double c12, double d12, double e12, double X1, double X2,
                 double bm, double VM, double ZM, double cm, double dm, double em) {
  const bool co2 = par.KMIX == 1;
  const double bi = co2 ? par.BCO2 : par.BH2O;
  const double ci = co2 ? par.CCO2 : par.CH2O;
  const double di = co2 ? par.DCO2 : par.DH2O;
  const double ei = co2 ? par.ECO2 : par.EH2O;
  const double xi = co2 ? X1 : X2;
  const double xj = co2 ? X2 : X1;
  const double b = bm, c = cm, d = dm, e = em, v = VM;
  const double y = b / (4.0 * v);
  const double l = std::log((v + b) / v);
  // Composition sums that follow from the quadratic mixing rules; for a pure gas (xi = 1) they
  // reduce to 2c, 3d and 4e.
  const double sc = 2.0 * (xi * ci + xj * c12);
  const double sd = 2.0 * (xi * di + xj * d12) + d;
  const double se = 2.0 * (xi * ei + xj * e12) + 2.0 * e;
  const double omy = 1.0 - y;
  const double b2 = b * b, b3 = b2 * b, b4 = b3 * b;

  double s = (4.0 * y - 3.0 * y * y) / (omy * omy);
  s += (bi / b) * (4.0 * y - 2.0 * y * y) / (omy * omy * omy);
  s -= sc * l / (R15 * b);
  s -= c * bi / (R15 * b * (v + b));
  s += c * bi * l / (R15 * b2);
  s -= sd / (R15 * b * v);
  s += sd * l / (R15 * b2);
  s += d * bi / (R15 * b * v * (v + b));
  s += 2.0 * d * bi / (R15 * b2 * (v + b));
  s -= 2.0 * d * bi * l / (R15 * b3);
  s -= se / (2.0 * R15 * b * v * v);
  s += se / (R15 * b2 * v);
  s -= se * l / (R15 * b3);
  s += e * bi / (2.0 * R15 * b * v * v * (v + b));
  s -= 3.0 * e * bi / (2.0 * R15 * b2 * v * (v + b));
  s += 3.0 * e * bi * l / (R15 * b4);
  s -= 3.0 * e * bi / (R15 * b3 * (v + b));
  s -= std::log(ZM);
  return s;
}

double mixtureFugacityCoefficient(const FlPar& par, double R15, double c12, double d12, double e12, double X1, double X2,
            double bm, double VM, double ZM, double cm, double dm, double em, const Trace& tr) {
  tr.enter("FMIX");
  const double g = std::exp(fmixLnPhi(par, R15, c12, d12, e12, X1, X2, bm, VM, ZM, cm, dm, em));
  tr.line("      EXITING FMIX");
  return g;
}

KerjakResult kerrickJacobsFluid(double TK, double P, double X, const Notes& tr) {
  tr.enter("KERJAK");
  KerjakResult r;
  const double t = TK - 273.15;
  // fugacityCoefficient can still come here at 599 K; it then gets 1.0 and a note is raised, and
  // no volumes are computed.
  if (TK <= 600.0) {
    tr.raise(NoteKind::FluidBelowRange);
    r.G1 = 1.0;
    r.G2 = 1.0;
    r.status = KerjakStatus::BelowRange;
  } else {
    const FlStat st = fluidState(TK, P);
    FlPar par = fluidParams(TK);
    const double x1 = X, x2 = 1.0 - X;
    const double r15 = st.RGAS * std::sqrt(TK * TK * TK);
    const bool mix = t <= 1050.0;
    double bm = 0, cm = 0, dm = 0, em = 0, c12 = 0, d12 = 0, e12 = 0;
    // Skipped above 1050 C, since the root for d12 would be NaN once DCO2 is negative. b mixes
    // linearly; c, d and e mix quadratically with geometric means as cross terms.
    if (mix) {
      bm = x1 * par.BCO2 + x2 * par.BH2O;
      c12 = std::sqrt(par.CCO2 * par.CH2O);
      d12 = std::sqrt(par.DCO2 * par.DH2O);
      e12 = std::sqrt(par.ECO2 * par.EH2O);
      cm = par.CCO2 * x1 * x1 + par.CH2O * x2 * x2 + 2.0 * x1 * x2 * c12;
      dm = par.DCO2 * x1 * x1 + par.DH2O * x2 * x2 + 2.0 * x1 * x2 * d12;
      em = par.ECO2 * x1 * x1 + par.EH2O * x2 * x2 + 2.0 * x1 * x2 * e12;
    }
    par.KPURE = 1;
    const VolumeResult p1 = pureFluidVolume(st, par, t, tr);
    par.KPURE = 2;
    const VolumeResult p2 = pureFluidVolume(st, par, t, tr);
    r.V1 = p1.V;
    r.Z1 = p1.Z;
    r.V2 = p2.V;
    r.Z2 = p2.Z;
    r.safeguarded = p1.safeguarded || p2.safeguarded;
    if (mix) {
      const VolumeResult m = mixtureVolume(st, x1, x2, r.V1, r.V2, bm, cm, dm, em, tr);
      r.VM = m.V;
      r.ZM = m.Z;
      r.safeguarded = r.safeguarded || m.safeguarded;
      par.KMIX = 1;
      r.G1 = mixtureFugacityCoefficient(par, r15, c12, d12, e12, x1, x2, bm, r.VM, r.ZM, cm, dm, em, tr);
      par.KMIX = 2;
      r.G2 = mixtureFugacityCoefficient(par, r15, c12, d12, e12, x1, x2, bm, r.VM, r.ZM, cm, dm, em, tr);
    } else {
      // The pure volumes stay in r, but both coefficients are 1.0. fugacityCoefficient reads the
      // status to give CO2 a Redlich-Kwong value instead, while steam keeps the 1.0.
      tr.raise(NoteKind::FluidAboveRange);
      r.G1 = 1.0;
      r.G2 = 1.0;
      r.status = KerjakStatus::AboveRange;
    }
  }
  tr.line(" T,P,G1,G2= ", {t, P, r.G1, r.G2});
  tr.line("      EXITING KERJAK");
  return r;
}

}  // namespace kw
