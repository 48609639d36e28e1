#include "water/dielectric.h"

#include <array>

#include "core/single.h"

namespace kw {

namespace {

// Coefficients of the dielectric polynomial, density power outer, temperature
// power inner: (rho^0: T^0..T^4), (rho^1: T^0..T^3), ... (rho^4: T^0).
const std::array<double, 15> EC = {
    sp(439.1096f),     sp(-2.3327746f),  sp(0.004616621f),   sp(-4.0364334e-06f), sp(1.3160404e-09f),
    sp(-218.99515f),   sp(1.0049837f),   sp(-0.0013565071f), sp(5.940469e-07f),   sp(18.289825f),
    sp(-0.20889615f),  sp(0.00016049133f), sp(154.8868f),    sp(-0.06139419f),    sp(-61.354237f),
};

// x^k for k >= 0 by repeated multiplication.
double ipow(double x, int k) {
  double r = 1.0;
  for (int m = 0; m < k; ++m) r *= x;
  return r;
}

}  // namespace

D1Result dielectricConstant(double rho, double T, const Trace& trace) {
  trace.enter("D1");
  if (T == 0.0) T = sp(0.01f);
  D1Result r;
  int n = 0;
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 6 - i; ++j) {
      const double c = EC[static_cast<std::size_t>(n++)];
      const int pr = i - 1;  // power of rho
      const int pt = j - 1;  // power of T
      r.eps += c * ipow(rho, pr) * ipow(T, pt);
      // Terms whose factor is zero are left out, so that no negative power
      // of rho or T is formed.
      if (pr >= 1) r.deps_drho += pr * c * ipow(rho, pr - 1) * ipow(T, pt);
      if (pt >= 1) r.deps_dT += pt * c * ipow(rho, pr) * ipow(T, pt - 1);
      if (pr >= 2) r.d2eps_drho2 += pr * (pr - 1) * c * ipow(rho, pr - 2) * ipow(T, pt);
      if (pt >= 2) r.d2eps_dT2 += pt * (pt - 1) * c * ipow(rho, pr) * ipow(T, pt - 2);
      if (pr >= 1 && pt >= 1) r.d2eps_drhodT += pr * pt * c * ipow(rho, pr - 1) * ipow(T, pt - 1);
    }
  }
  trace.line("      EXITING D1");
  return r;
}

KirkwResult dielectricDerivatives(double TC, double rho, double alpha, double beta, double dalphadT, double dbetadP,
                  const Trace& trace) {
  trace.enter("KIRKW");
  const double T = TC + sp(273.15f);
  const D1Result d = dielectricConstant(rho, T, trace);
  const double eps = d.eps;

  // Logarithmic derivatives at constant density or temperature.
  const double Lr = d.deps_drho / eps;
  const double LT = d.deps_dT / eps;
  const double Lrr = d.d2eps_drho2 / eps - Lr * Lr;
  const double LTT = d.d2eps_dT2 / eps - LT * LT;
  const double LrT = d.d2eps_drhodT / eps - LT * Lr;

  // Along an isotherm d rho/dP = rho beta; along an isobar d rho/dT = -rho alpha.
  KirkwResult r;
  r.eps = eps;
  const double rb = rho * beta;
  const double ar = alpha * rho;
  r.DLEDP = Lr * rb;
  r.DLEDT = LT - alpha * rho * Lr;
  r.D2LEDP = rb * (dbetadP * d.deps_drho / (beta * eps) - d.deps_drho * d.deps_drho * rb / (eps * eps) +
                   d.d2eps_drho2 * rb / eps + d.deps_drho * beta / eps);
  r.D2LEDT = (alpha * alpha - dalphadT) * rho * Lr + ar * ar * Lrr - 2.0 * LrT * ar + LTT;
  trace.line("      EXITING KIRKW");
  return r;
}

}  // namespace kw
