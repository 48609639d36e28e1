// The five-term heat-capacity function Cp = a + bT + c/T^2 + d/sqrt(T) + eT^2
// and its two integrals.
#include <cmath>

#include "minerals/minerals.h"

namespace kw {

double CPINT(double a, double b, double c, double d, double e, double t1, double t2) {
  return a * (t2 - t1) + (b / 2.0) * (t2 * t2 - t1 * t1) +
         (e / 3.0) * (std::pow(t2, 3.0) - std::pow(t1, 3.0)) - c * (1.0 / t2 - 1.0 / t1) +
         2.0 * d * (std::sqrt(t2) - std::sqrt(t1));
}

double CPTINT(double a, double b, double c, double d, double e, double t1, double t2) {
  return a * std::log(t2 / t1) + b * (t2 - t1) - (c / 2.0) * (1.0 / (t2 * t2) - 1.0 / (t1 * t1)) -
         2.0 * d * (1.0 / std::sqrt(t2) - 1.0 / std::sqrt(t1)) + (e / 2.0) * (t2 * t2 - t1 * t1);
}

double CPVAL(double a, double b, double c, double d, double e, double /*t1*/, double t2) {
  return a + b * t2 + c / (t2 * t2) + d / std::sqrt(t2) + e * t2 * t2;
}

}  // namespace kw
