/*
 * Finds the P-T points where the traced curves of different reactions meet, and later works such
 * points into the curves. The search pairs up curves, keeps the pairs whose joint phase set has
 * the right size, takes the polyline crossings as guesses and refines each on the Gibbs energies.
 * Insertion reads the points from the diagram itself, so they must be stored there first, with
 * their stable flags already set. Distances are compared in window-scaled coordinates, because P
 * and T have unrelated units.
 */
#include "diagram/invariant.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kw::diagram {

namespace {

// Coordinates scaled to the window: both axes run over [0, 1].
struct Scaled {
  const Window& w;
  double x(double T) const { return (T - w.Tmin) / (w.Tmax - w.Tmin); }
  double y(double P) const { return (P - w.Pmin) / (w.Pmax - w.Pmin); }
};

// Sorted and without duplicates: {0, 2, 3} and {1, 2, 3} give {0, 1, 2, 3}. The search depends on
// both properties, for its binary search and for comparing phase sets with ==.
std::vector<std::size_t> unionOf(const UnivariantReaction& a, const UnivariantReaction& b) {
  std::vector<std::size_t> u = a.phases;
  u.insert(u.end(), b.phases.begin(), b.phases.end());
  std::sort(u.begin(), u.end());
  u.erase(std::unique(u.begin(), u.end()), u.end());
  return u;
}

bool isInvariantSet(const Diagram& d, const std::vector<std::size_t>& u) {
  IntColumns cols;
  for (std::size_t k : u) cols.push_back(d.system.columns[k]);
  // With compositions of rank 2 the union must hold exactly 4 phases: {0, 1, 2} with {0, 1, 3}
  // passes, while two reactions with 6 phases between them do not.
  return static_cast<int>(u.size()) == rank(cols) + 2;
}

// Crossings of two polylines, by straight segments in scaled coordinates.
std::vector<PT> crossings(const Curve& a, const Curve& b, const Scaled& s) {
  std::vector<PT> out;
  for (std::size_t i = 0; i + 1 < a.points.size(); ++i) {
    const CurvePoint &p1 = a.points[i], &p2 = a.points[i + 1];
    const double ax1 = s.x(p1.T), ay1 = s.y(p1.P), ax2 = s.x(p2.T), ay2 = s.y(p2.P);
    for (std::size_t j = 0; j + 1 < b.points.size(); ++j) {
      const CurvePoint &q1 = b.points[j], &q2 = b.points[j + 1];
      const double bx1 = s.x(q1.T), by1 = s.y(q1.P), bx2 = s.x(q2.T), by2 = s.y(q2.P);
      // Cheap rejection by bounding boxes before any division. Boxes that merely touch go on to
      // the full test.
      if (std::max(bx1, bx2) < std::min(ax1, ax2) || std::min(bx1, bx2) > std::max(ax1, ax2) ||
          std::max(by1, by2) < std::min(ay1, ay2) || std::min(by1, by2) > std::max(ay1, ay2))
        continue;
      const double rx = ax2 - ax1, ry = ay2 - ay1, qx = bx2 - bx1, qy = by2 - by1;
      const double den = rx * qy - ry * qx;
      // Parallel segments, including collinear ones that overlap, and segments of zero length have
      // no single crossing.
      if (den == 0) continue;
      const double t = ((bx1 - ax1) * qy - (by1 - ay1) * qx) / den;
      const double u = ((bx1 - ax1) * ry - (by1 - ay1) * rx) / den;
      // Both ends count, so a crossing exactly at a vertex may be reported by two neighbouring
      // segments; findInvariantPoints merges such repeats.
      if (t < 0 || t > 1 || u < 0 || u > 1) continue;
      // The fraction t is the same in scaled and real coordinates, so it interpolates P and T
      // directly.
      out.push_back({p1.P + t * (p2.P - p1.P), p1.T + t * (p2.T - p1.T)});
    }
  }
  return out;
}

// Newton's method on both reactions' Gibbs energies from the crossing of
// the traced curves; nothing when it does not settle close by.
std::optional<PT> newton(const UnivariantReaction& a, const UnivariantReaction& b, PhaseEnergies& e, PT x,
                         const Grid& grid) {
  // steps and settling in P scaled to narrow windows (a T-XCO2 section's
  // fractions run from 0 to 1)
  const double range = grid.window.Pmax - grid.window.Pmin;
  // The caps take over from a P range of 10000 upwards. For a range of 1, hP is 1e-6 and the
  // settling limit 1e-9.
  const double hT = 1e-3, hP = std::min(1e-2, 1e-6 * range), settled = std::min(1e-5, 1e-9 * range);
  const double cellT = (grid.window.Tmax - grid.window.Tmin) / (grid.nT - 1);
  const double cellP = (grid.window.Pmax - grid.window.Pmin) / (grid.nP - 1);
  const PT start = x;
  for (int it = 0; it < 30; ++it) {
    const double fa = reactionGibbs(a, e, x.P, x.T), fb = reactionGibbs(b, e, x.P, x.T);
    const double aT = (reactionGibbs(a, e, x.P, x.T + hT) - fa) / hT;
    const double aP = (reactionGibbs(a, e, x.P + hP, x.T) - fa) / hP;
    const double bT = (reactionGibbs(b, e, x.P, x.T + hT) - fb) / hT;
    const double bP = (reactionGibbs(b, e, x.P + hP, x.T) - fb) / hP;
    const double det = aT * bP - aP * bT;
    // Also ends the search when an energy comes back as NaN or infinite, since that carries
    // through into the determinant.
    if (!std::isfinite(det) || det == 0) return std::nullopt;
    // Cramer's rule for the step that brings both linearised energies to zero at once.
    const double dT = -(fa * bP - aP * fb) / det;
    const double dP = -(aT * fb - fa * bT) / det;
    x.T += dT;
    x.P += dP;
    // Drift is measured from the first guess, not from the last step, and is tested before
    // settling, so a root more than two grid cells away is refused even if converged.
    if (std::fabs(x.T - start.T) > 2 * cellT || std::fabs(x.P - start.P) > 2 * cellP) return std::nullopt;
    if (std::fabs(dT) < 1e-7 && std::fabs(dP) < settled) return x;
  }
  return std::nullopt;
}

bool inside(const Window& w, PT x) { return x.T >= w.Tmin && x.T <= w.Tmax && x.P >= w.Pmin && x.P <= w.Pmax; }

}  // namespace

std::vector<InvariantPoint> findInvariantPoints(const Diagram& d, PhaseEnergies& energies, const Grid& grid) {
  const Scaled s{d.window};
  std::vector<InvariantPoint> out;
  for (std::size_t ca = 0; ca < d.curves.size(); ++ca) {
    for (std::size_t cb = ca + 1; cb < d.curves.size(); ++cb) {
      const std::size_t ra = d.curves[ca].reaction, rb = d.curves[cb].reaction;
      if (ra == rb) continue;
      const std::vector<std::size_t> u = unionOf(d.reactions[ra], d.reactions[rb]);
      if (!isInvariantSet(d, u)) continue;
      for (PT guess : crossings(d.curves[ca], d.curves[cb], s)) {
        // When the refinement fails, the polyline crossing itself is kept as the position.
        const PT x = newton(d.reactions[ra], d.reactions[rb], energies, guess, grid).value_or(guess);
        if (!inside(d.window, x)) continue;
        // Several pairs of reactions can share one phase set and meet at one point, so it turns up
        // repeatedly. The first is kept; 2e-4 is a fraction of the window, 0.2 on an axis 1000
        // wide.
        const bool known = std::any_of(out.begin(), out.end(), [&](const InvariantPoint& p) {
          return p.phases == u && std::hypot(s.x(p.T) - s.x(x.T), s.y(p.P) - s.y(x.P)) < 2e-4;
        });
        if (known) continue;
        InvariantPoint p;
        p.P = x.P, p.T = x.T, p.phases = u;
        // Lists each reaction whose phases all lie in the set, not just the two that crossed.
        for (std::size_t r = 0; r < d.reactions.size(); ++r)
          if (std::all_of(d.reactions[r].phases.begin(), d.reactions[r].phases.end(),
                          [&](std::size_t k) { return std::binary_search(u.begin(), u.end(), k); }))
            p.reactions.push_back(r);
        out.push_back(std::move(p));
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const InvariantPoint& a, const InvariantPoint& b) {
    return a.T != b.T ? a.T < b.T : a.P < b.P;
  });
  return out;
}

// Each call inserts afresh without looking for earlier insertions, so run it once per set of
// points. A reaction gets at most one vertex per point, even when it has several curves.
void insertInvariantPoints(Diagram& d) {
  const Scaled s{d.window};
  for (const InvariantPoint& ip : d.invariants) {
    const double px = s.x(ip.T), py = s.y(ip.P);
    for (std::size_t r : ip.reactions) {
      // the segment of the reaction's curves nearest to the point
      Curve* best = nullptr;
      std::size_t at = 0;
      double dist = 0.05;  // scaled: a curve farther away does not pass here
      for (Curve& c : d.curves) {
        if (c.reaction != r) continue;
        for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
          const double x1 = s.x(c.points[i].T), y1 = s.y(c.points[i].P);
          const double x2 = s.x(c.points[i + 1].T), y2 = s.y(c.points[i + 1].P);
          const double len2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
          // Projects the point onto the segment, clamped to its ends; a segment of zero length is
          // measured from its first end.
          double t = len2 > 0 ? ((px - x1) * (x2 - x1) + (py - y1) * (y2 - y1)) / len2 : 0;
          t = std::clamp(t, 0.0, 1.0);
          const double dd = std::hypot(x1 + t * (x2 - x1) - px, y1 + t * (y2 - y1) - py);
          // The limit shrinks with each closer segment, and a tie keeps the earlier one. Index i +
          // 1 puts the new vertex between the segment's two ends.
          if (dd < dist) dist = dd, best = &c, at = i + 1;
        }
      }
      if (best) best->points.insert(best->points.begin() + static_cast<long>(at), {ip.P, ip.T, ip.stable, true});
    }
  }
  // A curve that is stable on both sides of a point stays stable through it.
  for (Curve& c : d.curves)
    for (std::size_t i = 1; i + 1 < c.points.size(); ++i)
      if (c.points[i].invariant && c.points[i - 1].stable && c.points[i + 1].stable) c.points[i].stable = true;
}

}  // namespace kw::diagram
