#include "diagram/diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
  std::string out = "the model of " + d.system.phases.at(b.phase).name + " changes ";
  switch (b.along) {
    case ModelBoundary::Along::T:
      out += "at " + fixed(b.at, 2) + " C (" + fixed(b.at + 273.15, 2) + " K), " + range(p0, p1, 1, " bar");
      break;
    case ModelBoundary::Along::P:
      out += "at " + fixed(b.at, 1) + " bar, " + range(t0, t1, 2, " C");
      break;
    case ModelBoundary::Along::Line:
      out += "between " + range(t0, t1, 2, " C") + " and " + range(p0, p1, 1, " bar");
      break;
  }
  out += ": no equilibrium of reaction";
  out += b.reactions.size() == 1 ? " " : "s ";
  for (std::size_t i = 0; i < b.reactions.size(); ++i)
    out += (i == 0 ? "" : i + 1 == b.reactions.size() ? " and " : ", ") + std::to_string(b.reactions[i] + 1);
  return out + (b.reactions.size() == 1 ? " crosses it" : " cross it");
}

double reactionGibbs(const UnivariantReaction& r, PhaseEnergies& energies, double P, double T) {
  double g = 0;
  for (std::size_t i = 0; i < r.phases.size(); ++i)
    g += static_cast<double>(r.coef[i]) * energies.gibbs(r.phases[i], P, T);
  return g;
}

namespace {

void checkWindow(const Window& w) {
  auto ok = [](double lo, double hi) { return std::isfinite(lo) && std::isfinite(hi) && lo < hi; };
  if (!ok(w.Pmin, w.Pmax) || w.Pmin <= 0) throw DiagramError("the pressure range must run from above 0 upwards");
  if (!ok(w.Tmin, w.Tmax) || w.Tmin <= -273.15) throw DiagramError("the temperature range must run upwards above -273.15 C");
}

std::string namesOf(const ChemicalSystem& s) {
  std::string out;
  for (const Phase& p : s.phases) out += (out.empty() ? "" : ", ") + p.name;
  return out;
}

// G of every phase at every node: G[phase][node].
std::vector<std::vector<double>> nodeEnergies(PhaseEnergies& e, const Grid& g) {
  std::vector<std::vector<double>> G(e.size(), std::vector<double>(static_cast<std::size_t>(g.nT) * g.nP));
  for (std::size_t k = 0; k < e.size(); ++k)
    for (int j = 0; j < g.nP; ++j)
      for (int i = 0; i < g.nT; ++i) G[k][g.node(i, j)] = e.gibbs(k, g.P(j), g.T(i));
  return G;
}

// Low-temperature side on the left: dG falls with T in the middle of the
// window (where it is defined).
void orient(UnivariantReaction& r, PhaseEnergies& e, const Window& w) {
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
          for (std::size_t k = i; k < j; ++k) c.points.push_back({line[k].P, line[k].T, false, false});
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
    std::vector<double> left(n, 0.0);
    for (std::size_t i = 0; i < r.phases.size(); ++i)
      if (r.coef[i] < 0) left[r.phases[i]] = static_cast<double>(-r.coef[i]);
    for (CurvePoint& p : c.points) {
      const std::vector<double> G = allEnergies(e, p.P, p.T);
      if (!allFinite(G)) continue;
      const double ex = lp.excess(left, G);
      const double dG = reactionGibbs(r, e, p.P, p.T);  // right minus left
      p.stable = std::min(ex, ex + dG) <= tol;
    }
  }
}

void classifyInvariants(Diagram& d, PhaseEnergies& e, GibbsMinimizer& lp, double tol) {
  for (InvariantPoint& ip : d.invariants) {
    std::vector<double> amounts(d.system.phases.size(), 0.0);
    for (std::size_t k : ip.phases) amounts[k] = 1.0;
    const std::vector<double> G = allEnergies(e, ip.P, ip.T);
    ip.stable = allFinite(G) && lp.excess(amounts, G) <= tol;
  }
}

// The stable assemblages at a point: the largest sets of phases that
// coexist at the lowest Gibbs energy of their summed composition (the faces
// of the lower hull of G over the compositions). A set is tried only when
// every set it holds one phase less is stable.
std::vector<std::vector<std::size_t>> stableAssemblages(GibbsMinimizer& lp, const std::vector<double>& G, int rank,
                                                        double tol) {
  const std::size_t n = G.size();
  auto stable = [&](const std::vector<std::size_t>& set) {
    std::vector<double> amounts(n, 0.0);
    for (std::size_t k : set) amounts[k] = 1.0;
    return lp.excess(amounts, G) <= tol;
  };
  std::vector<std::vector<std::size_t>> level, all;
  for (std::size_t k = 0; k < n; ++k)
    if (stable({k})) level.push_back({k});
  for (int size = 1; !level.empty(); ++size) {
    all.insert(all.end(), level.begin(), level.end());
    if (size >= rank) break;
    std::vector<std::vector<std::size_t>> next;
    for (const auto& s : level)
      for (std::size_t k = s.back() + 1; k < n; ++k) {
        std::vector<std::size_t> t = s;
        t.push_back(k);
        bool subsets = true;
        for (std::size_t drop = 0; drop + 1 < t.size() && subsets; ++drop) {
          std::vector<std::size_t> sub = t;
          sub.erase(sub.begin() + static_cast<long>(drop));
          subsets = std::find(level.begin(), level.end(), sub) != level.end();
        }
        if (subsets && stable(t)) next.push_back(std::move(t));
      }
    level = std::move(next);
  }
  // keep the largest: those inside no other
  std::vector<std::vector<std::size_t>> out;
  for (const auto& s : all) {
    const bool inside = std::any_of(all.begin(), all.end(), [&](const auto& t) {
      return t.size() > s.size() && std::includes(t.begin(), t.end(), s.begin(), s.end());
    });
    if (!inside) out.push_back(s);
  }
  return out;
}

void findFields(Diagram& d, const Grid& grid, const std::vector<std::vector<double>>& G, GibbsMinimizer& lp,
                const BuildOptions& o) {
  const int n = std::max(2, o.fieldSamples);
  std::vector<int> is(n), js(n);
  for (int a = 0; a < n; ++a) {
    is[a] = static_cast<int>(std::lround((a + 0.5) * (grid.nT - 1) / n));
    js[a] = static_cast<int>(std::lround((a + 0.5) * (grid.nP - 1) / n));
  }
  std::vector<std::vector<std::vector<std::size_t>>> sets(static_cast<std::size_t>(n) * n);
  std::vector<bool> valid(sets.size(), false);
  for (int b = 0; b < n; ++b)
    for (int a = 0; a < n; ++a) {
      std::vector<double> g(G.size());
      for (std::size_t k = 0; k < G.size(); ++k) g[k] = G[k][grid.node(is[a], js[b])];
      if (!allFinite(g)) continue;
      sets[b * n + a] = stableAssemblages(lp, g, d.system.rank, o.stableTolerance);
      valid[b * n + a] = true;
    }
  std::vector<int> region(sets.size(), -1);
  for (std::size_t start = 0; start < sets.size(); ++start) {
    if (!valid[start] || region[start] >= 0) continue;
    const int id = static_cast<int>(start);
    std::vector<std::size_t> stack{start}, members;
    region[start] = id;
    while (!stack.empty()) {
      const std::size_t c = stack.back();
      stack.pop_back();
      members.push_back(c);
      const int a = static_cast<int>(c % n), b = static_cast<int>(c / n);
      const int nb[4][2] = {{a - 1, b}, {a + 1, b}, {a, b - 1}, {a, b + 1}};
      for (const auto& q : nb) {
        if (q[0] < 0 || q[0] >= n || q[1] < 0 || q[1] >= n) continue;
        const std::size_t m = static_cast<std::size_t>(q[1] * n + q[0]);
        if (valid[m] && region[m] < 0 && sets[m] == sets[start]) region[m] = id, stack.push_back(m);
      }
    }
    if (members.size() < 3) continue;
    double ca = 0, cb = 0;
    for (std::size_t m : members) ca += static_cast<double>(m % n), cb += static_cast<double>(m / n);
    ca /= static_cast<double>(members.size()), cb /= static_cast<double>(members.size());
    std::size_t best = members.front();
    double bestD = 1e300;
    for (std::size_t m : members) {
      const double dd = std::hypot(static_cast<double>(m % n) - ca, static_cast<double>(m / n) - cb);
      if (dd < bestD) bestD = dd, best = m;
    }
    d.fields.push_back({grid.P(js[best / n]), grid.T(is[best % n]), sets[start]});
  }
}

}  // namespace

Diagram build(ChemicalSystem system, PhaseEnergies& energies, const Window& window, const BuildOptions& options) {
  checkWindow(window);
  if (energies.size() != system.phases.size()) throw DiagramError("one energy model per phase is needed");
  if (options.nT < 3 || options.nP < 3) throw DiagramError("the grid needs at least 3 nodes along each axis");
  Diagram d;
  d.window = window;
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
  traceCurves(d, energies, grid, G, options.tolerance);
  GibbsMinimizer lp(d.system);
  classifyCurves(d, energies, lp, options.stableTolerance);
  d.invariants = findInvariantPoints(d, energies, grid);
  classifyInvariants(d, energies, lp, options.stableTolerance);
  insertInvariantPoints(d);
  findFields(d, grid, G, lp, options);
  return d;
}

}  // namespace kw::diagram
