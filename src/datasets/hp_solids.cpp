/*
 * Computes G, H, S, V and Cp of solids and melts with the modified Tait equation. Heat-capacity
 * integrals from 298.15 K give the 1-bar part, and the integral of V over pressure is added to G.
 * For solids, temperature acts on the compression through an Einstein thermal pressure; for melts,
 * the 1-bar volume and the bulk modulus vary with T, and Jets carry the derivatives.
 */
#include "datasets/hp_solids.h"

#include <cmath>

#include "datasets/jet.h"

namespace kw::datasets {

namespace {

constexpr double T0 = kReferenceT;
constexpr double P0 = kReferenceP;

// The constants a, b, c of the modified Tait isotherm (HP 2011 eq. 4).
template <class Num>
struct Tait {
  Num a, b, c;
};

// A template because melts pass K as a Jet. K = 1e6, Kp = 4, Kpp = -4e-6 give a = 5, b = 4.8e-6, c
// = 1/24; the product abc is 1/K, the initial compressibility.
template <class Num>
Tait<Num> taitConstants(Num K, double Kp, double Kpp) {
  return {(1 + Kp) / (1 + Kp + K * Kpp), Num(Kp) / K - Kpp / (1 + Kp),
          (1 + Kp + K * Kpp) / (Kp * Kp + Kp - K * Kpp)};
}

// Einstein heat capacity over 3nR at u = theta/T.
double einsteinCv(double u) {
  const double e = std::exp(u);
  return u * u * e / ((e - 1) * (e - 1));
}

}  // namespace

double HeatCapacity::at(double T) const { return a + b * T + c / (T * T) + d / std::sqrt(T); }

double HeatCapacity::integral(double T) const {
  auto f = [&](double t) { return a * t + b * t * t / 2 - c / t + 2 * d * std::sqrt(t); };
  return f(T) - f(T0);
}

double HeatCapacity::integralOverT(double T) const {
  auto f = [&](double t) { return a * std::log(t) + b * t - c / (2 * t * t) - 2 * d / std::sqrt(t); };
  return f(T) - f(T0);
}

double einsteinTemperature(double S0, double atoms) { return 10636.0 / (S0 / atoms + 6.44); }

Properties taitSolidProperties(const TaitParameters& p, double P, double T) {
  const Tait<double> k = taitConstants(p.K0, p.Kprime, p.Kdprime);
  const double theta = einsteinTemperature(p.S0, p.atoms);
  const double u = theta / T, u0 = theta / T0;
  const double xi0 = einsteinCv(u0), xiRatio = einsteinCv(u) / xi0;
  const double thermalPressure = p.alpha0 * p.K0 * theta / xi0 * (1 / std::expm1(u) - 1 / std::expm1(u0));
  const double dPthdT = p.alpha0 * p.K0 * xiRatio;
  const double X = 1 + k.b * (P - P0 - thermalPressure);
  // Y is X at P = P0, so terms in Xc - Yc vanish at 1 bar.
  const double Y = 1 - k.b * thermalPressure;
  const double Xc = std::pow(X, -k.c), Yc = std::pow(Y, -k.c);

  const double pressureIntegral =
      p.V0 * ((1 - k.a) * (P - P0) + k.a * (Y * Yc - X * Xc) / (k.b * (k.c - 1)));
  // Minus the temperature derivative of pressureIntegral; a change to one needs the matching
  // change in the other.
  const double volumeEntropy = p.V0 * k.a * dPthdT * (Xc - Yc);
  const double dlnXidT = (u / T) * (1 - 2 / u + 2 / std::expm1(u));

  Properties r;
  r.V = p.V0 * (1 - k.a * (1 - Xc));
  r.S = p.S0 + p.cp.integralOverT(T) + volumeEntropy;
  r.G = p.H0 + p.cp.integral(T) - T * (p.S0 + p.cp.integralOverT(T)) + pressureIntegral;
  r.H = r.G + T * r.S;
  r.Cp = p.cp.at(T) + T * (p.V0 * p.K0 * p.alpha0 * p.alpha0 * xiRatio * xiRatio * (Xc / X - Yc / Y) +
                           volumeEntropy * dlnXidT);
  return r;
}

Properties taitMeltProperties(const TaitParameters& p, double P, double T) {
  // G as a function of T at fixed P; S and Cp are its derivatives. The Tait
  // constants follow the bulk modulus at T, so their powers take a variable
  // exponent: X^e = exp(e ln X).
  const Jet t = Jet::variable(T);
  const Jet V1bar = p.V0 * exp(p.alpha0 * (t - T0));
  const Jet K = p.K0 + p.dKdT * (t - T0);
  const Tait<Jet> k = taitConstants(K, p.Kprime, p.Kdprime);
  const double dP = P - P0;
  const Jet lnX = log(1 + k.b * dP);
  const Jet pressureIntegral =
      V1bar * ((1 - k.a) * dP + k.a * (1 - exp((1 - k.c) * lnX)) / (k.b * (k.c - 1)));
  // The Cp integrals enter as plain numbers, so only G.v is meaningful; S and Cp below take their
  // derivatives from pressureIntegral instead.
  const Jet G = p.H0 + p.cp.integral(T) - t * (p.S0 + p.cp.integralOverT(T)) + pressureIntegral;

  Properties r;
  r.G = G.v;
  r.V = (V1bar * (1 - k.a * (1 - exp(-k.c * lnX)))).v;
  r.S = p.S0 + p.cp.integralOverT(T) - pressureIntegral.d;
  r.H = r.G + T * r.S;
  r.Cp = p.cp.at(T) - T * pressureIntegral.dd;
  return r;
}

}  // namespace kw::datasets
