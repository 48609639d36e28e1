// The IAPWS-95 Helmholtz energy: the ideal-gas part (Wagner and Pruss 2002,
// eq. 6.5) and the residual part (eq. 6.6) with their first and second
// derivatives in delta and tau (their Tables 6.4 and 6.5).
#include <cmath>

#include "water/iapws95.h"
#include "water/iapws95_coefficients.h"
#include "water/iapws95_terms.h"

namespace kw {

using namespace iapws95;

Iapws95Phi iapws95IdealGas(double delta, double tau) {
  const double* n = kIdealN;
  Iapws95Phi f;
  f.phi = std::log(delta) + n[0] + n[1] * tau + n[2] * std::log(tau);
  f.d = 1.0 / delta;
  f.dd = -1.0 / (delta * delta);
  f.t = n[1] + n[2] / tau;
  f.tt = -n[2] / (tau * tau);
  for (int i = 3; i < 8; ++i) {
    const double g = kIdealGamma[i];
    const double e = std::exp(-g * tau);
    const double one = 1.0 - e;
    f.phi += n[i] * std::log1p(-e);
    f.t += n[i] * g * e / one;
    f.tt -= n[i] * g * g * e / (one * one);
  }
  return f;
}

namespace iapws95 {

namespace {

// temperatureTerms forms tau^t of the polynomial terms from tau^(1/8).
struct Eighths {
  int k[7];  // 8 t of the polynomial terms
  bool exact = true;
};
constexpr Eighths polynomialEighths() {
  Eighths r{};
  for (int i = 0; i < 7; ++i) {
    const double e = 8.0 * kPolynomial[i].t;
    r.k[i] = static_cast<int>(e < 0 ? e - 0.5 : e + 0.5);
    if (e != static_cast<double>(r.k[i]) || r.k[i] < -8 || r.k[i] > 8) r.exact = false;
  }
  return r;
}
constexpr Eighths kEighths = polynomialEighths();
static_assert(kEighths.exact, "tau exponents of the polynomial terms: multiples of 1/8 in [-1, 1]");

}  // namespace

TemperatureTerms temperatureTerms(double tau) {
  TemperatureTerms r;
  r.tau = tau;
  double tp[51];  // tau^0 .. tau^50
  tp[0] = 1.0;
  for (int k = 1; k <= 50; ++k) tp[k] = tp[k - 1] * tau;
  // The exponents of the polynomial terms are multiples of 1/8, from -1/2 to 1.
  double eighth[9];  // tau^(k/8), k = 0..8
  eighth[0] = 1.0;
  eighth[1] = std::sqrt(std::sqrt(std::sqrt(tau)));
  for (int k = 2; k <= 8; ++k) eighth[k] = eighth[k - 1] * eighth[1];
  eighth[8] = tau;
  for (int i = 0; i < 7; ++i) {
    const int k = kEighths.k[i];
    const double power = k >= 0 ? eighth[k] : 1.0 / eighth[-k];
    r.polynomial[i] = kPolynomial[i].n * power;
  }
  for (int i = 0; i < 44; ++i) r.exponential[i] = kExponential[i].n * tp[kExponential[i].t];
  for (int i = 0; i < 3; ++i) {
    const GaussianTerm& g = kGaussian[i];
    const double dt = tau - g.gamma;
    r.gaussian[i] = g.n * tp[g.t] * std::exp(-g.beta * dt * dt);
    r.gaussianKtau[i] = g.t / tau - 2.0 * g.beta * dt;
  }
  return r;
}

namespace {

// The non-analytic term n Delta^b delta psi (Wagner and Pruss 2002, eq. 6.6,
// terms 55 and 56), added to f. At the critical point itself (Delta = 0) the
// terms in Delta^(b-1) and Delta^(b-2) are left out: the first derivatives
// vanish there and the second ones diverge.
void addNonAnalytic(const NonAnalyticTerm& k, double delta, double tau, Iapws95Phi& f) {
  const double dm = delta - 1.0;
  const double tm = tau - 1.0;
  const double u = dm * dm;
  // psi is a factor of the term and of all its derivatives: where it
  // underflows to zero (away from the critical point) the term adds nothing.
  const double psi = std::exp(-k.C * u - k.D * tm * tm);
  if (psi == 0.0) return;
  const double q = 1.0 / (2.0 * k.beta);
  const double uq1 = u > 0 ? std::pow(u, q - 1.0) : 0.0;   // u^(q-1)
  const double ua1 = u > 0 ? std::pow(u, k.a - 1.0) : 0.0; // u^(a-1)
  const double theta = (1.0 - tau) + k.A * uq1 * u;
  const double Delta = theta * theta + k.B * ua1 * u;
  const double g1 = k.A * theta * (2.0 / k.beta) * uq1 + 2.0 * k.B * k.a * ua1;
  const double Dd = dm * g1;
  const double Ddd = g1 + 4.0 * k.B * k.a * (k.a - 1.0) * ua1 + 2.0 * k.A * k.A / (k.beta * k.beta) * uq1 * uq1 * u +
                     4.0 * k.A * theta / k.beta * (q - 1.0) * uq1;

  double E = 0, Ed = 0, Edd = 0, Et = 0, Ett = 0, Edt = 0;
  if (Delta > 0) {
    E = std::pow(Delta, k.b);
    const double Eb1 = E / Delta;     // Delta^(b-1)
    const double Eb2 = Eb1 / Delta;   // Delta^(b-2)
    Ed = k.b * Eb1 * Dd;
    Edd = k.b * (Eb1 * Ddd + (k.b - 1.0) * Eb2 * Dd * Dd);
    Et = -2.0 * theta * k.b * Eb1;
    Ett = 2.0 * k.b * Eb1 + 4.0 * theta * theta * k.b * (k.b - 1.0) * Eb2;
    Edt = -k.A * k.b * (2.0 / k.beta) * Eb1 * dm * uq1 - 2.0 * theta * k.b * (k.b - 1.0) * Eb2 * Dd;
  }

  const double pd = -2.0 * k.C * dm * psi;
  const double pdd = (2.0 * k.C * u - 1.0) * 2.0 * k.C * psi;
  const double pt = -2.0 * k.D * tm * psi;
  const double ptt = (2.0 * k.D * tm * tm - 1.0) * 2.0 * k.D * psi;
  const double pdt = 4.0 * k.C * k.D * dm * tm * psi;

  f.phi += k.n * E * delta * psi;
  f.d += k.n * (E * (psi + delta * pd) + Ed * delta * psi);
  f.dd += k.n * (E * (2.0 * pd + delta * pdd) + 2.0 * Ed * (psi + delta * pd) + Edd * delta * psi);
  f.t += k.n * delta * (Et * psi + E * pt);
  f.tt += k.n * delta * (Ett * psi + 2.0 * Et * pt + E * ptt);
  f.dt += k.n * (E * (pt + delta * pdt) + delta * Ed * pt + Et * (psi + delta * pd) + Edt * delta * psi);
}

}  // namespace

Iapws95Phi residual(const TemperatureTerms& tt, double delta) {
  const double tau = tt.tau;
  double dp[16];  // delta^0 .. delta^15
  dp[0] = 1.0;
  for (int k = 1; k <= 15; ++k) dp[k] = dp[k - 1] * delta;
  // exp(-delta^c) for c = 1, 2, 3, 4, 6
  double ex[7] = {0, std::exp(-dp[1]), std::exp(-dp[2]), std::exp(-dp[3]), std::exp(-dp[4]), 0, std::exp(-dp[6])};

  // Sums to be divided by delta, delta^2, tau, tau^2 and delta tau at the end.
  double s = 0, sd = 0, sdd = 0, st = 0, stt = 0, sdt = 0;
  for (int i = 0; i < 7; ++i) {
    const PolynomialTerm& k = kPolynomial[i];
    const double x = tt.polynomial[i] * dp[k.d];
    s += x;
    sd += x * k.d;
    sdd += x * k.d * (k.d - 1);
    st += x * k.t;
    stt += x * k.t * (k.t - 1.0);
    sdt += x * k.d * k.t;
  }
  for (int i = 0; i < 44; ++i) {
    const ExponentialTerm& k = kExponential[i];
    const double dc = dp[k.c];
    const double x = tt.exponential[i] * dp[k.d] * ex[k.c];
    const double kd = k.d - k.c * dc;
    s += x;
    sd += x * kd;
    sdd += x * (kd * (kd - 1.0) - k.c * k.c * dc);
    st += x * k.t;
    stt += x * k.t * (k.t - 1.0);
    sdt += x * kd * k.t;
  }
  Iapws95Phi f;
  f.phi = s;
  f.d = sd / delta;
  f.dd = sdd / (delta * delta);
  f.t = st / tau;
  f.tt = stt / (tau * tau);
  f.dt = sdt / (delta * tau);
  for (int i = 0; i < 3; ++i) {
    const GaussianTerm& k = kGaussian[i];
    const double de = delta - k.epsilon;
    const double x = tt.gaussian[i] * dp[k.d] * std::exp(-k.alpha * de * de);
    const double kd = k.d / delta - 2.0 * k.alpha * de;
    const double kt = tt.gaussianKtau[i];
    f.phi += x;
    f.d += x * kd;
    f.dd += x * (kd * kd - k.d / (delta * delta) - 2.0 * k.alpha);
    f.t += x * kt;
    f.tt += x * (kt * kt - k.t / (tau * tau) - 2.0 * k.beta);
    f.dt += x * kd * kt;
  }
  for (const NonAnalyticTerm& k : kNonAnalytic) addNonAnalytic(k, delta, tau, f);
  return f;
}

}  // namespace iapws95

Iapws95Phi iapws95Residual(double delta, double tau) {
  return iapws95::residual(iapws95::temperatureTerms(tau), delta);
}

}  // namespace kw
