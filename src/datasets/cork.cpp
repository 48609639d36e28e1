/*
 * Gives a gas its ideal 1-bar properties and, when it has a critical temperature, adds RT ln f,
 * taking entropy and heat capacity from that term's temperature derivatives.
 */
#include "datasets/cork.h"

#include <cmath>

#include "datasets/jet.h"

namespace kw::datasets {

Properties idealGasProperties(double H0, double S0, const HeatCapacity& cp, double T) {
  Properties r;
  r.H = H0 + cp.integral(T);
  r.S = S0 + cp.integralOverT(T);
  r.G = r.H - T * r.S;
  r.Cp = cp.at(T);
  return r;
}

Properties corkGasProperties(const CorkGas& g, double P, double T) {
  Properties r = idealGasProperties(g.H0, g.S0, g.cp, T);
  if (g.Tc == 0) return r;
  // kJ, kbar, K inside; RT ln f as a function of T at fixed P.
  const double R = kGasConstant * 1e-3, Pk = P * 1e-3, Pc = g.Pc * 1e-3;
  // A Jet carries a value with its first and second T derivatives.
  const Jet t = Jet::variable(T);
  const Jet a = g.k.a0 * std::pow(g.Tc, 2.5) / Pc + g.k.a1 * std::pow(g.Tc, 1.5) / Pc * t;
  const double b = g.k.b0 * g.Tc / Pc;
  const Jet c = (g.k.c0 * g.Tc + g.k.c1 * t) / std::pow(Pc, 1.5);
  const Jet d = (g.k.d0 * g.Tc + g.k.d1 * t) / (Pc * Pc);
  const Jet RT = R * t;
  const Jet rtlnf = RT * std::log(P) + b * Pk + a / (b * sqrt(t)) * log((RT + b * Pk) / (RT + 2 * b * Pk)) +
                    (2.0 / 3.0) * c * Pk * std::sqrt(Pk) + 0.5 * d * Pk * Pk;
  // The pressure derivative of rtlnf written out by hand; a change to either formula needs the
  // same change in the other.
  const double volume = (RT / Pk + b - a * R * sqrt(t) / ((RT + b * Pk) * (RT + 2 * b * Pk)) + c * std::sqrt(Pk) + d * Pk).v;
  r.G += 1e3 * rtlnf.v;
  // S = -dG/dT and Cp = -T d2G/dT2; 1e3 turns kJ into J.
  r.S -= 1e3 * rtlnf.d;
  r.H = r.G + T * r.S;
  r.Cp -= 1e3 * T * rtlnf.dd;
  r.V = volume;  // kJ/kbar = J/bar
  return r;
}

}  // namespace kw::datasets
