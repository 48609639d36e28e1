/*
 * Turns temperature and pressure into the fugacity coefficient of one gas. The Redlich-Kwong
 * routine reduces its equation to a cubic in the compressibility Z, solves that in closed form and
 * puts the root into the expression for ln phi; hydrogen needs no root. Neither keeps state
 * between calls.
 */
#include "gases/fugacity.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"

namespace kw {

namespace {

// Real cube root with the sign of y.
double cubeRoot(double y) {
  // std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken off
  // and put back: -8 becomes 8, then 2, then -2.
  const double s = y < 0.0 ? -1.0 : 1.0;
  return s * std::pow(s * y, 1.0 / 3.0);
}

}  // namespace

double redlichKwong(double TK, double P, double TCRIT, double PCRIT, RedlichKwongForm form, const Trace& tr) {
  tr.enter("REDKW");
  double phi = 1.0;
  double AB = 0, BP = 0, B = 0;
  bool model = true;
  if (form == RedlichKwongForm::CarbonDioxide) {
    const double t = TK - sp(273.15f);
    const double a = (sp(73.03f) - sp(0.0714f) * t + sp(2.157e-5f) * t * t) * 1000000.0;
    AB = a / (sp(2436.885f) * std::pow(TK, 1.5));
    BP = sp(0.36197f) / TK;
    B = BP * P / sp(1.01325f);
  } else if (TCRIT > 0.0 && PCRIT > 0.0) {
    // BP comes first because AB divides by it.
    BP = sp(0.0867f) * TCRIT / (PCRIT * TK);
    AB = sp(0.4278f) * std::pow(TCRIT, 2.5) / (std::pow(TK, 2.5) * BP * PCRIT);
    B = BP * P;
  } else {
    model = false;  // no critical constants: the parameters would be 0/0
  }
  if (model) {
    if (AB <= 0.0) AB = sp(0.001f);
    const double c1 = (AB - B - 1.0) * B;
    const double c0 = -AB * B * B;
    // Putting Z = x + 1/3 removes the square term of Z^3 - Z^2 + c1 Z + c0 and leaves x^3 + p x +
    // q; the sign of D tells one real root from three.
    const double p = c1 - 1.0 / 3.0;
    const double q = c1 / 3.0 + c0 - 2.0 / 27.0;
    const double D = p * p * p / 27.0 + q * q / 4.0;
    bool haveRoot = true;
    double x = 0;
    if (D > 0.0) {
      const double sd = std::sqrt(D);
      x = cubeRoot(-q / 2.0 + sd) + cubeRoot(-q / 2.0 - sd);
    } else if (D < 0.0) {
      // Rounding may put the ratio a hair outside [-1, 1].
      const double r = std::clamp((-q / 2.0) / std::sqrt(-p * p * p / 27.0), -1.0, 1.0);
      const double theta = std::acos(r) / 3.0;
      const double m = 2.0 * std::sqrt(-p / 3.0);
      const double third = 2.0943951023931953;  // 120 degrees
      // Of three real roots the largest is kept, the gas-like volume.
      x = std::max({m * std::cos(theta), m * std::cos(theta + third), m * std::cos(theta + 2.0 * third)});
    } else {
      haveRoot = false;
    }
    if (haveRoot) {
      const double Z = x + 1.0 / 3.0;
      // Both logarithms need positive arguments; otherwise phi stays 1.0.
      if (Z - B > 0.0 && 1.0 + B / Z > 0.0) {
        const double lnphi = Z - 1.0 - std::log(Z - B) - AB * std::log(1.0 + B / Z);
        phi = std::exp(lnphi);
      }
    }
  }
  tr.line("      EXITING REDKW");
  return phi;
}

double hydrogenFugacityCoefficient(double P, double TK, const Trace& tr) {
  tr.enter("H2COEF");
  const double c1 = std::exp(-sp(3.8402f) * std::pow(TK, 0.125) + sp(0.541f));
  const double c2 = std::exp(-sp(0.1263f) * std::pow(TK, 0.5) - sp(15.98f));
  const double c3 = 300.0 * std::exp(-sp(0.011901f) * TK - sp(5.941f));
  // At P = 0 the terms vanish and the coefficient is 1.
  const double lnphi = c1 * P - c2 * P * P + c3 * (std::exp(-P / 300.0) - 1.0);
  tr.line("      EXITING H2GOEF");
  return std::exp(lnphi);
}

}  // namespace kw
