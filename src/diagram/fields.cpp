/*
 * Turns the Gibbs energies of the phases into the fields of the diagram and the places for their
 * labels. LowerHull finds once, from the compositions alone, which sets of phases can span a face,
 * and then tests those sets against the energies of a point. fieldRegions samples the window at
 * pixel centres, gets the energies there through Energies, asks the hull for the assemblages, and
 * gathers equal pixels by flood fill. A distance map then ranks the pixels of each field for its
 * label spots. The faces found at one pixel are carried to the next, so that pixels within a field
 * skip the full search.
 */
#include "diagram/fields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace kw::diagram {

namespace {

// Elements whose counts are independent over the phases: `rank` of them
// fix each composition in the phases' span.
std::vector<std::size_t> independentElements(const ChemicalSystem& s) {
  // Gaussian elimination, one row per element with its counts over the phases: an element is
  // chosen only when something is left of its row after the chosen rows are taken out. With counts
  // (1, 2) and (2, 4) over two phases, the second row less twice the first is zero, so that
  // element is passed over.
  std::vector<std::vector<double>> basis;
  std::vector<std::size_t> chosen;
  for (std::size_t e = 0; e < s.elements.size() && static_cast<int>(chosen.size()) < s.rank; ++e) {
    std::vector<double> row(s.phases.size());
    for (std::size_t k = 0; k < row.size(); ++k) row[k] = s.counts[k][e];
    for (const std::vector<double>& b : basis) {
      // The pivot is the largest entry of b, which cannot be zero because only rows with a norm
      // above 1e-9 enter the basis. Later basis rows are already zero in this column, so
      // subtracting them does not bring it back.
      const std::size_t lead = static_cast<std::size_t>(
          std::max_element(b.begin(), b.end(), [](double x, double y) { return std::fabs(x) < std::fabs(y); }) - b.begin());
      const double f = row[lead] / b[lead];
      for (std::size_t k = 0; k < row.size(); ++k) row[k] -= f * b[k];
    }
    double norm = 0;
    for (double x : row) norm = std::max(norm, std::fabs(x));
    if (norm <= 1e-9) continue;
    basis.push_back(row);
    chosen.push_back(e);
  }
  return chosen;
}

// The inverse of the r x r matrix a (row-major), by Gauss-Jordan with
// partial pivoting; false when it is singular.
bool invert(std::vector<double> a, std::size_t r, std::vector<double>& inv) {
  // The elimination destroys a, hence the copy; the same row operations turn the identity into the
  // inverse. When the result is false, inv holds a half-finished matrix.
  inv.assign(r * r, 0.0);
  for (std::size_t i = 0; i < r; ++i) inv[i * r + i] = 1;
  for (std::size_t c = 0; c < r; ++c) {
    std::size_t p = c;
    for (std::size_t i = c + 1; i < r; ++i)
      if (std::fabs(a[i * r + c]) > std::fabs(a[p * r + c])) p = i;
    // No pivot is left when the compositions depend on each other: rows (1, 1) and (2, 2) leave
    // (0, 0) after the first column.
    if (std::fabs(a[p * r + c]) < 1e-9) return false;
    for (std::size_t k = 0; k < r; ++k) std::swap(a[p * r + k], a[c * r + k]), std::swap(inv[p * r + k], inv[c * r + k]);
    const double d = a[c * r + c];
    for (std::size_t k = 0; k < r; ++k) a[c * r + k] /= d, inv[c * r + k] /= d;
    for (std::size_t i = 0; i < r; ++i) {
      if (i == c || a[i * r + c] == 0) continue;
      const double f = a[i * r + c];
      for (std::size_t k = 0; k < r; ++k) a[i * r + k] -= f * a[c * r + k], inv[i * r + k] -= f * inv[c * r + k];
    }
  }
  return true;
}

}  // namespace

// Tries every choice of r phases out of n_ and keeps those with an invertible composition matrix.
// The inverses depend on no energy, so they serve for every later point. The number of choices
// grows as the binomial coefficient: 10 phases of rank 3 give 120.
LowerHull::LowerHull(const ChemicalSystem& s, double tolerance)
    : n_(s.phases.size()), rank_(s.rank), tolerance_(tolerance) {
  const std::vector<std::size_t> elements = independentElements(s);
  const std::size_t r = elements.size();
  for (std::size_t k = 0; k < n_; ++k) {
    std::vector<double> c;
    for (std::size_t e : elements) c.push_back(s.counts[k][e]);
    reduced_.push_back(std::move(c));
  }
  if (r == 0 || r > n_) return;
  std::vector<std::size_t> pick(r);
  for (std::size_t i = 0; i < r; ++i) pick[i] = i;
  for (;;) {
    std::vector<double> a(r * r);
    // Rows are phases and columns elements, so a times the chemical potentials gives the phases'
    // G, and the inverse takes G back to the potentials.
    for (std::size_t i = 0; i < r; ++i)
      for (std::size_t j = 0; j < r; ++j) a[i * r + j] = reduced_[pick[i]][j];
    Simplex sx;
    if (invert(a, r, sx.inverse)) {
      sx.phases = pick;
      simplices_.push_back(std::move(sx));
    }
    // Next choice in lexicographic order: find the last place that can still grow, raise it and
    // restart the places after it. With n_ = 4 and r = 2, {0, 3} has its second place at the limit
    // 3, so the first goes to 1 and the next choice is {1, 2}. At {2, 3} no place can grow and the
    // loop ends.
    std::size_t i = r;
    while (i > 0 && pick[i - 1] == n_ - r + (i - 1)) --i;
    if (i == 0) break;
    ++pick[i - 1];
    for (std::size_t j = i; j < r; ++j) pick[j] = pick[j - 1] + 1;
  }
}

// Solves for the plane through the simplex's phases and measures the height d of each phase above
// it. The rank must not exceed 16, the size of mu, and G must be finite. After false, face holds
// only the phases met so far.
bool LowerHull::holds(int simplex, const std::vector<double>& G, std::vector<std::size_t>* face) const {
  const Simplex& sx = simplices_[static_cast<std::size_t>(simplex)];
  const std::size_t r = sx.phases.size();
  double mu[16];
  for (std::size_t j = 0; j < r; ++j) {
    double m = 0;
    for (std::size_t i = 0; i < r; ++i) m += sx.inverse[j * r + i] * G[sx.phases[i]];
    mu[j] = m;
  }
  if (face) face->clear();
  for (std::size_t k = 0; k < n_; ++k) {
    double d = G[k];
    for (std::size_t j = 0; j < r; ++j) d -= reduced_[k][j] * mu[j];
    // For phases (1, 0) and (0, 1) with G of -10 and -20, a phase (1, 1) lies on the plane at -30.
    // With a tolerance of 1, G = -35 gives d = -5 and the simplex fails; G = -30.5 gives d = -0.5
    // and the phase joins the face. Phases are added in rising order, which the sorting and
    // std::includes in assemblages rely on.
    if (d < -tolerance_) return false;
    if (face && d <= tolerance_) face->push_back(k);
  }
  return true;
}

std::vector<std::vector<std::size_t>> LowerHull::assemblages(const std::vector<double>& G, std::vector<int>& faces) const {
  bool same = !faces.empty();
  for (int f : faces) same = same && holds(f, G, nullptr);
  if (!same) {
    faces.clear();
    for (int f = 0; f < static_cast<int>(simplices_.size()); ++f)
      if (holds(f, G, nullptr)) faces.push_back(f);
  }
  std::vector<std::vector<std::size_t>> sets;
  std::vector<std::size_t> face;
  for (int f : faces) {
    holds(f, G, &face);
    sets.push_back(face);
  }
  std::sort(sets.begin(), sets.end());
  // Several simplices can share one face: three phases on one line at rank 2 give the same set
  // from each of their pairs.
  sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
  std::vector<std::vector<std::size_t>> out;
  for (const auto& a : sets) {
    // The tolerance can let one simplex gather {0, 1} and another {0, 1, 2}; only the larger set
    // is kept.
    const bool inside = std::any_of(sets.begin(), sets.end(), [&](const auto& b) {
      return b.size() > a.size() && std::includes(b.begin(), b.end(), a.begin(), a.end());
    });
    if (!inside) out.push_back(a);
  }
  return out;
}

// The result refers to last.sets, so it changes with the next call that finds a different hull.
// Start a series with an empty Last, which forces the full search.
const std::vector<std::vector<std::size_t>>& LowerHull::assemblages(const std::vector<double>& G, Last& last) const {
  bool same = !last.faces.empty();
  for (int f : last.faces) same = same && holds(f, G, nullptr);
  if (!same) last.sets = assemblages(G, last.faces);
  return last.sets;
}

namespace {

// G of every phase at (P, T): bilinear between the grid's nodes, or from
// the models themselves in the cells where G bends too much for that (more
// than 5 cal and 1 % of |dG/dT| x 1 K off a straight line over a cell: a
// field boundary moves by a fraction of a pixel for less) or a node has no
// value.
class Energies {
 public:
  Energies(const Grid& g, const std::vector<std::vector<double>>& G, PhaseEnergies& e) : g_(g), G_(G), e_(e) {
    exact_.assign(static_cast<std::size_t>(g.nT) * g.nP, false);
    // how far G bends off a straight line over a cell, against what moves a
    // field boundary by a tenth of a kelvin in a reaction whose entropy is a
    // tenth of the phase's (|dG/dT| at the node)
    auto bends = [&](std::size_t k, int i, int j) {
      // Nodes on the border use the second difference of their inner neighbour, so the grid needs
      // at least three nodes each way.
      const int ic = std::clamp(i, 1, g.nT - 2), jc = std::clamp(j, 1, g.nP - 2);
      const std::vector<double>& n = G[k];
      const double alongT = n[g.node(ic + 1, j)] - 2 * n[g.node(ic, j)] + n[g.node(ic - 1, j)];
      const double alongP = n[g.node(i, jc + 1)] - 2 * n[g.node(i, jc)] + n[g.node(i, jc - 1)];
      const double slope = (n[g.node(ic + 1, j)] - n[g.node(ic - 1, j)]) / (g.T(ic + 1) - g.T(ic - 1));
      if (!(std::isfinite(alongT) && std::isfinite(alongP) && std::isfinite(slope))) return true;
      // A parabola strays from its chord by an eighth of its second difference. A difference of 48
      // cal gives 6, above the floor of 5, so the cell is exact; with a slope of 700 cal/K the
      // limit is 7 and it is interpolated.
      return std::max(std::fabs(alongT), std::fabs(alongP)) / 8 > std::max(5.0, 0.01 * std::fabs(slope));
    };
    for (int j = 0; j + 1 < g.nP; ++j)
      for (int i = 0; i + 1 < g.nT; ++i) {
        bool exact = false;
        for (std::size_t k = 0; k < G.size() && !exact; ++k)
          for (int c = 0; c < 4 && !exact; ++c) exact = bends(k, i + c % 2, j + c / 2);
        // One phase that bends at one corner makes the cell exact for all phases.
        exact_[g.node(i, j)] = exact;
      }
  }

  // False as soon as one phase has no finite value; out, which must already have a place per
  // phase, is then only partly filled.
  bool at(double P, double T, std::vector<double>& out) {
    const double fi = (T - g_.window.Tmin) / (g_.window.Tmax - g_.window.Tmin) * (g_.nT - 1);
    const double fj = (P - g_.window.Pmin) / (g_.window.Pmax - g_.window.Pmin) * (g_.nP - 1);
    // The clamp keeps the upper edges in the last cell: with 5 nodes, T = Tmax gives fi = 4, i = 3
    // and u = 1.
    const int i = std::clamp(static_cast<int>(fi), 0, g_.nT - 2), j = std::clamp(static_cast<int>(fj), 0, g_.nP - 2);
    const double u = fi - i, v = fj - j;
    const bool exact = exact_[g_.node(i, j)];
    for (std::size_t k = 0; k < G_.size(); ++k) {
      const std::vector<double>& n = G_[k];
      const double x = exact ? e_.gibbs(k, P, T)
                             : (1 - u) * (1 - v) * n[g_.node(i, j)] + u * (1 - v) * n[g_.node(i + 1, j)] +
                                   u * v * n[g_.node(i + 1, j + 1)] + (1 - u) * v * n[g_.node(i, j + 1)];
      if (!std::isfinite(x)) return false;
      out[k] = x;
    }
    return true;
  }

 private:
  const Grid& g_;
  const std::vector<std::vector<double>>& G_;
  PhaseEnergies& e_;
  std::vector<bool> exact_;  // by the cell's lower left node
};

}  // namespace

std::vector<Field> fieldRegions(const ChemicalSystem& system, const Grid& grid,
                                const std::vector<std::vector<double>>& G, PhaseEnergies& energies, double tolerance,
                                int n) {
  n = std::max(n, 2);
  Energies at(grid, G, energies);
  const LowerHull hull(system, tolerance);
  const Window& w = grid.window;
  // Pixel centres, never the window's edges: with n = 100 over 300 to 900 degrees, the first is
  // 303 and the last 897.
  auto T = [&](int a) { return w.Tmin + (a + 0.5) / n * (w.Tmax - w.Tmin); };
  auto P = [&](int b) { return w.Pmin + (b + 0.5) / n * (w.Pmax - w.Pmin); };
  const std::size_t N = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  // each pixel's assemblages by number (-1 where a model has no value)
  std::map<std::vector<std::vector<std::size_t>>, int> numbers;
  // Points at the keys of numbers; a std::map does not move its keys as it grows.
  std::vector<const std::vector<std::vector<std::size_t>>*> setOf;
  std::vector<int> kind(N, -1);
  std::vector<double> g(G.size());
  LowerHull::Last last;
  for (int b = 0; b < n; ++b)
    for (int a = 0; a < n; ++a) {
      if (!at.at(P(b), T(a), g)) continue;
      const std::vector<std::vector<std::size_t>>& sets = hull.assemblages(g, last);
      // more phases than the rank on one face: a point of a curve, in no field
      if (std::any_of(sets.begin(), sets.end(), [&](const auto& s) { return static_cast<int>(s.size()) > system.rank; }))
        continue;
      auto [it, added] = numbers.emplace(sets, static_cast<int>(setOf.size()));
      if (added) setOf.push_back(&it->first);
      kind[static_cast<std::size_t>(b) * n + a] = it->second;
    }
  // connected regions of one kind (with the diagonal neighbours)
  std::vector<int> region(N, -1);
  std::vector<std::vector<std::size_t>> members;
  for (std::size_t start = 0; start < N; ++start) {
    if (kind[start] < 0 || region[start] >= 0) continue;
    const int id = static_cast<int>(members.size());
    members.emplace_back();
    std::vector<std::size_t> stack{start};
    region[start] = id;
    while (!stack.empty()) {
      const std::size_t c = stack.back();
      stack.pop_back();
      members.back().push_back(c);
      const int a = static_cast<int>(c % n), b = static_cast<int>(c / n);
      for (int db = -1; db <= 1; ++db)
        for (int da = -1; da <= 1; ++da) {
          const int x = a + da, y = b + db;
          if (x < 0 || x >= n || y < 0 || y >= n) continue;
          const std::size_t m = static_cast<std::size_t>(y) * n + x;
          // Marked when pushed, not when popped, so that no pixel enters the stack twice.
          if (region[m] < 0 && kind[m] == kind[start]) region[m] = id, stack.push_back(m);
        }
    }
  }
  // chamfer distance (3 a side, 4 a diagonal) to another region or the frame
  constexpr int kFar = std::numeric_limits<int>::max() / 2;
  // kFar is half the largest int, so adding 3 or 4 cannot overflow.
  std::vector<int> dist(N, kFar);
  auto pixel = [&](int a, int b) { return static_cast<std::size_t>(b) * n + a; };
  for (int b = 0; b < n; ++b)
    for (int a = 0; a < n; ++a) {
      bool edge = a == 0 || b == 0 || a == n - 1 || b == n - 1;
      // Frame pixels are edges already, so the neighbours read here lie inside the raster.
      for (int db = -1; db <= 1 && !edge; ++db)
        for (int da = -1; da <= 1 && !edge; ++da) edge = region[pixel(a + da, b + db)] != region[pixel(a, b)];
      if (edge) dist[pixel(a, b)] = 1;
    }
  // This pass carries distances from lower a and b, the next one from higher; each relies on
  // neighbours it has already updated. A strip five pixels wide ends as 1, 4, 7, 4, 1. Regions
  // need no check, since any way out of one crosses its own edge pixels.
  for (int b = 0; b < n; ++b)
    for (int a = 0; a < n; ++a) {
      int& d = dist[pixel(a, b)];
      if (a > 0) d = std::min(d, dist[pixel(a - 1, b)] + 3);
      if (b > 0) d = std::min(d, dist[pixel(a, b - 1)] + 3);
      if (a > 0 && b > 0) d = std::min(d, dist[pixel(a - 1, b - 1)] + 4);
      if (a + 1 < n && b > 0) d = std::min(d, dist[pixel(a + 1, b - 1)] + 4);
    }
  for (int b = n - 1; b >= 0; --b)
    for (int a = n - 1; a >= 0; --a) {
      int& d = dist[pixel(a, b)];
      if (a + 1 < n) d = std::min(d, dist[pixel(a + 1, b)] + 3);
      if (b + 1 < n) d = std::min(d, dist[pixel(a, b + 1)] + 3);
      if (a + 1 < n && b + 1 < n) d = std::min(d, dist[pixel(a + 1, b + 1)] + 4);
      if (a > 0 && b + 1 < n) d = std::min(d, dist[pixel(a - 1, b + 1)] + 4);
    }
  // the pieces of one set of assemblages are one field, labelled once (a
  // thin field comes apart into pieces where it is thinner than a pixel)
  std::vector<std::vector<std::size_t>> fields;
  std::vector<int> fieldOfKind(setOf.size(), -1);
  for (const std::vector<std::size_t>& m : members) {
    int& f = fieldOfKind[static_cast<std::size_t>(kind[m.front()])];
    if (f < 0) f = static_cast<int>(fields.size()), fields.emplace_back();
    fields[static_cast<std::size_t>(f)].insert(fields[static_cast<std::size_t>(f)].end(), m.begin(), m.end());
  }
  std::vector<Field> out;
  for (std::vector<std::size_t>& m : fields) {
    // Roomiest pixels first; the stable sort keeps equal ones in a fixed order, so the spots do
    // not vary between runs.
    std::stable_sort(m.begin(), m.end(), [&](std::size_t x, std::size_t y) { return dist[x] > dist[y]; });
    Field f;
    f.assemblages = *setOf[static_cast<std::size_t>(kind[m.front()])];
    for (std::size_t c : m) {
      if (f.spots.size() >= 8) break;
      const int a = static_cast<int>(c % n), b = static_cast<int>(c / n);
      const bool spaced = std::all_of(f.spots.begin(), f.spots.end(), [&](const Field::Spot& s) {
        // The distance is in pixels: 10 across and 8 up give 12.8, far enough apart.
        return std::hypot((s.at.T - T(a)) / (w.Tmax - w.Tmin), (s.at.P - P(b)) / (w.Pmax - w.Pmin)) * n >= 12;
      });
      // Room is a fraction of the window's side: a distance of 61 at n = 400 gives about 0.051.
      if (spaced) f.spots.push_back({{P(b), T(a)}, dist[c] / 3.0 / n});
    }
    // There is a first spot, because the roomiest pixel has no earlier spot to be too close to.
    f.P = f.spots.front().at.P, f.T = f.spots.front().at.T;
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace kw::diagram
