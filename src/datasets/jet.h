#pragma once
// A value with its first and second derivatives in one variable, carried
// through arithmetic: the models write G once, as a function of T (or P),
// and read S = -dG/dT and Cp = -T d2G/dT2 off the same evaluation.
#include <cmath>

namespace kw::datasets {

struct Jet {
  double v = 0, d = 0, dd = 0;
  constexpr Jet() = default;
  constexpr Jet(double value) : v(value) {}  // a constant
  constexpr Jet(double value, double first, double second) : v(value), d(first), dd(second) {}
  static constexpr Jet variable(double x) { return {x, 1, 0}; }
};

inline Jet operator+(Jet a, Jet b) { return {a.v + b.v, a.d + b.d, a.dd + b.dd}; }
inline Jet operator-(Jet a, Jet b) { return {a.v - b.v, a.d - b.d, a.dd - b.dd}; }
inline Jet operator-(Jet a) { return {-a.v, -a.d, -a.dd}; }
inline Jet operator*(Jet a, Jet b) { return {a.v * b.v, a.d * b.v + a.v * b.d, a.dd * b.v + 2 * a.d * b.d + a.v * b.dd}; }
// f(g) for f with value f0 and derivatives f1, f2 at g.v
inline Jet chain(Jet g, double f0, double f1, double f2) { return {f0, f1 * g.d, f2 * g.d * g.d + f1 * g.dd}; }
inline Jet inverse(Jet a) {
  const double i = 1 / a.v;
  return chain(a, i, -i * i, 2 * i * i * i);
}
inline Jet operator/(Jet a, Jet b) { return a * inverse(b); }
inline Jet& operator+=(Jet& a, Jet b) { return a = a + b; }
inline Jet& operator-=(Jet& a, Jet b) { return a = a - b; }
inline Jet exp(Jet a) {
  const double e = std::exp(a.v);
  return chain(a, e, e, e);
}
inline Jet log(Jet a) { return chain(a, std::log(a.v), 1 / a.v, -1 / (a.v * a.v)); }
inline Jet sqrt(Jet a) {
  const double s = std::sqrt(a.v);
  return chain(a, s, 0.5 / s, -0.25 / (s * a.v));
}
// a^p for a constant exponent p
inline Jet pow(Jet a, double p) {
  const double f = std::pow(a.v, p);
  return chain(a, f, p * f / a.v, p * (p - 1) * f / (a.v * a.v));
}

}  // namespace kw::datasets
