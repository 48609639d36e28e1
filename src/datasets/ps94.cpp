#include "datasets/ps94.h"

#include <cmath>
#include <limits>

#include "datasets/cork.h"
#include "datasets/jet.h"
#include "datasets/root.h"

namespace kw::datasets {

namespace {

// cm3 bar / (K mol), the value of the coefficients' fit (1 cm3 bar = 0.1 J)
constexpr double R = 83.144;

std::array<Jet, 10> coefficientsAt(const PitzerSternerCoefficients& eos, Jet t) {
  const Jet inv = inverse(t), inv2 = inv * inv;
  const std::array<Jet, 6> powers{inv2 * inv2, inv2, inv, Jet(1), t, t * t};
  std::array<Jet, 10> c;
  for (int i = 0; i < 10; ++i)
    for (int k = 0; k < 6; ++k)
      if (eos.c[i][k] != 0) c[i] += eos.c[i][k] * powers[k];
  return c;
}

// The residual Helmholtz energy over RT at molar density rho (mol/cm3).
Jet residualHelmholtz(const std::array<Jet, 10>& c, double rho) {
  const Jet D = c[1] + c[2] * rho + c[3] * (rho * rho) + c[4] * (rho * rho * rho) + c[5] * (rho * rho * rho * rho);
  return c[0] * rho + inverse(D) - inverse(c[1]) - c[6] / c[7] * (exp(-c[7] * rho) - 1) -
         c[8] / c[9] * (exp(-c[9] * rho) - 1);
}

// P / (R T) at rho, in mol/cm3.
double reducedPressure(const std::array<Jet, 10>& cj, double rho) {
  std::array<double, 10> c;
  for (int i = 0; i < 10; ++i) c[i] = cj[i].v;
  const double r2 = rho * rho;
  const double D = c[1] + c[2] * rho + c[3] * r2 + c[4] * r2 * rho + c[5] * r2 * r2;
  return rho + c[0] * r2 - r2 * (c[2] + 2 * c[3] * rho + 3 * c[4] * r2 + 4 * c[5] * r2 * rho) / (D * D) +
         c[6] * r2 * std::exp(-c[7] * rho) + c[8] * r2 * std::exp(-c[9] * rho);
}

// RT ln f in cm3 bar at the root of volume V.
double rtlnfAt(const std::array<Jet, 10>& c, double P, double T, double V) {
  const double Ares = R * T * residualHelmholtz(c, 1 / V).v;
  return Ares + P * V - R * T + R * T * std::log(R * T / V);
}

struct Root {
  double V = 0;
  double rtlnf = 0;
};

// `near`: the volume of a root at a state close by (0: none), tried first
// within 1 % of its density.
Root stableRoot(const std::array<Jet, 10>& c, double P, double T, double near = 0) {
  const double target = P / (R * T);
  auto excess = [&](double rho) { return reducedPressure(c, rho) - target; };
  if (near > 0) {
    const double lo = 0.99 / near, hi = 1.01 / near;
    if (excess(lo) < 0 && excess(hi) >= 0)
      if (const auto rho = brentRoot(excess, lo, hi, 1e-15 * hi)) return {1 / *rho, rtlnfAt(c, P, T, 1 / *rho)};
  }
  constexpr int kSteps = 240;
  const double lo = std::log(1e-9), hi = std::log(1.0 / 3.0);
  Root best;
  double bestG = std::numeric_limits<double>::infinity();
  double r0 = std::exp(lo), f0 = excess(r0);
  for (int i = 1; i <= kSteps; ++i) {
    const double r1 = std::exp(lo + (hi - lo) * i / kSteps), f1 = excess(r1);
    if (f0 < 0 && f1 >= 0) {  // rising through P: dP/drho > 0, a stable root
      const auto rho = brentRoot(excess, r0, r1, 1e-15 * r1);
      if (rho) {
        const double V = 1 / *rho, g = rtlnfAt(c, P, T, V);
        if (g < bestG) bestG = g, best = {V, g};
      }
    }
    r0 = r1, f0 = f1;
  }
  return best;
}

}  // namespace

double pitzerSternerVolume(const PitzerSternerCoefficients& eos, double P, double T) {
  return stableRoot(coefficientsAt(eos, Jet(T)), P, T).V;
}

double pitzerSternerRTlnf(const PitzerSternerCoefficients& eos, double P, double T) {
  return 0.1 * stableRoot(coefficientsAt(eos, Jet(T)), P, T).rtlnf;
}

Properties pitzerSternerProperties(const PitzerSternerFluid& fluid, double P, double T) {
  auto entropyAt = [&](double t, Root* keep, double near) {
    const std::array<Jet, 10> c = coefficientsAt(fluid.eos, Jet::variable(t));
    const Root root = stableRoot(c, P, t, near);
    if (keep) *keep = root;
    // At fixed P the volume's own change drops out: d(RT ln f)/dT = dA_res/dT at
    // fixed V + R ln(RT/V).
    const Jet Ares = R * Jet::variable(t) * residualHelmholtz(c, 1 / root.V);
    const double dRTlnf = Ares.d + R * std::log(R * t / root.V);
    return fluid.S0 + fluid.cp.integralOverT(t) - 0.1 * dRTlnf;
  };
  Root root;
  Properties r = idealGasProperties(fluid.H0, fluid.S0, fluid.cp, T);
  r.S = entropyAt(T, &root, 0);
  if (root.V == 0) return {std::nan(""), std::nan(""), std::nan(""), std::nan(""), std::nan("")};
  r.G += 0.1 * root.rtlnf;
  r.H = r.G + T * r.S;
  r.V = 0.1 * root.V;
  constexpr double h = 0.01;
  // the two nearby states on the branch of the root at T
  r.Cp = T * (entropyAt(T + h, nullptr, root.V) - entropyAt(T - h, nullptr, root.V)) / (2 * h);
  return r;
}

}  // namespace kw::datasets
