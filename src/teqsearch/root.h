#pragma once
// A bracketing root finder (Brent's method: bisection, secant and inverse
// quadratic steps, never leaving the bracket) and the equilibrium
// temperature of a reaction found with it to a given tolerance in kelvin.
#include <cmath>
#include <limits>

#include "core/notes.h"
#include "core/reaction.h"
#include "evaluator/memory.h"
#include "teqsearch/search.h"

namespace kw {

enum class RootStatus {
  Found,         // x lies within the tolerance of a sign change of f
  NotBracketed,  // f has the same sign at both ends
  NotFinite,     // f is not finite at `at`
};

struct Root {
  RootStatus status = RootStatus::NotBracketed;
  double x = 0;      // the root, when found
  double fx = 0;     // f there
  double at = 0;     // the argument at which f was not finite
  double fa = 0, fb = 0;  // f at the two ends
  int evaluations = 0;
};

// A root of f in [a, b] (a < b or a > b): |x - root| <= tolerance, where f
// changes sign. An end where f is exactly 0 is the root. At most
// `maxEvaluations` calls of f (the bracket halves at least every third
// step, so 200 reach any tolerance above the spacing of doubles).
template <class F>
Root findRoot(F&& f, double a, double b, double tolerance, int maxEvaluations = 200) {
  Root r;
  auto eval = [&](double x, double& fx) {
    fx = f(x);
    ++r.evaluations;
    if (std::isfinite(fx)) return true;
    r.status = RootStatus::NotFinite;
    r.at = x;
    return false;
  };
  double fa = 0, fb = 0;
  if (!eval(a, fa)) return r;
  if (!eval(b, fb)) return r;
  r.fa = fa;
  r.fb = fb;
  auto found = [&](double x, double fx) {
    r.status = RootStatus::Found;
    r.x = x;
    r.fx = fx;
    return r;
  };
  if (fa == 0) return found(a, fa);
  if (fb == 0) return found(b, fb);
  if ((fa > 0) == (fb > 0)) return r;
  constexpr double eps = std::numeric_limits<double>::epsilon();
  double c = a, fc = fa, d = b - a, e = d;
  while (r.evaluations < maxEvaluations) {
    if ((fb > 0) == (fc > 0)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    // the bracket [b, c] is at most 4 eps |b| + tolerance / 2 wide on return
    const double tol1 = 2 * eps * std::fabs(b) + 0.25 * tolerance;
    const double m = 0.5 * (c - b);
    if (std::fabs(m) <= tol1 || fb == 0) return found(b, fb);
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      double p, q;
      const double s = fb / fa;
      if (a == c) {
        p = 2 * m * s;
        q = 1 - s;
      } else {
        const double qa = fa / fc, rb = fb / fc;
        p = s * (2 * m * qa * (qa - rb) - (b - a) * (rb - 1));
        q = (qa - 1) * (rb - 1) * (s - 1);
      }
      if (p > 0) q = -q;
      else p = -p;
      if (2 * p < std::min(3 * m * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = e = m;
      }
    } else {
      d = e = m;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol1 ? d : (m > 0 ? tol1 : -tol1);
    if (!eval(b, fb)) return r;
  }
  // not reached for tolerances the doubles can resolve; the best estimate
  return found(b, fb);
}

// What an equilibrium temperature is sought for.
struct EquilibriumQuery {
  SearchKind kind = SearchKind::Plain;
  double lnK = 0;      // the target: ln K of the solids
  double pfrac = 1;    // the gas kind: P(gas) / P(total)
  double xco2 = 0;     // the fluid kind: the CO2 fraction of the CO2-H2O fluid
  double TLO = 0, THI = 0;  // the bracket, degrees C
};

// The default tolerance of equilibrium temperatures, K.
constexpr double kEquilibriumTolerance = 1e-6;

// T(EQ) of `r` at P bars: the temperature between q.TLO and q.THI where ln K
// of the reaction (with the fugacity term of the gas kinds) meets the target,
// to `toleranceK`. Liquid water above 10 kbar comes from the high-pressure
// model. The result's outcome says why none was found (NotFinite with the
// trial temperature, NotBracketed with the ends' values Y1, Y2 and, for the
// gas kinds, Z1, Z2); lastT is where `memory` stands afterwards. `memory`
// must hold the reaction's reference state (evaluateReference). `listener`
// is told of every trial.
SearchResult equilibriumTemperature(const Reaction& r, double P, const EquilibriumQuery& q, EvalMemory& memory,
                                    const Notes& notes = {}, double toleranceK = kEquilibriumTolerance,
                                    SearchListener* listener = nullptr);

}  // namespace kw
