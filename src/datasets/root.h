#pragma once
// Brent's method for a root of f in [a, b] where f(a) and f(b) differ in
// sign (Brent 1973, "Algorithms for minimization without derivatives", ch. 4).
#include <cmath>
#include <limits>
#include <optional>

namespace kw::datasets {

// The root to within `tolerance` (absolute, in x); nothing when f(a) and
// f(b) have the same sign. At most 200 steps.
template <class F>
std::optional<double> brentRoot(F&& f, double a, double b, double tolerance) {
  double fa = f(a), fb = f(b);
  if (fa == 0) return a;
  if (fb == 0) return b;
  if ((fa > 0) == (fb > 0)) return std::nullopt;
  double c = a, fc = fa, d = b - a, e = d;
  for (int step = 0; step < 200; ++step) {
    if ((fb > 0) == (fc > 0)) {
      c = a, fc = fa, d = b - a, e = d;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    const double tol = 2 * std::numeric_limits<double>::epsilon() * std::fabs(b) + 0.5 * tolerance;
    const double m = 0.5 * (c - b);
    if (std::fabs(m) <= tol || fb == 0) return b;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      double p, q, r;
      const double s = fb / fa;
      if (a == c) {
        p = 2 * m * s;
        q = 1 - s;
      } else {
        q = fa / fc;
        r = fb / fc;
        p = s * (2 * m * q * (q - r) - (b - a) * (r - 1));
        q = (q - 1) * (r - 1) * (s - 1);
      }
      if (p > 0) q = -q;
      p = std::fabs(p);
      if (2 * p < std::fmin(3 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = m, e = m;
      }
    } else {
      d = m, e = m;
    }
    a = b, fa = fb;
    b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
    fb = f(b);
  }
  return b;
}

}  // namespace kw::datasets
