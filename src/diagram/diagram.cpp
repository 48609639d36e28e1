#include "diagram/diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "diagram/fields.h"
#include "teqsearch/root.h"
#include "diagram/invariant.h"
#include "diagram/stability.h"

namespace kw::diagram {

namespace {

std::string fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

}  // namespace

std::string boundaryText(const Diagram& d, const ModelBoundary& b) {
  double t0 = 1e300, t1 = -1e300, p0 = 1e300, p1 = -1e300;
  for (const auto& piece : b.pieces)
    for (const PT& p : piece) t0 = std::min(t0, p.T), t1 = std::max(t1, p.T), p0 = std::min(p0, p.P), p1 = std::max(p1, p.P);
  auto range = [](double lo, double hi, int digits, const char* unit) {
    return fixed(lo, digits) + (hi - lo > 0.5 * std::pow(10.0, -digits) ? " to " + fixed(hi, digits) : "") + unit;
  };
  // the second axis: pressure, or the CO2 fraction of a section
  auto second = [&](double lo, double hi) {
    return d.isobar ? "XCO2 " + range(lo, hi, 4, "") : range(lo, hi, 1, " bar");
  };
  std::string out = "the model of " + d.system.phases.at(b.phase).name + " changes ";
  switch (b.along) {
    case ModelBoundary::Along::T:
      out += "at " + fixed(b.at, 2) + " C (" + fixed(b.at + 273.15, 2) + " K), " + second(p0, p1);
      break;
    case ModelBoundary::Along::P:
      out += "at " + second(b.at, b.at) + ", " + range(t0, t1, 2, " C");
      break;
    case ModelBoundary::Along::Line:
      out += "between " + range(t0, t1, 2, " C") + " and " + second(p0, p1);
      break;
  }
  out += ": no equilibrium of reaction";
  out += b.reactions.size() == 1 ? " " : "s ";
  for (std::size_t i = 0; i < b.reactions.size(); ++i)
    out += (i == 0 ? "" : i + 1 == b.reactions.size() ? " and " : ", ") + std::to_string(b.reactions[i] + 1);
  return out + (b.reactions.size() == 1 ? " crosses it" : " cross it");
}

// Left-hand phases have negative coefficients, so the sum is right side minus left side. A NaN
// from one phase makes the whole sum NaN.
double reactionGibbs(const UnivariantReaction& r, PhaseEnergies& energies, double P, double T) {
  double g = 0;
  for (std::size_t i = 0; i < r.phases.size(); ++i)
    g += static_cast<double>(r.coef[i]) * energies.gibbs(r.phases[i], P, T);
  return g;
}

namespace {

void checkWindow(const Window& w, bool section) {
  auto ok = [](double lo, double hi) { return std::isfinite(lo) && std::isfinite(hi) && lo < hi; };
  if (section) {
    if (!ok(w.Pmin, w.Pmax) || w.Pmin < 0 || w.Pmax > 1) throw DiagramError("the XCO2 range must run upwards within 0 to 1");
  } else if (!ok(w.Pmin, w.Pmax) || w.Pmin <= 0) {
    throw DiagramError("the pressure range must run from above 0 upwards");
  }
  if (!ok(w.Tmin, w.Tmax) || w.Tmin <= -273.15) throw DiagramError("the temperature range must run upwards above -273.15 C");
}

std::string namesOf(const ChemicalSystem& s) {
  std::string out;
  for (const Phase& p : s.phases) out += (out.empty() ? "" : ", ") + p.name;
  return out;
}

// G of every phase at every node: G[phase][node].
std::vector<std::vector<double>> nodeEnergies(PhaseEnergies& e, const Grid& g) {
  // Stored by phase, then node, so that a reaction can be summed over the grid without calling the
  // energy models again.
  std::vector<std::vector<double>> G(e.size(), std::vector<double>(static_cast<std::size_t>(g.nT) * g.nP));
  for (std::size_t k = 0; k < e.size(); ++k)
    for (int j = 0; j < g.nP; ++j)
      for (int i = 0; i < g.nT; ++i) G[k][g.node(i, j)] = e.gibbs(k, g.P(j), g.T(i));
  return G;
}

// Low-temperature side on the left: dG falls with T in the middle of the
// window (where it is defined).
void orient(UnivariantReaction& r, PhaseEnergies& e, const Window& w) {
  // The slope of dG with T is minus the entropy change. A rising dG therefore means that the left
  // side has the larger entropy, and the reaction is turned round. With no value at the centre it
  // keeps the direction it came with.
  const double P = (w.Pmin + w.Pmax) / 2, T = (w.Tmin + w.Tmax) / 2, h = 1.0;
  const double slope = reactionGibbs(r, e, P, T + h) - reactionGibbs(r, e, P, T - h);
  if (std::isfinite(slope) && slope > 0) reverse(r);
}

// The phase whose energy jumps at a sign change without a zero (the
// largest step of coefficient x G across the point).
std::size_t jumpingPhase(const UnivariantReaction& r, PhaseEnergies& e, const Crossing& x) {
  const double dT = x.alongT ? 1e-6 : 0, dP = x.alongT ? 0 : 1e-5;
  std::size_t best = r.phases.front();
  double step = -1;
  for (std::size_t i = 0; i < r.phases.size(); ++i) {
    const double s = std::fabs(static_cast<double>(r.coef[i]) *
                               (e.gibbs(r.phases[i], x.P + dP, x.T + dT) - e.gibbs(r.phases[i], x.P - dP, x.T - dT)));
    if (s > step) step = s, best = r.phases[i];
  }
  return best;
}

// A piece of a boundary into the boundary of its phase along the same
// constant T or P (a new one when there is none).
void addBoundaryPiece(Diagram& d, std::size_t reaction, std::size_t phase, std::vector<PT> piece, bool alongT) {
  auto span = [&](auto get) {
    auto [lo, hi] = std::minmax_element(piece.begin(), piece.end(), [&](const PT& a, const PT& b) { return get(a) < get(b); });
    return std::pair{get(*lo), get(*hi)};
  };
  const auto [t0, t1] = span([](const PT& p) { return p.T; });
  const auto [p0, p1] = span([](const PT& p) { return p.P; });
  ModelBoundary::Along along = ModelBoundary::Along::Line;
  double at = 0;
  // one point: the boundary crosses the grid line it lies on
  if (piece.size() == 1) {
    along = alongT ? ModelBoundary::Along::T : ModelBoundary::Along::P, at = alongT ? t0 : p0;
  } else if (t1 - t0 <= 1e-3) {
    along = ModelBoundary::Along::T, at = (t0 + t1) / 2;
  } else if (p1 - p0 <= 1e-2) {
    along = ModelBoundary::Along::P, at = (p0 + p1) / 2;
  }
  for (ModelBoundary& b : d.boundaries) {
    const double near = along == ModelBoundary::Along::T ? 1e-3 : 1e-2;
    if (b.phase != phase || b.along != along || along == ModelBoundary::Along::Line || std::fabs(b.at - at) > near)
      continue;
    if (std::find(b.reactions.begin(), b.reactions.end(), reaction) == b.reactions.end()) b.reactions.push_back(reaction);
    std::sort(b.reactions.begin(), b.reactions.end());
    b.pieces.push_back(std::move(piece));
    return;
  }
  d.boundaries.push_back({phase, {reaction}, {std::move(piece)}, along, at});
}

// Where the curve through the zero z meets the boundary at the jump j: the
// zero on the boundary's line (T or P of j, a hair on z's side) between z
// and j, put at the curve's end (before its run when it has no point yet).
void extendToJump(Curve& c, const Field2& f, const Crossing& z, const Crossing& j, const ContourTolerance& tol) {
  const bool vertical = j.alongT;  // the jump lies on a line of constant P: the boundary runs across it in P
  const double hair = vertical ? (z.T < j.T ? -1e-7 : 1e-7) * std::max(1.0, std::fabs(j.T))
                               : (z.P < j.P ? -1e-7 : 1e-7) * std::max(1.0, std::fabs(j.P));
  const double fixed = vertical ? j.T + hair : j.P + hair;
  auto g = [&](double v) { return vertical ? f(v, fixed) : f(fixed, v); };
  const double lo = vertical ? z.P : z.T, hi = vertical ? j.P : j.T;
  const Root r = findRoot(g, lo, hi, 1e-9 * std::max(1.0, std::fabs(hi)));
  if (r.status != RootStatus::Found || !(std::fabs(r.fx) <= tol.zero)) return;
  c.points.push_back(vertical ? CurvePoint{r.x, fixed, false, false} : CurvePoint{fixed, r.x, false, false});
}

// The curves: the runs of zeros of each reaction's energy; the runs of
// jumps go to the model boundaries.
void traceCurves(Diagram& d, PhaseEnergies& e, const Grid& grid, const std::vector<std::vector<double>>& G,
                 const ContourTolerance& tol) {
  std::vector<double> nodes(G.empty() ? 0 : G.front().size());
  for (std::size_t ri = 0; ri < d.reactions.size(); ++ri) {
    const UnivariantReaction& r = d.reactions[ri];
    std::fill(nodes.begin(), nodes.end(), 0.0);
    for (std::size_t i = 0; i < r.phases.size(); ++i)
      for (std::size_t n = 0; n < nodes.size(); ++n) nodes[n] += static_cast<double>(r.coef[i]) * G[r.phases[i]][n];
    const Field2 f = [&](double P, double T) { return reactionGibbs(r, e, P, T); };
    for (const std::vector<Crossing>& line : traceZero(f, grid, nodes, tol)) {
      for (std::size_t i = 0; i < line.size();) {
        std::size_t j = i;
        while (j < line.size() && line[j].zero == line[i].zero) ++j;
        if (line[i].zero && j - i >= 2) {
          Curve c;
          c.reaction = ri;
          // a run that meets a jump goes on to the boundary
          if (i > 0) extendToJump(c, f, line[i], line[i - 1], tol);
          for (std::size_t k = i; k < j; ++k) c.points.push_back({line[k].P, line[k].T, false, false});
          if (j < line.size()) extendToJump(c, f, line[j - 1], line[j], tol);
          d.curves.push_back(std::move(c));
        } else if (!line[i].zero) {
          std::vector<PT> piece;
          for (std::size_t k = i; k < j; ++k) piece.push_back({line[k].P, line[k].T});
          addBoundaryPiece(d, ri, jumpingPhase(r, e, line[i]), std::move(piece), line[i].alongT);
        }
        i = j;
      }
    }
  }
}

// The curves that end on a boundary (extended to it) mark where on its line
// the jump begins and ends: their end points join its nearest piece.
void boundaryEnds(Diagram& d) {
  const Window& w = d.window;
  for (ModelBoundary& b : d.boundaries) {
    if (b.along == ModelBoundary::Along::Line) continue;
    const bool alongT = b.along == ModelBoundary::Along::T;
    for (const Curve& c : d.curves) {
      if (std::find(b.reactions.begin(), b.reactions.end(), c.reaction) == b.reactions.end()) continue;
      for (const CurvePoint* end : {&c.points.front(), &c.points.back()}) {
        const double off = alongT ? std::fabs(end->T - b.at) / (w.Tmax - w.Tmin) : std::fabs(end->P - b.at) / (w.Pmax - w.Pmin);
        if (off > 1e-6) continue;
        std::vector<PT>* nearest = nullptr;
        double best = 0.05;  // of the window
        for (auto& piece : b.pieces)
          for (const PT& p : piece) {
            const double dd = std::hypot((p.T - end->T) / (w.Tmax - w.Tmin), (p.P - end->P) / (w.Pmax - w.Pmin));
            if (dd < best) best = dd, nearest = &piece;
          }
        if (!nearest) continue;
        nearest->push_back({end->P, end->T});
        std::sort(nearest->begin(), nearest->end(),
                  [&](const PT& x, const PT& y) { return alongT ? x.P < y.P : x.T < y.T; });
      }
    }
  }
}

std::vector<double> allEnergies(PhaseEnergies& e, double P, double T) {
  std::vector<double> g(e.size());
  for (std::size_t k = 0; k < g.size(); ++k) g[k] = e.gibbs(k, P, T);
  return g;
}

bool allFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// The curve is stable where one side of its reaction has the lowest Gibbs
// energy of its bulk composition among all phases.
void classifyCurves(Diagram& d, PhaseEnergies& e, GibbsMinimizer& lp, double tol) {
  const std::size_t n = d.system.phases.size();
  for (Curve& c : d.curves) {
    const UnivariantReaction& r = d.reactions[c.reaction];
    // Amounts of the left side, counted positive: coefficients -1, -2, 1 put 1 and 2 on the first
    // two phases and nothing on the third.
    std::vector<double> left(n, 0.0);
    for (std::size_t i = 0; i < r.phases.size(); ++i)
      if (r.coef[i] < 0) left[r.phases[i]] = static_cast<double>(-r.coef[i]);
    for (CurvePoint& p : c.points) {
      const std::vector<double> G = allEnergies(e, p.P, p.T);
      // When any phase lacks a value here, no minimum can be found and the point keeps stable =
      // false.
      if (!allFinite(G)) continue;
      // Both sides have the same composition, so the excess of the right side is that of the left
      // plus dG. Since a traced point is only near equilibrium, dG is not quite zero and the
      // better side decides: 0.5 and dG = -0.495 leave 0.005, within a tolerance of 0.01.
      const double ex = lp.excess(left, G);
      const double dG = reactionGibbs(r, e, p.P, p.T);  // right minus left
      p.stable = std::min(ex, ex + dG) <= tol;
    }
  }
}

void classifyInvariants(Diagram& d, PhaseEnergies& e, GibbsMinimizer& lp, double tol) {
  for (InvariantPoint& ip : d.invariants) {
    std::vector<double> amounts(d.system.phases.size(), 0.0);
    // One unit of each phase stands for the assemblage; if this mixture is at the minimum, the
    // phases can coexist.
    for (std::size_t k : ip.phases) amounts[k] = 1.0;
    const std::vector<double> G = allEnergies(e, ip.P, ip.T);
    // The finite check comes first, so the minimizer is not run on missing energies.
    ip.stable = allFinite(G) && lp.excess(amounts, G) <= tol;
  }
}

// Fields thinner than the raster's pixels: beside every stable point of a
// curve, on both sides, the assemblages there; a set no field has yet is a
// field of its own, labelled there.
void addThinFields(Diagram& d, PhaseEnergies& e, double tol, int n) {
  const LowerHull hull(d.system, tol);
  const Window& w = d.window;
  const double sx = w.Tmax - w.Tmin, sy = w.Pmax - w.Pmin;
  std::vector<int> faces;
  for (const Curve& c : d.curves)
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      const CurvePoint& p = c.points[i];
      if (!p.stable || p.invariant || c.points.size() < 2) continue;
      const CurvePoint& a = c.points[i == 0 ? 0 : i - 1];
      const CurvePoint& b = c.points[std::min(i + 1, c.points.size() - 1)];
      const double tx = (b.T - a.T) / sx, ty = (b.P - a.P) / sy, len = std::hypot(tx, ty);
      if (!(len > 0)) continue;
      for (double offset : {0.3, -0.3, 0.03, -0.03}) {
        const double T = p.T - ty / len * offset / n * sx, P = p.P + tx / len * offset / n * sy;
        if (T < w.Tmin || T > w.Tmax || P < w.Pmin || P > w.Pmax) continue;
        const std::vector<double> G = allEnergies(e, P, T);
        if (!allFinite(G)) continue;
        auto sets = hull.assemblages(G, faces);
        if (std::any_of(sets.begin(), sets.end(), [&](const auto& s) { return static_cast<int>(s.size()) > d.system.rank; }) ||
            std::any_of(d.fields.begin(), d.fields.end(), [&](const Field& f) { return f.assemblages == sets; }))
          continue;
        d.fields.push_back({P, T, std::move(sets), {{{P, T}, 0.0}}});
      }
    }
}

}  // namespace

Diagram build(ChemicalSystem system, PhaseEnergies& energies, const Window& window, const BuildOptions& options) {
  checkWindow(window, options.isobar.has_value());
  if (energies.size() != system.phases.size()) throw DiagramError("one energy model per phase is needed");
  if (options.nT < 3 || options.nP < 3) throw DiagramError("the grid needs at least 3 nodes along each axis");
  Diagram d;
  d.window = window;
  d.isobar = options.isobar;
  ContourTolerance tolerance = options.tolerance;
  if (options.isobar) tolerance.P = std::min(tolerance.P, 1e-7);
  try {
    d.reactions = enumerateReactions(system);
  } catch (const std::invalid_argument& e) {
    throw DiagramError(e.what());
  }
  if (d.reactions.empty())
    throw DiagramError("no reaction among " + namesOf(system) + ": their compositions are independent");
  for (UnivariantReaction& r : d.reactions) {
    orient(r, energies, window);
    d.reactionTexts.push_back(reactionText(r, system));
  }
  d.system = std::move(system);
  const Grid grid{window, options.nT, options.nP};
  const std::vector<std::vector<double>> G = nodeEnergies(energies, grid);
  traceCurves(d, energies, grid, G, tolerance);
  boundaryEnds(d);
  GibbsMinimizer lp(d.system);
  classifyCurves(d, energies, lp, options.stableTolerance);
  d.invariants = findInvariantPoints(d, energies, grid);
  classifyInvariants(d, energies, lp, options.stableTolerance);
  insertInvariantPoints(d);
  d.fields = fieldRegions(d.system, grid, G, energies, options.stableTolerance, options.fieldSamples);
  addThinFields(d, energies, options.stableTolerance, options.fieldSamples);
  return d;
}

}  // namespace kw::diagram
