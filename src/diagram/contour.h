#pragma once
// The zero contour of a function of pressure and temperature inside a
// window: marching squares on a grid, each crossing of a grid line refined
// by bisection, the crossings linked into polylines. Curves may bend back in
// T or in P and may close on themselves.
#include <functional>
#include <vector>

namespace kw::diagram {

struct Window {
  double Pmin = 1, Pmax = 10000;   // bars
  double Tmin = 200, Tmax = 1000;  // degrees C
};

struct Grid {
  Window window;
  int nT = 101, nP = 101;  // nodes along T and along P
  double T(int i) const { return window.Tmin + (window.Tmax - window.Tmin) * i / (nT - 1); }
  double P(int j) const { return window.Pmin + (window.Pmax - window.Pmin) * j / (nP - 1); }
  int node(int i, int j) const { return j * nT + i; }
};

struct PT {
  double P = 0, T = 0;
};

// f(P, T); NaN where it has no value.
using Field2 = std::function<double(double P, double T)>;

struct ContourTolerance {
  double T = 1e-4;  // K: bisection along a grid line of constant P
  double P = 1e-3;  // bars: bisection along a grid line of constant T
  // |f| at a refined crossing that makes it a zero. A crossing where the
  // bracket closes to the last bits without |f| falling below this is a
  // jump of f through zero (a step of a model), not a zero.
  double zero = 1e-3;
};

// A point where f changes sign along a grid line.
struct Crossing {
  double P = 0, T = 0;
  double residual = 0;  // f there
  bool zero = true;     // |f| fell below the tolerance; false at a jump
  bool alongT = true;   // on a grid line of constant P (else of constant T)
};

// The zero contour of f: the polylines through its sign changes, each
// point either a zero or a jump (see Crossing). `nodes` holds f at the grid
// nodes (Grid::node order); f itself is called only to refine crossings and
// to decide saddle cells. Cells with a non-finite corner are left out.
std::vector<std::vector<Crossing>> traceZero(const Field2& f, const Grid& grid, const std::vector<double>& nodes,
                                             const ContourTolerance& tol = {});

// The same with f evaluated at the nodes.
std::vector<std::vector<Crossing>> traceZero(const Field2& f, const Grid& grid, const ContourTolerance& tol = {});

}  // namespace kw::diagram
