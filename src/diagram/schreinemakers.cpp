/*
 * Checks the stability marks of a diagram's curves around its stable invariant points against the
 * Gibbs energies and the geometry. For each reaction at a point, halvesAt picks one traced sample
 * on either side and ruleHolds works out the stability expected there. The halves are then pooled
 * for sectorRule, which runs only when the point has its full, regular set of reactions. Breaches
 * are collected as text and do not stop the check.
 */
#include "diagram/schreinemakers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>

namespace kw::diagram {

namespace {

// A half of a curve leaving an invariant point: a traced point on it close
// to the point, its direction in window-scaled coordinates, its stability.
struct Half {
  double P = 0, T = 0, angle = 0;
  bool stable = false;
};

// Temperature and pressure have different units and spans, so both are scaled to fractions of the
// window before distances and angles are taken.
double sx(const Window& w, double T) { return (T - w.Tmin) / (w.Tmax - w.Tmin); }
double sy(const Window& w, double P) { return (P - w.Pmin) / (w.Pmax - w.Pmin); }

std::vector<Half> halvesAt(const Diagram& d, const InvariantPoint& ip, std::size_t reaction) {
  std::vector<Half> out;
  for (const Curve& c : d.curves) {
    if (c.reaction != reaction) continue;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      const CurvePoint& p = c.points[i];
      // The comparison is exact, so a curve is recognised only when its marked point carries the
      // very coordinates of the invariant point.
      if (!p.invariant || p.P != ip.P || p.T != ip.T) continue;
      // Walks backwards and then forwards along the curve. A point at the end of a curve yields
      // one half, so callers must not assume two.
      for (int dir : {-1, 1}) {
        // the first traced point that is not on top of the invariant point
        for (long k = static_cast<long>(i) + dir; k >= 0 && k < static_cast<long>(c.points.size()); k += dir) {
          const CurvePoint& q = c.points[static_cast<std::size_t>(k)];
          const double dx = sx(d.window, q.T) - sx(d.window, ip.T), dy = sy(d.window, q.P) - sy(d.window, ip.P);
          // A direction taken from a nearly coincident point would be mostly rounding noise. The
          // limit is a thousandth of the window, such as 0.8 degrees in a window 800 degrees wide.
          if (q.invariant || std::hypot(dx, dy) < 1e-3) continue;
          out.push_back({q.P, q.T, std::atan2(dy, dx), q.stable});
          break;
        }
      }
      return out;
    }
  }
  return out;
}

bool subsetOf(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b, std::size_t extra) {
  return std::all_of(a.begin(), a.end(), [&](std::size_t k) {
    return k == extra || std::find(b.begin(), b.end(), k) != b.end();
  });
}

// Whether, at the half's point, every reaction among the phases of R and a
// missing phase k that involves k has its side without k stable; nothing
// when there is no such reaction.
std::optional<bool> ruleHolds(const Diagram& d, const InvariantPoint& ip, std::size_t r, const Half& h,
                              PhaseEnergies& e) {
  const UnivariantReaction& R = d.reactions[r];
  std::optional<bool> all;
  for (std::size_t k : ip.phases) {
    if (R.involves(k)) continue;
    for (std::size_t j : ip.reactions) {
      const UnivariantReaction& J = d.reactions[j];
      // J may use phases of R plus k and no others; a further phase would bring in a potential
      // that R does not fix.
      if (j == r || !J.involves(k) || !subsetOf(J.phases, R.phases, k)) continue;
      const double g = reactionGibbs(J, e, h.P, h.T);
      // The product is positive when the side without k has the lower energy. With k on the right,
      // coefficient 2 and g = 150 give 300; with k on the left, -1 and -150 give 150.
      const bool holds = g * static_cast<double>(J.coefficientOf(k)) > 0;
      // The first reaction found turns the empty result into a verdict, and one failure then keeps
      // it false.
      all = all.value_or(true) && holds;
    }
  }
  return all;
}

std::string where(const InvariantPoint& ip) {
  std::ostringstream s;
  s << "invariant point at " << ip.T << " C, " << ip.P << " bar";
  return s.str();
}

// The halves come by value because they are sorted here.
void sectorRule(const InvariantPoint& ip, std::vector<Half> halves, std::vector<std::string>& out) {
  std::vector<double> stable;
  for (const Half& h : halves)
    if (h.stable) stable.push_back(h.angle);
  std::sort(stable.begin(), stable.end());
  for (std::size_t i = 0; i < stable.size(); ++i) {
    // The last gap wraps round by a full turn. Angles -2.0, 0.1 and 2.2 leave gaps of 2.1, 2.1 and
    // about 2.08, all below pi; a single stable half leaves a gap of 2 pi and is reported.
    const double next = i + 1 < stable.size() ? stable[i + 1] : stable.front() + 2 * std::numbers::pi;
    if (next - stable[i] >= std::numbers::pi)
      out.push_back(where(ip) + ": a sector between stable curves is wider than 180 degrees");
  }
  // Strict alternation is tested only at points with three phases.
  if (ip.phases.size() != 3) return;
  std::sort(halves.begin(), halves.end(), [](const Half& a, const Half& b) { return a.angle < b.angle; });
  for (std::size_t i = 0; i < halves.size(); ++i)
    if (halves[i].stable == halves[(i + 1) % halves.size()].stable)
      out.push_back(where(ip) + ": stable and metastable halves do not alternate");
}

}  // namespace

std::vector<std::string> schreinemakersViolations(const Diagram& d, PhaseEnergies& energies) {
  std::vector<std::string> out;
  for (const InvariantPoint& ip : d.invariants) {
    if (!ip.stable) continue;
    std::vector<Half> all;
    bool regular = true;  // every reaction lacks one phase and has both halves
    for (std::size_t r : ip.reactions) {
      const std::vector<Half> halves = halvesAt(d, ip, r);
      const bool lacksOne = d.reactions[r].phases.size() + 1 == ip.phases.size();
      regular = regular && lacksOne && halves.size() == 2;
      for (const Half& h : halves) {
        const std::optional<bool> rule = ruleHolds(d, ip, r, h, energies);
        // An empty verdict means that no reaction could test this half, so nothing is reported.
        if (rule && *rule != h.stable)
          out.push_back(where(ip) + ": " + d.reactionTexts[r] + " is " + (h.stable ? "stable" : "metastable") +
                        " where the rule makes it " + (h.stable ? "metastable" : "stable"));
      }
      if (lacksOne && halves.size() == 2 && halves[0].stable == halves[1].stable)
        out.push_back(where(ip) + ": " + d.reactionTexts[r] + " has " + (halves[0].stable ? "two stable" : "no stable") +
                      " halves");
      all.insert(all.end(), halves.begin(), halves.end());
    }
    // A missing curve or half would leave a false gap, so the sector test needs both halves of
    // every reaction and as many reactions as phases.
    if (regular && ip.reactions.size() == ip.phases.size()) sectorRule(ip, all, out);
  }
  return out;
}

}  // namespace kw::diagram
