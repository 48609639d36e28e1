#include "diagram/contour.h"

#include "teqsearch/root.h"

#include <array>
#include <cmath>
#include <unordered_map>

namespace kw::diagram {

namespace {

// The zero between a (value fa) and b (value fb) of opposite signs, by
// Brent's method along the grid line to a small fraction of the line's
// tolerance. When f there is not below the zero tolerance, bisection from
// the whole bracket goes on until f is, or until the bracket holds no more
// numbers between its ends: then f jumps through zero there without a zero.
Crossing refine(const Field2& f, PT a, double fa, PT b, double fb, bool alongT, const ContourTolerance& tol) {
  const double width = alongT ? std::fabs(b.T - a.T) : std::fabs(b.P - a.P);
  auto at = [&](double t) { return PT{a.P + t * (b.P - a.P), a.T + t * (b.T - a.T)}; };
  if (width > 0) {
    const Root r = findRoot(
        [&](double t) {
          if (t == 0) return fa;
          if (t == 1) return fb;
          const PT x = at(t);
          return f(x.P, x.T);
        },
        0.0, 1.0, 1e-4 * (alongT ? tol.T : tol.P) / width);
    if (r.status == RootStatus::Found && std::fabs(r.fx) <= tol.zero) {
      const PT x = at(r.x);
      return {x.P, x.T, r.fx, true, alongT};
    }
  }
  auto halve = [&](const PT& m, double fm) {
    if ((fm >= 0) == (fa >= 0)) {
      a = m, fa = fm;
    } else {
      b = m, fb = fm;
    }
  };
  for (int it = 0; it < 400; ++it) {
    const PT m{(a.P + b.P) / 2, (a.T + b.T) / 2};
    const bool closed = alongT ? (m.T == a.T || m.T == b.T) : (m.P == a.P || m.P == b.P);
    if (closed) break;
    const double fm = f(m.P, m.T);
    if (!std::isfinite(fm)) break;
    if (std::fabs(fm) <= tol.zero) return {m.P, m.T, fm, true, alongT};
    halve(m, fm);
  }
  const double left = std::fabs(fa) < std::fabs(fb) ? fa : fb;
  return {(a.P + b.P) / 2, (a.T + b.T) / 2, left, false, alongT};
}

class Tracer {
 public:
  Tracer(const Field2& f, const Grid& g, const std::vector<double>& v, const ContourTolerance& tol)
      : f_(f), g_(g), v_(v), tol_(tol) {}

  std::vector<std::vector<Crossing>> run() {
    for (int j = 0; j + 1 < g_.nP; ++j)
      for (int i = 0; i + 1 < g_.nT; ++i) cell(i, j);
    return link();
  }

 private:
  // Edge ids: along T at row j from node i (kind 0), along P at column i
  // from node j (kind 1).
  long edgeId(int kind, int i, int j) const { return (static_cast<long>(kind) * g_.nP + j) * g_.nT + i; }

  // Must be asked only for an edge whose ends differ in sign. The first request refines the point;
  // the cell on the other side gets the stored index, which is what connects the pieces.
  int crossing(int kind, int i, int j) {
    const long id = edgeId(kind, i, j);
    auto it = index_.find(id);
    if (it != index_.end()) return it->second;
    const int i2 = kind == 0 ? i + 1 : i, j2 = kind == 0 ? j : j + 1;
    const PT a{g_.P(j), g_.T(i)}, b{g_.P(j2), g_.T(i2)};
    points_.push_back(refine(f_, a, v_[g_.node(i, j)], b, v_[g_.node(i2, j2)], kind == 0, tol_));
    links_.push_back({});
    const int k = static_cast<int>(points_.size()) - 1;
    index_.emplace(id, k);
    return k;
  }

  void segment(int a, int b) {
    links_[a].push_back(b);
    links_[b].push_back(a);
  }

  void cell(int i, int j) {
    // Corners run round the cell, so neighbours in the array share an edge.
    const std::array<double, 4> c{v_[g_.node(i, j)], v_[g_.node(i + 1, j)], v_[g_.node(i + 1, j + 1)],
                                  v_[g_.node(i, j + 1)]};
    for (double x : c)
      if (!std::isfinite(x)) return;
    const std::array<bool, 4> s{c[0] >= 0, c[1] >= 0, c[2] >= 0, c[3] >= 0};
    // edges: bottom (c0-c1), right (c1-c2), top (c3-c2), left (c0-c3)
    const std::array<bool, 4> cut{s[0] != s[1], s[1] != s[2], s[3] != s[2], s[0] != s[3]};
    auto edge = [&](int e) {
      switch (e) {
        case 0: return crossing(0, i, j);
        case 1: return crossing(1, i + 1, j);
        case 2: return crossing(0, i, j + 1);
        default: return crossing(1, i, j);
      }
    };
    // Going once round the cell the sign changes an even number of times, so n is 0, 2 or 4.
    const int n = cut[0] + cut[1] + cut[2] + cut[3];
    if (n == 2) {
      int first = -1;
      for (int e = 0; e < 4; ++e)
        if (cut[e]) {
          if (first < 0) {
            first = edge(e);
          } else {
            segment(first, edge(e));
          }
        }
    } else if (n == 4) {
      // Saddle cell: the corners alternate in sign. If the centre has the sign of c0, then c0 and
      // c2 join through the middle and the lines pass around c1 and c3.
      const double centre = f_((g_.P(j) + g_.P(j + 1)) / 2, (g_.T(i) + g_.T(i + 1)) / 2);
      if ((centre >= 0) == s[0]) {
        segment(edge(0), edge(1));  // c1 cut off
        segment(edge(2), edge(3));  // c3 cut off
      } else {
        segment(edge(3), edge(0));  // c0 cut off
        segment(edge(1), edge(2));  // c2 cut off
      }
    }
  }

  std::vector<Crossing> walk(int start, std::vector<bool>& used) {
    std::vector<Crossing> line{points_[start]};
    used[start] = true;
    int prev = -1, cur = start;
    for (;;) {
      int next = -1;
      for (int nb : links_[cur])
        if (nb != prev && !used[nb]) {
          next = nb;
          break;
        }
      if (next < 0) {
        // a closed loop returns to its start
        for (int nb : links_[cur])
          if (nb == start && prev != start && line.size() > 2) line.push_back(points_[start]);
        break;
      }
      used[next] = true;
      line.push_back(points_[next]);
      prev = cur;
      cur = next;
    }
    return line;
  }

  std::vector<std::vector<Crossing>> link() {
    std::vector<std::vector<Crossing>> out;
    std::vector<bool> used(points_.size(), false);
    for (std::size_t k = 0; k < points_.size(); ++k)
      if (!used[k] && links_[k].size() < 2) out.push_back(walk(static_cast<int>(k), used));
    for (std::size_t k = 0; k < points_.size(); ++k)
      if (!used[k]) out.push_back(walk(static_cast<int>(k), used));
    return out;
  }

  const Field2& f_;
  const Grid& g_;
  const std::vector<double>& v_;
  ContourTolerance tol_;
  std::unordered_map<long, int> index_;
  std::vector<Crossing> points_;
  std::vector<std::vector<int>> links_;
};

}  // namespace

std::vector<std::vector<Crossing>> traceZero(const Field2& f, const Grid& grid, const std::vector<double>& nodes,
                                       const ContourTolerance& tol) {
  if (grid.nT < 2 || grid.nP < 2 || nodes.size() != static_cast<std::size_t>(grid.nT) * grid.nP) return {};
  return Tracer(f, grid, nodes, tol).run();
}

std::vector<std::vector<Crossing>> traceZero(const Field2& f, const Grid& grid, const ContourTolerance& tol) {
  std::vector<double> nodes(static_cast<std::size_t>(grid.nT) * grid.nP);
  for (int j = 0; j < grid.nP; ++j)
    for (int i = 0; i < grid.nT; ++i) nodes[grid.node(i, j)] = f(grid.P(j), grid.T(i));
  return traceZero(f, grid, nodes, tol);
}

}  // namespace kw::diagram
