// The density of IAPWS-95 water at a given pressure and temperature.
//
// Above the critical temperature p(rho) rises monotonically and the one root
// is bracketed and refined. Below it the equation has van der Waals loops in
// the two-phase region, and at low temperatures a spurious root near the
// critical density with dp/drho > 0 and a low Gibbs energy: the liquid root
// is therefore sought only at densities from 0.95 rho'(T) up, the vapour root
// only up to 1.05 rho''(T) (auxiliary equations), each on its own branch
// where dp/drho > 0, and near the saturation pressure the root of lower
// Gibbs energy is the stable one. Every search is a Newton iteration kept
// inside a bracket by bisection, with a fixed iteration limit.
#include <algorithm>
#include <cmath>

#include "water/iapws95.h"
#include "water/iapws95_terms.h"

namespace kw {

using namespace iapws95;

namespace {

constexpr int kMaxIterations = 200;
constexpr double kTolerance = 1e-13;  // relative, in density
// Within this relative distance of the auxiliary saturation pressure both
// roots are found and compared (the auxiliary equation is within 7.2e-5 of
// the Maxwell construction from the triple point to 647.09 K).
constexpr double kSaturationWindow = 1e-3;
// Above this temperature (K) the two branches lie close together and every
// search is bracketed.
constexpr double kNearCritical = 640.0;
// Below this temperature (K), far under the melting curve's lowest point
// (251.165 K), the formulation is not used.
constexpr double kLowestTemperature = 200.0;

struct PressureAt {
  double p;       // bar
  double dpdrho;  // bar m3/kg
};

struct Isotherm {
  TemperatureTerms tt;
  double T = 0;
  PressureAt at(double rho) const {
    const double delta = rho / rhoc;
    const Iapws95Phi r = residual(tt, delta);
    const double c = 0.01 * R * T;
    return {c * rho * (1.0 + delta * r.d), c * (1.0 + 2.0 * delta * r.d + delta * delta * r.dd)};
  }
  // g/(RT) up to the terms that depend on T only
  double reducedGibbs(double rho) const {
    const double delta = rho / rhoc;
    const Iapws95Phi r = residual(tt, delta);
    return std::log(delta) + r.phi + delta * r.d;
  }
};

struct Root {
  double rho = 0;
  bool found = false;      // a bracket of the root exists
  bool converged = false;  // and the iteration met the tolerance
  int iterations = 0;
};

// Root of p(rho) = P in [a, b], where p(a) < P < p(b), from start.
Root refine(const Isotherm& iso, double P, double a, double b, double start) {
  Root r;
  r.found = true;
  double x = (start >= a && start <= b) ? start : 0.5 * (a + b);
  double lastF = HUGE_VAL;
  for (int it = 1; it <= kMaxIterations; ++it) {
    r.iterations = it;
    const PressureAt pa = iso.at(x);
    if (!(std::isfinite(pa.p) && std::isfinite(pa.dpdrho))) break;
    const double f = pa.p - P;
    if (f == 0.0) {
      r.rho = x;
      r.converged = true;
      return r;
    }
    if (f < 0) a = x; else b = x;
    double next = 0.5 * (a + b);
    // Newton's step where it stays inside the bracket and the residual has
    // at least halved since the last step; bisection otherwise.
    if (pa.dpdrho > 0 && std::abs(f) <= 0.5 * lastF) {
      const double newton = x - f / pa.dpdrho;
      if (newton > a && newton < b) next = newton;
    }
    lastF = std::abs(f);
    if (std::abs(next - x) <= kTolerance * x || b - a <= kTolerance * x) {
      // A bracket that closed on a jump of p (where the equation is used
      // far outside its range) is no root.
      r.rho = next;
      r.converged = pa.dpdrho > 0 && std::abs(f) <= 1e-9 * (P + x * pa.dpdrho);
      return r;
    }
    x = next;
  }
  r.rho = x;
  return r;
}

// Newton's method alone from the memory's density, for a few steps: taken
// when it converges on the branch [lo, hi] with dp/drho > 0 (a run that
// moves in small steps), else the bracketed search decides.
Root fromStart(const Isotherm& iso, double P, double start, double lo, double hi) {
  Root r;
  if (!(start > lo && start < hi)) return r;
  double x = start;
  for (int it = 1; it <= 4; ++it) {
    const PressureAt pa = iso.at(x);
    if (!(pa.dpdrho > 0)) return r;
    const double next = x - (pa.p - P) / pa.dpdrho;
    if (!(next > lo && next < hi)) return r;
    if (std::abs(next - x) <= kTolerance * x) {
      r.rho = next;
      r.found = r.converged = true;
      r.iterations = it;
      return r;
    }
    x = next;
  }
  return r;
}

// The whole isotherm above the critical temperature (or where both branch
// searches fail right below it): p(lo) < P < p(hi), then refine.
Root anyRoot(const Isotherm& iso, double P, double start) {
  // Above T_c there is one root.
  const Root quick = fromStart(iso, P, start, 0.0, HUGE_VAL);
  if (quick.converged) return quick;
  double lo = P / (0.01 * R * iso.T);  // ideal gas
  int n = 0;
  while (iso.at(lo).p >= P && n++ < 60) lo *= 0.5;
  double hi = 1600.0;
  n = 0;
  while (iso.at(hi).p <= P && n++ < 40) hi *= 1.25;
  if (!(iso.at(lo).p < P && iso.at(hi).p > P)) return {};
  // Without a starting density, from the ideal gas's (inside the bracket).
  return refine(iso, P, lo, hi, start > 0 ? start : std::min(P / (0.01 * R * iso.T), 0.5 * hi));
}

// The liquid root, at or above 0.95 rho'(T) on the branch where p rises.
Root liquidRoot(const Isotherm& iso, double P, double start) {
  const double rhoL = auxiliarySaturatedLiquidDensity(iso.T);
  if (iso.T <= kNearCritical) {
    const Root quick = fromStart(iso, P, start, 0.95 * rhoL, HUGE_VAL);
    if (quick.converged) return quick;
  }
  double hi = 1.02 * rhoL;
  int n = 0;
  while (iso.at(hi).p <= P && n++ < 40) hi *= 1.1;
  if (iso.at(hi).p <= P) return {};
  // Walk down from rho' until p falls below P; leaving the branch (dp/drho
  // <= 0) or passing 0.95 rho' means there is no liquid root at this P.
  double lo = 0;
  for (int k = 0; k <= 5; ++k) {
    const double x = rhoL * (1.0 - 0.01 * k);
    const PressureAt pa = iso.at(x);
    if (pa.dpdrho <= 0) break;
    if (pa.p < P) {
      lo = x;
      break;
    }
    hi = x;
  }
  if (lo == 0) return {};
  return refine(iso, P, lo, hi, start > 0 ? start : rhoL);
}

// The vapour root, at or below 1.05 rho''(T) on the branch where p rises.
Root vapourRoot(const Isotherm& iso, double P, double start) {
  const double rhoV = auxiliarySaturatedVapourDensity(iso.T);
  if (iso.T <= kNearCritical) {
    const Root quick = fromStart(iso, P, start, 0.0, 1.05 * rhoV);
    if (quick.converged) return quick;
  }
  double lo = std::min(P / (0.01 * R * iso.T), rhoV);
  int n = 0;
  while (iso.at(lo).p >= P && n++ < 60) lo *= 0.5;
  if (iso.at(lo).p >= P) return {};
  double hi = 0;
  for (int k = 0; k <= 5; ++k) {
    const double x = rhoV * (1.0 + 0.01 * k);
    if (x <= lo) continue;
    const PressureAt pa = iso.at(x);
    if (pa.dpdrho <= 0) break;
    if (pa.p > P) {
      hi = x;
      break;
    }
    lo = x;
  }
  if (hi == 0) return {};
  return refine(iso, P, lo, hi, start > 0 ? start : P / (0.01 * R * iso.T));
}

Iapws95Density result(const Root& r, Iapws95Phase phase) {
  Iapws95Density d;
  d.rho = r.rho;
  d.phase = phase;
  d.converged = r.converged;
  d.iterations = r.iterations;
  return d;
}

Iapws95Density belowCritical(const Isotherm& iso, double P, Iapws95Root want, double start) {
  const double psat = auxiliarySaturationPressure(iso.T);
  const bool tryLiquid = want == Iapws95Root::Liquid || (want == Iapws95Root::Stable && P >= psat * (1 - kSaturationWindow));
  const bool tryVapour = want == Iapws95Root::Vapour || (want == Iapws95Root::Stable && P <= psat * (1 + kSaturationWindow));
  // The memory's density starts the branch it lies on.
  const Root l = tryLiquid ? liquidRoot(iso, P, start > rhoc ? start : 0) : Root{};
  const Root v = tryVapour ? vapourRoot(iso, P, start < rhoc ? start : 0) : Root{};
  if (l.converged && v.converged) {
    const bool liquid = iso.reducedGibbs(l.rho) <= iso.reducedGibbs(v.rho);
    return liquid ? result(l, Iapws95Phase::Liquid) : result(v, Iapws95Phase::Vapour);
  }
  if (l.converged) return result(l, Iapws95Phase::Liquid);
  if (v.converged) return result(v, Iapws95Phase::Vapour);
  if (want == Iapws95Root::Stable) {
    // Within the window only one branch was tried: try the other one, then
    // the whole isotherm (right below the critical temperature).
    const Root other = !tryVapour ? vapourRoot(iso, P, 0) : (!tryLiquid ? liquidRoot(iso, P, 0) : Root{});
    if (other.converged) return result(other, tryLiquid ? Iapws95Phase::Vapour : Iapws95Phase::Liquid);
    const Root any = anyRoot(iso, P, start);
    return result(any, any.rho >= rhoc ? Iapws95Phase::Liquid : Iapws95Phase::Vapour);
  }
  const Root& tried = want == Iapws95Root::Liquid ? l : v;
  return result(tried, want == Iapws95Root::Liquid ? Iapws95Phase::Liquid : Iapws95Phase::Vapour);
}

Iapws95Density densityOn(const Isotherm& iso, double P, Iapws95Root root, Iapws95Memory& memory) {
  const double start = memory.lastDensity;
  Iapws95Density d = iso.T >= Tc ? result(anyRoot(iso, P, start), Iapws95Phase::Supercritical)
                                 : belowCritical(iso, P, root, start);
  if (d.converged) memory.lastDensity = d.rho;
  return d;
}

bool physicalInput(double P, double T) { return P > 0 && T >= kLowestTemperature && std::isfinite(P) && std::isfinite(T); }

}  // namespace

Iapws95Density iapws95Density(double P, double T, Iapws95Root root, Iapws95Memory& memory) {
  if (!physicalInput(P, T)) return {};
  return densityOn(Isotherm{temperatureTerms(Tc / T), T}, P, root, memory);
}

Iapws95State iapws95AtPT(double P, double T, Iapws95Root root, Iapws95Memory& memory) {
  Iapws95Density d;
  Isotherm iso;
  if (physicalInput(P, T)) {
    iso = Isotherm{temperatureTerms(Tc / T), T};
    d = densityOn(iso, P, root, memory);
  }
  if (!(d.rho > 0)) {
    Iapws95State s;
    s.T = T;
    s.P = P;
    s.converged = false;
    return s;
  }
  Iapws95State s = stateAt(iso.tt, d.rho, T);
  s.phase = d.phase;
  s.converged = d.converged;
  s.iterations = d.iterations;
  return s;
}

Iapws95State iapws95AtPT(double P, double T, Iapws95Memory& memory) {
  return iapws95AtPT(P, T, Iapws95Root::Stable, memory);
}

}  // namespace kw
