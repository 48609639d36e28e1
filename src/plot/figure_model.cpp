/*
 * Turns one parsed reaction block into a Figure: panels of labelled curves with their axis titles.
 * Table rows are first reduced to points with a usable P and T; the shape, given by the user or
 * inferred from the order of those points, then decides how they are grouped into curves and which
 * coordinate runs along the x axis. T(EQ) rows skip that step and give one curve, or one curve per
 * pressure against X(CO2). Both routes return nothing when no point has two finite coordinates.
 */
#include "plot/figure_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace kw::plot {

namespace {

// Points into the rows of the block, so the row vector must outlive the points and stay unchanged
// while they are in use.
struct Point {
  double P, T;
  const TableRow* row;
};

// A row without a finite P or T has no place on the axes, and a NaN would spoil the sorting and
// the map keys used later. A row whose K or dG is missing stays, so that its curve breaks there.
std::vector<Point> placedPoints(const std::vector<TableRow>& rows) {
  std::vector<Point> pts;
  for (const TableRow& r : rows)
    if (std::isfinite(r.P) && std::isfinite(r.T)) pts.push_back({r.P, r.T, &r});
  return pts;
}

// Runs of consecutive points with the same key (P for isobars, T for
// isotherms). The pattern of a path stepped along that key: inside each
// run the other coordinate rises, at each new run it falls back, and at
// least one run holds two points.
bool steppedPattern(const std::vector<Point>& pts, bool byPressure) {
  auto key = [&](const Point& p) { return byPressure ? p.P : p.T; };
  auto other = [&](const Point& p) { return byPressure ? p.T : p.P; };
  // The first point already forms a run of length 1.
  std::size_t runs = 1, longest = 1, length = 1;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    if (key(pts[i]) == key(pts[i - 1])) {
      // Written as a negated comparison so that a repeated point, with equal key and equal other
      // coordinate, also breaks the pattern.
      if (!(other(pts[i]) > other(pts[i - 1]))) return false;
      longest = std::max(longest, ++length);
    } else {
      // For P,T points (500,100), (500,200), (1000,100), (1000,200) the test by pressure holds: T
      // falls from 200 to 100 at the new run. The test by temperature fails there, because P rises
      // from 500 to 1000 as T changes.
      if (!(other(pts[i]) <= other(pts[i - 1]))) return false;
      ++runs;
      length = 1;
    }
  }
  return runs >= 2 && longest >= 2;
}

// Compares exactly, without a tolerance; unique needs the sorted order to bring equal values
// together.
std::size_t distinct(const std::vector<Point>& pts, bool byPressure) {
  std::vector<double> v;
  for (const Point& p : pts) v.push_back(byPressure ? p.P : p.T);
  std::sort(v.begin(), v.end());
  return static_cast<std::size_t>(std::unique(v.begin(), v.end()) - v.begin());
}

double rowValue(const TableRow& r, bool dg) { return dg ? r.dG : r.K; }

void setMarkers(Series& s) {
  // A series without lines keeps its markers whatever its size, since they are all that shows it.
  if (s.lines) s.markers = s.x.size() <= kMaxMarkedPoints;
}

// One curve per distinct key, in increasing key order, points sorted by x.
std::vector<Series> groupBy(const std::vector<Point>& pts, bool byPressure, bool dg, const std::string& unit,
                            bool lines) {
  // The map puts the curves, and so their labels, in rising order of the key whatever the order of
  // the rows. The stored pointers stay good because pts is not changed here.
  std::map<double, std::vector<const Point*>> groups;
  for (const Point& p : pts) groups[byPressure ? p.P : p.T].push_back(&p);
  std::vector<Series> out;
  for (auto& [key, members] : groups) {
    // Stable, so points with the same x keep their order in the file.
    std::stable_sort(members.begin(), members.end(), [&](const Point* a, const Point* b) {
      return (byPressure ? a->T : a->P) < (byPressure ? b->T : b->P);
    });
    Series s;
    s.label = formatValue(key) + " " + unit;
    s.lines = lines;
    for (const Point* p : members) {
      s.x.push_back(byPressure ? p->T : p->P);
      s.y.push_back(rowValue(*p->row, dg));
    }
    setMarkers(s);
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<Series> tableSeries(const std::vector<Point>& pts, PathShape shape, bool dg) {
  switch (shape) {
    case PathShape::Isotherms:
      return groupBy(pts, false, dg, "°C", true);
    case PathShape::Saturation: {
      std::vector<Point> sorted = pts;
      // P is not plotted on this curve; each point shows at its T alone.
      std::stable_sort(sorted.begin(), sorted.end(), [](const Point& a, const Point& b) { return a.T < b.T; });
      Series s;
      s.label = "liquid-vapour curve";
      for (const Point& p : sorted) {
        s.x.push_back(p.T);
        s.y.push_back(rowValue(*p.row, dg));
      }
      setMarkers(s);
      return {s};
    }
    case PathShape::List: {
      // One set of points per pressure while the legend stays short.
      if (distinct(pts, true) <= 12) return groupBy(pts, true, dg, "bar", false);
      // Beyond 12 pressures all pairs share one label, and the pressure of a point can no longer
      // be read from the figure.
      Series s;
      s.label = "P-T pairs";
      s.lines = false;
      for (const Point& p : pts) {
        s.x.push_back(p.T);
        s.y.push_back(rowValue(*p.row, dg));
      }
      return {s};
    }
    // tableFigure replaces Auto by an inferred shape before calling, so Auto shares the isobar
    // grouping just to complete the switch.
    case PathShape::Auto:
    case PathShape::Isobars:
    case PathShape::Grid:
      break;
  }
  return groupBy(pts, true, dg, "bar", true);
}

const char* shapeSubtitle(PathShape shape) {
  switch (shape) {
    case PathShape::Isobars:
      return "Isobars";
    case PathShape::Isotherms:
      return "Isotherms";
    case PathShape::Grid:
      return "P-T grid, one curve per pressure";
    case PathShape::Saturation:
      return "Along the liquid-vapour curve of water";
    case PathShape::List:
      return "P-T pairs";
    case PathShape::Auto:
      break;
  }
  return "";
}

// One drawable point in any panel is enough: a table with no usable K is still drawn if the delta
// G panel was asked for and has a value.
bool anyFinitePoint(const Figure& f) {
  for (const Panel& p : f.panels)
    for (const Series& s : p.series)
      for (std::size_t i = 0; i < s.x.size(); ++i)
        if (std::isfinite(s.x[i]) && std::isfinite(s.y[i])) return true;
  return false;
}

std::string figureTitle(const Block& block, int index) {
  return block.title.empty() ? "Reaction " + std::to_string(index) : block.title;
}

std::optional<Figure> tableFigure(const Block& block, int index, const FigureOptions& options) {
  const std::vector<Point> pts = placedPoints(block.rows);
  // A shape given by the user is taken as it is, without checking it against the order of the
  // points.
  PathShape shape = options.path == PathShape::Auto ? inferPathShape(block.rows, block.icon) : options.path;
  // Must agree with tableSeries, which puts P on the x axis for Isotherms and T for the other
  // shapes; otherwise the axis title would be wrong.
  const bool againstP = shape == PathShape::Isotherms;
  Figure f;
  f.block = index;
  f.title = figureTitle(block, index);
  f.subtitle = shapeSubtitle(shape);
  const std::string xLabel = againstP ? "P (bar)" : "T (°C)";
  f.panels.push_back({xLabel, block.logK ? "log K" : "ln K", tableSeries(pts, shape, false)});
  if (options.dg) f.panels.push_back({xLabel, "ΔG (cal)", tableSeries(pts, shape, true)});
  if (!anyFinitePoint(f)) return std::nullopt;
  return f;
}

std::optional<Figure> teqFigure(const Block& block, int index, const FigureOptions& options) {
  Figure f;
  f.block = index;
  f.title = figureTitle(block, index);
  if (block.kind == BlockKind::TeqPressure) {
    // As petrologists draw a reaction curve: T across, P up.
    f.subtitle = "Equilibrium temperature at a series of pressures";
    Series s;
    s.label = "T(EQ)";
    // Rows stay in file order, unsorted, so the line joins the temperatures in the order they were
    // printed.
    for (const TeqRow& r : block.teq) {
      s.x.push_back(r.T);
      s.y.push_back(r.value);
    }
    setMarkers(s);
    f.panels.push_back({"T (°C)", "P (bar)", {s}});
  } else {
    // One curve per pressure: the X(CO2) series starts again at each one.
    f.subtitle = "Equilibrium temperature against X(CO2), one curve per pressure";
    std::vector<Series> curves;
    for (std::size_t i = 0; i < block.teq.size(); ++i) {
      const TeqRow& r = block.teq[i];
      // X values 0.1, 0.5, 0.9, 0.1, 0.5 make two curves, the second starting at the fourth row.
      // An equal value also starts one, which covers series of a single X per pressure. The empty
      // test comes first because row 0 has no row before it.
      if (curves.empty() || !(r.value > block.teq[i - 1].value)) {
        const std::size_t k = curves.size();
        Series s;
        // Labels go by position: the third curve takes the third pressure given. With too few
        // pressures the remaining curves are numbered, as in "P no. 3".
        s.label = k < options.pressures.size() ? formatValue(options.pressures[k]) + " bar"
                                               : "P no. " + std::to_string(k + 1);
        curves.push_back(std::move(s));
      }
      curves.back().x.push_back(r.value);
      curves.back().y.push_back(r.T);
    }
    for (Series& s : curves) setMarkers(s);
    f.panels.push_back({"X(CO2)", "T (°C)", std::move(curves)});
  }
  if (!anyFinitePoint(f)) return std::nullopt;
  return f;
}

}  // namespace

const char* pathShapeName(PathShape shape) {
  switch (shape) {
    case PathShape::Auto:
      return "auto";
    case PathShape::Isobars:
      return "isobars";
    case PathShape::Isotherms:
      return "isotherms";
    case PathShape::Grid:
      return "grid";
    case PathShape::Saturation:
      return "saturation";
    case PathShape::List:
      return "list";
  }
  return "auto";
}

std::optional<PathShape> pathShapeFromName(const std::string& name) {
  // Matches against pathShapeName, so each spelling is kept in one place; a new shape must be
  // added to this list to be found. Case matters.
  for (PathShape s : {PathShape::Auto, PathShape::Isobars, PathShape::Isotherms, PathShape::Grid,
                      PathShape::Saturation, PathShape::List})
    if (name == pathShapeName(s)) return s;
  return std::nullopt;
}

PathShape inferPathShape(const std::vector<TableRow>& rows, int icon) {
  const std::vector<Point> pts = placedPoints(rows);
  // One point or none has no order to judge, so the digit of the heading decides, with isobars for
  // any digit not listed.
  if (pts.size() <= 1) {
    switch (icon) {
      case 2:
        return PathShape::Isotherms;
      case 4:
        return PathShape::Saturation;
      case 6:
        return PathShape::List;
      default:
        return PathShape::Isobars;
    }
  }
  const std::size_t nP = distinct(pts, true), nT = distinct(pts, false);
  // Several rows that all repeat one P and T form no curve.
  if (nP == 1 && nT == 1) return PathShape::List;
  if (nP == 1) return icon == 6 ? PathShape::List : PathShape::Isobars;
  if (nT == 1) return icon == 6 ? PathShape::List : PathShape::Isotherms;
  const bool isobars = steppedPattern(pts, true);
  const bool isotherms = steppedPattern(pts, false);
  // Both patterns can hold: (500,100), (500,200), (1000,200) is a run at 500 bar and also a run at
  // 200 degrees. The digit 2 then settles it for isotherms, anything else for isobars.
  if (isobars && (!isotherms || icon != 2)) return PathShape::Isobars;
  // Option 5 steps P inside each T just as option 2 does, so the order cannot tell them apart and
  // the digit has to.
  if (isotherms) return icon == 5 ? PathShape::Grid : PathShape::Isotherms;
  bool rising = true;
  for (std::size_t i = 1; i < pts.size(); ++i)
    if (!(pts[i].T > pts[i - 1].T && pts[i].P >= pts[i - 1].P)) rising = false;
  if (rising) return icon == 6 ? PathShape::List : PathShape::Saturation;
  return PathShape::List;
}

std::optional<Figure> buildFigure(const Block& block, int index, const FigureOptions& options) {
  switch (block.kind) {
    case BlockKind::Empty:
      return std::nullopt;
    case BlockKind::Table:
      return tableFigure(block, index, options);
    case BlockKind::TeqPressure:
    case BlockKind::TeqXco2:
      return teqFigure(block, index, options);
  }
  return std::nullopt;
}

std::string formatValue(double v) {
  if (!std::isfinite(v)) return "?";
  char buf[64];
  // Four fixed decimals guarantee a decimal point, so stripping zeros stops there and 1000 keeps
  // its own: "1000.0000" becomes "1000". A tiny negative value prints as "-0.0000" and ends as
  // "0".
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s(buf);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::vector<double> pressureSeries(double pmin, double pmax, double pinc, std::size_t limit) {
  std::vector<double> out;
  // A step that is not positive would never reach PMAX; the series is then PMIN alone, or empty
  // when PMIN lies above PMAX.
  if (!(pinc > 0.0)) {
    if (pmin <= pmax) out.push_back(pmin);
    return out;
  }
  // Starts one step early so that the first pass lands on PMIN.
  double p = pmin - pinc;
  for (std::size_t npt = 1; out.size() < limit; ++npt) {
    p += pinc;
    // With PMIN 1 and PINC 500 the second value is 1 + 500 - 1 = 500, and the later steps give
    // 1000, 1500 and so on. The shift is made once and carries through the running sum.
    if (npt == 2 && pmin < 10.0) p -= 1.0;
    if (p > pmax) break;
    out.push_back(p);
  }
  return out;
}

}  // namespace kw::plot
