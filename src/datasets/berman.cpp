/*
 * Computes G, H, S, V and Cp of a mineral at a temperature in K and a pressure in bar. The heat
 * capacity and volume polynomials are integrated in closed form from the reference state, and the
 * lambda and disorder terms are then added into the same result. Each of those terms leaves the
 * result untouched at or below its own lower temperature.
 */
#include "datasets/berman.h"

#include <algorithm>
#include <cmath>

namespace kw::datasets {

namespace {

constexpr double Tr = kReferenceT, Pr = kReferenceP;

void addLambda(const BermanLambda& l, double P, double T, Properties& r) {
  if (T <= l.Tref) return;
  // Pressure shifts the transition: with Tlambda 800, dTdP 0.02 and P 1001, TlambdaP is 820 and Td
  // is -20, so T = 820 maps back to Tprime = 800.
  const double TlambdaP = l.Tlambda + l.dTdP * (P - 1);
  const double Td = l.Tlambda - TlambdaP;
  const double Tprime = T + Td;
  if (Tprime > l.Tref && Tprime < l.Tlambda) r.Cp += Tprime * (l.l1 + l.l2 * Tprime) * (l.l1 + l.l2 * Tprime);
  // x1 to x4 are the coefficients of 1, T, T^2 and T^3 when Tprime * (l1 + l2 * Tprime)^2 is
  // multiplied out with Tprime = T + Td.
  const double x1 = l.l1 * l.l1 * Td + 2 * l.l1 * l.l2 * Td * Td + l.l2 * l.l2 * Td * Td * Td;
  const double x2 = l.l1 * l.l1 + 4 * l.l1 * l.l2 * Td + 3 * l.l2 * l.l2 * Td * Td;
  const double x3 = 2 * l.l1 * l.l2 + 3 * l.l2 * l.l2 * Td;
  const double x4 = l.l2 * l.l2;
  const double t0 = l.Tref - Td, tu = std::min(T, TlambdaP);
  const double H = x1 * (tu - t0) + x2 / 2 * (tu * tu - t0 * t0) + x3 / 3 * (tu * tu * tu - t0 * t0 * t0) +
                   x4 / 4 * (tu * tu * tu * tu - t0 * t0 * t0 * t0);
  const double S = x1 * std::log(tu / t0) + x2 * (tu - t0) + x3 / 2 * (tu * tu - t0 * t0) +
                   x4 / 3 * (tu * tu * tu - t0 * t0 * t0);
  r.H += H;
  r.S += S;
  r.G += H - T * S;
}

void addDisorder(const BermanDisorder& d, double P, double T, Properties& r) {
  if (T <= d.Tmin) return;
  const double tu = std::min(T, d.Tmax);
  // h and s are antiderivatives of the disordering Cp and of Cp / T; they must change together
  // with the Cp line below.
  auto h = [&](double t) { return d.d0 * t + 2 * d.d1 * std::sqrt(t) - d.d2 / t + d.d3 * t * t / 2 + d.d4 * t * t * t / 3; };
  auto s = [&](double t) {
    return d.d0 * std::log(t) - 2 * d.d1 / std::sqrt(t) - d.d2 / (2 * t * t) + d.d3 * t + d.d4 * t * t / 2;
  };
  r.Cp += d.d0 + d.d1 / std::sqrt(tu) + d.d2 / (tu * tu) + d.d3 * tu + d.d4 * tu * tu;
  double H = h(tu) - h(d.Tmin);
  const double S = s(tu) - s(d.Tmin);
  // Taken before the pressure term is added to H; a zero Vad must not be divided by.
  const double V = d.Vad == 0 ? 0 : H / d.Vad;
  H += V * (P - Pr);
  if (T > d.Tmax) H -= (T - d.Tmax) * S;
  r.H += H;
  r.S += S;
  r.V += V;
  r.G += H - T * S;
}

}  // namespace

Properties bermanProperties(const BermanParameters& p, double P, double T) {
  auto cpIntegral = [&](double t) {
    return p.k0 * t + 2 * p.k1 * std::sqrt(t) - p.k2 / t - p.k3 / (2 * t * t) + p.k4 * std::log(t) +
           p.k5 * t * t / 2 + p.k6 * t * t * t / 3;
  };
  auto cpOverTIntegral = [&](double t) {
    return p.k0 * std::log(t) - 2 * p.k1 / std::sqrt(t) - p.k2 / (2 * t * t) - p.k3 / (3 * t * t * t) - p.k4 / t +
           p.k5 * t + p.k6 * t * t / 2;
  };
  const double tau = T - Tr, pi = P - Pr;
  const double volumeIntegral = p.V0 * ((1 + p.v1 * tau + p.v2 * tau * tau) * pi + p.v3 * pi * pi / 2 + p.v4 * pi * pi * pi / 3);
  // The pressure integral of dV/dT: it lowers S, and T times it lowers H.
  const double expansionIntegral = p.V0 * (p.v1 + 2 * p.v2 * tau) * pi;

  Properties r;
  r.H = p.H0 + cpIntegral(T) - cpIntegral(Tr) + volumeIntegral - T * expansionIntegral;
  r.S = p.S0 + cpOverTIntegral(T) - cpOverTIntegral(Tr) - expansionIntegral;
  r.G = r.H - T * r.S + Tr * p.elementEntropy;
  r.V = p.V0 * (1 + p.v1 * tau + p.v2 * tau * tau + p.v3 * pi + p.v4 * pi * pi);
  r.Cp = p.k0 + p.k1 / std::sqrt(T) + p.k2 / (T * T) + p.k3 / (T * T * T) + p.k4 / T + p.k5 * T + p.k6 * T * T;
  if (p.lambda) addLambda(*p.lambda, P, T, r);
  if (p.disorder) addDisorder(*p.disorder, P, T, r);
  return r;
}

}  // namespace kw::datasets
