// IAPWS-95 properties from the Helmholtz energy (Wagner and Pruss 2002,
// Table 6.3), the auxiliary saturation equations (their eqs. 2.5 to 2.7) and
// the liquid-vapour equilibrium from the Maxwell construction.
#include <cmath>

#include "water/iapws95.h"
#include "water/iapws95_coefficients.h"
#include "water/iapws95_terms.h"

namespace kw {

using namespace iapws95;

namespace iapws95 {

Iapws95State stateAt(const TemperatureTerms& tt, double rho, double T) {
  const double delta = rho / rhoc;
  const double tau = tt.tau;
  const Iapws95Phi o = iapws95IdealGas(delta, tau);
  const Iapws95Phi r = residual(tt, delta);
  const double RT = R * T;  // kJ/kg
  const double tauPhiT = tau * (o.t + r.t);
  const double phiTT = o.tt + r.tt;
  const double N = 1.0 + delta * r.d - delta * tau * r.dt;
  const double Dn = 1.0 + 2.0 * delta * r.d + delta * delta * r.dd;

  Iapws95State s;
  s.T = T;
  s.rho = rho;
  s.P = 0.01 * rho * RT * (1.0 + delta * r.d);
  s.V = 1000.0 * M / rho;
  // kJ/kg times g/mol is J/mol
  s.G = M * RT * (1.0 + o.phi + r.phi + delta * r.d);
  s.H = M * RT * (1.0 + tauPhiT + delta * r.d);
  s.U = M * RT * tauPhiT;
  s.A = M * RT * (o.phi + r.phi);
  s.S = M * R * (tauPhiT - o.phi - r.phi);
  s.Cv = -M * R * tau * tau * phiTT;
  s.Cp = s.Cv + M * R * N * N / Dn;
  const double w2 = 1000.0 * RT * (Dn - N * N / (tau * tau * phiTT));
  s.speedOfSound = w2 > 0 ? std::sqrt(w2) : 0.0;
  s.kappaT = 1.0 / (0.01 * rho * RT * Dn);
  s.alpha = N / (T * Dn);
  s.lnFugacityCoefficient = r.phi + delta * r.d - std::log1p(delta * r.d);
  s.fugacityCoefficient = std::exp(s.lnFugacityCoefficient);
  s.phase = T >= Tc ? Iapws95Phase::Supercritical : (rho >= rhoc ? Iapws95Phase::Liquid : Iapws95Phase::Vapour);
  return s;
}

}  // namespace iapws95

Iapws95State iapws95AtDensity(double rho, double T) {
  return stateAt(temperatureTerms(Tc / T), rho, T);
}

double iapws95Pressure(double rho, double T) {
  const double delta = rho / rhoc;
  const Iapws95Phi r = residual(temperatureTerms(Tc / T), delta);
  return 0.01 * rho * R * T * (1.0 + delta * r.d);
}

// With J(delta, tau) = delta (1 + delta phir_d), p = rho_c R T J: the
// pressure's derivatives in rho and T from those of J, and from them the
// derivatives of alpha = p_T/(rho p_rho) and kappaT = 1/(rho p_rho).
Iapws95ResponseDerivatives iapws95ResponseDerivatives(double rho, double T) {
  const double delta = rho / rhoc, tau = Tc / T;
  const TemperatureTerms tt = temperatureTerms(tau);
  const Iapws95Phi f = residual(tt, delta);
  const double hd = 1e-5 * delta, ht = 1e-5 * tau;
  const Iapws95Phi dUp = residual(tt, delta + hd), dDown = residual(tt, delta - hd);
  const Iapws95Phi tUp = residual(temperatureTerms(tau + ht), delta);
  const Iapws95Phi tDown = residual(temperatureTerms(tau - ht), delta);
  const double fddd = (dUp.dd - dDown.dd) / (2.0 * hd);
  const double fddt = (tUp.dd - tDown.dd) / (2.0 * ht);
  const double fdtt = (tUp.dt - tDown.dt) / (2.0 * ht);

  const double d2 = delta * delta;
  const double J = delta + d2 * f.d;
  const double Jd = 1.0 + 2.0 * delta * f.d + d2 * f.dd;
  const double Jdd = 2.0 * f.d + 4.0 * delta * f.dd + d2 * fddd;
  const double Jt = d2 * f.dt;
  const double Jtt = d2 * fdtt;
  const double Jdt = 2.0 * delta * f.dt + d2 * fddt;

  const double c = 0.01 * R;  // bar m3/(kg K)
  const double pr = c * T * Jd;                      // bar m3/kg
  const double prr = c * T * Jdd / rhoc;             // bar m6/kg2
  const double pT = c * rhoc * (J - tau * Jt);       // bar/K
  const double pTT = c * rhoc * tau * tau / T * Jtt; // bar/K2
  const double prT = c * (Jd - tau * Jdt);           // bar m3/(kg K)

  const double rp = rho * pr;
  const double dalphadT_rho = (pTT * pr - pT * prT) / (rho * pr * pr);
  const double dalphadrho_T = (prT * rp - pT * (pr + rho * prr)) / (rp * rp);
  const double alpha = pT / rp;
  Iapws95ResponseDerivatives out;
  out.dalphadT = dalphadT_rho - dalphadrho_T * rho * alpha;
  out.dkappaTdP = -(pr + rho * prr) / (rp * rp) / pr;
  return out;
}

namespace {

// auxiliarySum forms the powers of theta from theta^(1/6).
struct Sixths {
  int k[6];  // 6 times the exponents
  bool exact = true;
};
constexpr Sixths sixthsOf(const AuxiliaryTerm (&terms)[6]) {
  Sixths r{};
  for (int i = 0; i < 6; ++i) {
    const double e = 6.0 * terms[i].exponent;
    r.k[i] = static_cast<int>(e + 0.5);
    if (e - r.k[i] > 1e-12 || r.k[i] - e > 1e-12 || e < 0) r.exact = false;
  }
  return r;
}
constexpr Sixths kPressureSixths = sixthsOf(kSatPressure), kLiquidSixths = sixthsOf(kSatLiquid),
                 kVapourSixths = sixthsOf(kSatVapour);
static_assert(kPressureSixths.exact && kLiquidSixths.exact && kVapourSixths.exact,
              "exponents of the auxiliary equations: multiples of 1/6");

// x^k for k >= 0 by repeated squaring.
double integerPower(double x, long k) {
  double r = 1.0;
  for (; k > 0; k >>= 1, x *= x)
    if (k & 1) r *= x;
  return r;
}

// Every exponent of the three equations is a multiple of 1/6: the powers of
// theta are integer powers of theta^(1/6).
double auxiliarySum(const AuxiliaryTerm (&terms)[6], const Sixths& sixths, double T) {
  const double theta = 1.0 - T / Tc;
  const double sixth = std::sqrt(std::cbrt(theta));
  double s = 0;
  for (int i = 0; i < 6; ++i) s += terms[i].coefficient * integerPower(sixth, sixths.k[i]);
  return s;
}

}  // namespace

double auxiliarySaturationPressure(double T) { return Pc * std::exp(Tc / T * auxiliarySum(kSatPressure, kPressureSixths, T)); }
double auxiliarySaturatedLiquidDensity(double T) { return rhoc * (1.0 + auxiliarySum(kSatLiquid, kLiquidSixths, T)); }
double auxiliarySaturatedVapourDensity(double T) { return rhoc * std::exp(auxiliarySum(kSatVapour, kVapourSixths, T)); }

// Newton's method on the two conditions of equal pressure and equal Gibbs
// energy, written in delta as J(delta) = delta (1 + delta phir_d) and
// K(delta) = delta phir_d + phir + ln delta (Akasaka 2008, J. Thermal Sci.
// Tech. 3, 442), from the auxiliary densities.
Iapws95Saturation iapws95Saturation(double T) {
  Iapws95Saturation out;
  if (!(T >= 200.0 && T < Tc)) return out;
  const TemperatureTerms tt = temperatureTerms(Tc / T);
  double dL = auxiliarySaturatedLiquidDensity(T) / rhoc;
  double dV = auxiliarySaturatedVapourDensity(T) / rhoc;
  constexpr int kMaxIterations = 100;
  for (int it = 1; it <= kMaxIterations; ++it) {
    const Iapws95Phi l = residual(tt, dL);
    const Iapws95Phi v = residual(tt, dV);
    const double JL = dL * (1.0 + dL * l.d), JV = dV * (1.0 + dV * v.d);
    const double KL = dL * l.d + l.phi + std::log(dL), KV = dV * v.d + v.phi + std::log(dV);
    const double JLd = 1.0 + 2.0 * dL * l.d + dL * dL * l.dd, JVd = 1.0 + 2.0 * dV * v.d + dV * dV * v.dd;
    const double KLd = 2.0 * l.d + dL * l.dd + 1.0 / dL, KVd = 2.0 * v.d + dV * v.dd + 1.0 / dV;
    const double F1 = JV - JL, F2 = KV - KL;
    // Near the critical point the residuals reach their rounding level
    // before the steps become small.
    const bool atRounding = std::abs(F1) <= 1e-14 * std::abs(JL) && std::abs(F2) <= 1e-14 * (1.0 + std::abs(KL));
    const double det = JVd * KLd - JLd * KVd;
    if (!(std::isfinite(det) && det != 0.0)) break;
    double stepL = (F2 * JVd - F1 * KVd) / det;
    double stepV = (F2 * JLd - F1 * KLd) / det;
    // Keep both densities positive and on their sides of the critical density.
    double scale = 1.0;
    while (scale > 1e-6 && !(dL + scale * stepL > 1.0 && dV + scale * stepV > 0.0 && dV + scale * stepV < 1.0))
      scale *= 0.5;
    if (scale <= 1e-6) break;
    dL += scale * stepL;
    dV += scale * stepV;
    out.iterations = it;
    if (atRounding || (std::abs(stepL) <= 1e-13 * dL && std::abs(stepV) <= 1e-13 * dV)) {
      out.converged = true;
      break;
    }
  }
  out.rhoLiquid = dL * rhoc;
  out.rhoVapour = dV * rhoc;
  // The vapour's pressure: the liquid's is a small difference of large terms.
  const Iapws95Phi v = residual(tt, dV);
  out.P = 0.01 * out.rhoVapour * R * T * (1.0 + dV * v.d);
  return out;
}

}  // namespace kw
