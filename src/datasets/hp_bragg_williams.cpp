/*
 * Finds the equilibrium order Q of a Bragg-Williams phase by solving dG/dQ = 0, then evaluates the
 * excess properties at that Q. Pressure enters only by shifting dH and W linearly. The entropy and
 * its two derivatives in Q must be changed together, since G, the root and Cp rest on them
 * jointly.
 */
#include <cmath>

#include "datasets/hp_ordering.h"
#include "datasets/root.h"

namespace kw::datasets {

namespace {

// At Q = 1 the logarithm of 1 - Q diverges, and with dH = W and a positive factor Q = 0 solves the
// equation at every temperature.
constexpr double kEdge = 1e-12;  // the root is sought strictly inside (0, 1)

struct Factors {
  double a, b;
};
Factors splitFactor(double f) { return f > 0 ? Factors{f, f} : Factors{1, -f}; }

// L(Q) with dS_conf/dQ = R n/(n+1) L(Q), and its derivative.
double entropySlope(const BraggWilliams& t, Factors f, double Q) {
  const double n = t.n;
  return f.a * std::log(n * (1 - Q)) + f.b * std::log(1 - Q) - f.a * std::log(1 + n * Q) - f.b * std::log(n + Q);
}
double entropyCurvature(const BraggWilliams& t, Factors f, double Q) {
  const double n = t.n;
  return -(f.a + f.b) / (1 - Q) - f.a * n / (1 + n * Q) - f.b / (n + Q);
}

double configurationalEntropy(const BraggWilliams& t, Factors f, double Q) {
  const double n = t.n, m = n + 1;
  // Takes the limit 0 at x = 0, where 0 times log 0 would give NaN at full order.
  auto xlogx = [](double x, double y) { return x == 0 ? 0.0 : x * std::log(y); };
  return -(kGasConstant / m) *
         (f.a * (xlogx(1 + n * Q, (1 + n * Q) / m) + xlogx(n * (1 - Q), n * (1 - Q) / m)) +
          f.b * (xlogx(n * (1 - Q), (1 - Q) / m) + xlogx(n * (n + Q), (n + Q) / m)));
}

}  // namespace

double braggWilliamsOrder(const BraggWilliams& t, double P, double T) {
  const Factors f = splitFactor(t.factor);
  const double dH = t.deltaH + P * t.deltaV, W = t.W + P * t.Wv;
  const double scale = kGasConstant * T * t.n / (t.n + 1);
  // This is -dG/dQ. If brentRoot returns no value, Q becomes 0, full disorder.
  auto equation = [&](double Q) { return dH + (2 * Q - 1) * W + scale * entropySlope(t, f, Q); };
  return brentRoot(equation, kEdge, 1 - kEdge, 1e-14).value_or(0.0);
}

Properties braggWilliamsExcess(const BraggWilliams& t, double P, double T) {
  const Factors f = splitFactor(t.factor);
  const double dH = t.deltaH + P * t.deltaV, W = t.W + P * t.Wv;
  const double Q = braggWilliamsOrder(t, P, T);
  const double Sconf = configurationalEntropy(t, f, Q);
  Properties r;
  r.G = (1 - Q) * dH + Q * (1 - Q) * W - T * Sconf;
  // dG/dQ = 0 at the equilibrium order: S and V are the partial derivatives
  // at fixed Q; Cp follows from dQ/dT = -G_QT / G_QQ.
  r.S = Sconf;
  r.V = (1 - Q) * t.deltaV + Q * (1 - Q) * t.Wv;
  r.H = r.G + T * r.S;
  if (Q > 0) {
    const double scale = kGasConstant * t.n / (t.n + 1);
    const double dSdQ = scale * entropySlope(t, f, Q);
    const double Gqq = -2 * W - T * scale * entropyCurvature(t, f, Q);
    r.Cp = T * dSdQ * dSdQ / Gqq;
  }
  return r;
}

double braggWilliamsCriticalTemperature(const BraggWilliams& t, double P) {
  if (t.factor <= 0) return 0;
  // Here d2G/dQ2 at Q = 0 changes sign. W = 10000 J with factor and n both 1 gives about 1203 K.
  return 2 * (t.W + P * t.Wv) / (kGasConstant * t.factor * (t.n + 1));
}

}  // namespace kw::datasets
