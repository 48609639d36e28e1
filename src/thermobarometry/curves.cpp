/*
 * Turns a finished estimate into the geometry of a P-T figure. figureData first sets the window
 * around the estimate, then has each reaction traced across it, and last adds the two uncertainty
 * outlines. Tracing steps along one axis and solves for the other coordinate at which the
 * reaction's affinity is zero, so it depends on the window limits being set already.
 */
#include "thermobarometry/curves.h"

#include <algorithm>
#include <cmath>

#include "teqsearch/root.h"

namespace kw::thermobarometry {

namespace {

// The sum of coefficient times (G + RT ln a), which is zero at equilibrium. Both root searches in
// trace solve this function, one for P and one for T.
double affinity(const EndMemberSource& s, const Assemblage& a, const Reaction& r, double P, double T) {
  double sum = 0;
  for (std::size_t k = 0; k < a.endMembers.size(); ++k)
    if (r.coefficients[k] != 0)
      sum += r.coefficients[k] * (s.at(a.endMembers[k], P, T).G + kGasConstant * T * a.lnActivity[k]);
  return sum;
}

// The root of f on [lo, hi] when f changes sign there.
template <class F>
std::optional<double> root(F f, double lo, double hi) {
  const Root r = findRoot(f, lo, hi, 1e-9 * (std::fabs(hi) + 1));
  if (r.status != RootStatus::Found) return std::nullopt;
  return r.x;
}

// Along T (P as the root) when the curve is flatter than the window's
// diagonal, else along P.
Curve trace(const EndMemberSource& s, const Assemblage& a, const ReactionFit& rf, const FigureData& w) {
  Curve c;
  c.label = rf.text;
  // Along the curve dP/dT = (dS - R lnK) / dV, taken here at the estimate. At 10 bar/K in a window
  // of 300 K by 8000 bar the curve climbs 3000 bar, less than 8000, so T is stepped. With dV zero
  // the slope is infinite and P is stepped.
  const double slope = rf.dV != 0 ? std::fabs((rf.dS - kGasConstant * rf.lnK) / rf.dV) : INFINITY;  // bar/K
  const bool alongT = slope * (w.Tmax - w.Tmin) < (w.Pmax - w.Pmin);
  const int n = 200;
  std::vector<PTPoint> piece;
  for (int i = 0; i <= n; ++i) {
    std::optional<PTPoint> p;
    if (alongT) {
      const double T = w.Tmin + (w.Tmax - w.Tmin) * i / n;
      if (auto P = root([&](double x) { return affinity(s, a, rf.reaction, x, T); }, w.Pmin, w.Pmax)) p = PTPoint{*P, T};
    } else {
      const double P = w.Pmin + (w.Pmax - w.Pmin) * i / n;
      if (auto T = root([&](double x) { return affinity(s, a, rf.reaction, P, x); }, w.Tmin, w.Tmax)) p = PTPoint{P, *T};
    }
    if (p) {
      piece.push_back(*p);
    } else if (!piece.empty()) {
      // A step without a root ends the run, so a curve that leaves the window and returns becomes
      // two pieces, not one with a false chord. The clear that follows makes the moved-from vector
      // definitely empty for reuse.
      c.pieces.push_back(std::move(piece));
      piece.clear();
    }
  }
  if (!piece.empty()) c.pieces.push_back(std::move(piece));
  return c;
}

}  // namespace

std::vector<PTPoint> ellipse(const Estimate& e, double k, int points) {
  std::vector<PTPoint> out;
  if (e.sdP == 0 || e.sdT == 0) {
    out.push_back({e.P - k * e.sdP, e.T - k * e.sdT});
    out.push_back({e.P + k * e.sdP, e.T + k * e.sdT});
    return out;
  }
  // x = mean + k L (cos t, sin t) with L the Cholesky factor of the covariance.
  const double l11 = e.sdT, l21 = e.corr * e.sdP, l22 = e.sdP * std::sqrt(std::max(0.0, 1 - e.corr * e.corr));
  for (int i = 0; i < points; ++i) {
    // Dividing by points - 1 puts the last angle at a full turn, which closes the outline; points
    // must be at least 2.
    const double t = 2 * M_PI * i / (points - 1);
    const double u = std::cos(t), v = std::sin(t);
    out.push_back({e.P + k * (l21 * u + l22 * v), e.T + k * l11 * u});
  }
  return out;
}

FigureData figureData(const EndMemberSource& source, const Assemblage& assemblage, const Estimate& estimate,
                      const FitOptions& options) {
  FigureData w;
  Assemblage at = assemblage;
  // The curves must use the fitted ln a, not the input one, or they would not match the estimate.
  if (options.fittedActivity) at.lnActivity[*options.fittedActivity] = estimate.lnA;
  const double dP = std::max(4000.0, 3 * estimate.sdP), dT = std::max(150.0, 3 * estimate.sdT);
  // The lower edges stop at 1 bar and 300 K, so the window can be lopsided: P = 3000 with dP =
  // 4000 gives 1 to 7000 bar.
  w.Pmin = std::max(1.0, estimate.P - dP);
  w.Pmax = estimate.P + dP;
  w.Tmin = std::max(300.0, estimate.T - dT);
  w.Tmax = estimate.T + dT;
  w.estimate = {estimate.P, estimate.T};
  for (const auto& rf : estimate.reactions) w.curves.push_back(trace(source, at, rf, w));
  w.ellipse1 = ellipse(estimate, 1);
  w.ellipse2 = ellipse(estimate, 2);
  return w;
}

}  // namespace kw::thermobarometry
