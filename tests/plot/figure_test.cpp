// The curves kwolan-plot makes of a block: grouping of the table points,
// axis titles, labels, the T(EQ) series.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "plot/figure_model.h"

namespace kw::plot {
namespace {

// The tests build blocks in memory, without the reader, and check the panels, series and labels
// that buildFigure makes of them. isobarOrder and isothermOrder give the same kind of point set in
// two row orders, because the order of the rows is what inferPathShape works from. tableBlock
// passes such points through rowsAt into a block, and the option helpers change one figure option
// at a time. A quiet NaN stands for a value missing from the file, in coordinates as well as in K.
// The last two tests check number formatting and the pressure steps on their own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rows at the given (P, T) with K = P/1000 + T/100 and dG = -T, so that a
// value can be traced back to its point.
std::vector<TableRow> rowsAt(const std::vector<std::pair<double, double>>& pts) {
  std::vector<TableRow> rows;
  int line = 4;
  for (auto [P, T] : pts) {
    TableRow r;
    r.line = line++;
    r.P = P;
    r.T = T;
    // The point (2000, 300) gives K = 2 + 3 = 5 and dG = -300. A NaN in P or T carries into K, so
    // such a row has neither a place nor a value.
    r.K = P / 1000.0 + T / 100.0;
    r.dG = -T;
    rows.push_back(r);
  }
  return rows;
}

// Pressure is the outer loop, so T runs fastest: {1000, 2000} and {100, 200} give (1000,100),
// (1000,200), (2000,100), (2000,200).
std::vector<std::pair<double, double>> isobarOrder(std::vector<double> ps, std::vector<double> ts) {
  std::vector<std::pair<double, double>> v;
  for (double p : ps)
    for (double t : ts) v.emplace_back(p, t);
  return v;
}

// The same points with temperature outside, so P runs fastest: (1000,100), (2000,100), (1000,200),
// (2000,200). The order of the two arguments stays pressures first.
std::vector<std::pair<double, double>> isothermOrder(std::vector<double> ps, std::vector<double> ts) {
  std::vector<std::pair<double, double>> v;
  for (double t : ts)
    for (double p : ps) v.emplace_back(p, t);
  return v;
}

FigureOptions withDg() {
  FigureOptions o;
  o.dg = true;
  return o;
}

FigureOptions withPath(PathShape shape) {
  FigureOptions o;
  o.path = shape;
  return o;
}

// The pressures serve to label T(EQ) curves against X(CO2) by position, since the points of such a
// block hold only T and X.
FigureOptions withPressures(std::vector<double> pressures) {
  FigureOptions o;
  o.pressures = std::move(pressures);
  return o;
}

// With the default digit 0 the shape follows from the row order alone; tests pass another digit
// where it should matter.
Block tableBlock(const std::vector<std::pair<double, double>>& pts, int icon = 0, bool logK = false) {
  Block b;
  b.line = 2;
  b.icon = icon;
  b.title = "A = B";
  b.kind = BlockKind::Table;
  b.logK = logK;
  b.rows = rowsAt(pts);
  return b;
}

TEST(PathShape, FromTheOrderOfThePoints) {
  // Liquid-vapour curve: the saturation pressure, as F7.1 prints it,
  // stays at .0 for the first points and then rises with T.
  const std::vector<std::pair<double, double>> saturation = {
      {0.0, 0.0}, {0.0, 25.0}, {0.1, 50.0}, {0.4, 75.0}, {1.0, 100.0}, {2.3, 125.0}, {4.8, 150.0}};
  // Isobars whose rows near a transition were left out (gas reactions).
  const std::vector<std::pair<double, double>> gaps = {
      {1000.0, 100.0}, {1000.0, 300.0}, {2000.0, 200.0}, {2000.0, 300.0}, {3000.0, 100.0}};
  // Neither P nor T keeps a value from one row to the next, and the two do not rise together, so
  // only a list is left.
  const std::vector<std::pair<double, double>> scattered = {
      {1000.0, 300.0}, {500.0, 200.0}, {2000.0, 250.0}, {1500.0, 100.0}};
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> pts;
    int icon;
    PathShape shape;
  };
  const std::vector<double> ps = {1000.0, 2000.0, 3000.0}, ts = {100.0, 200.0, 300.0};
  // The order of the rows comes first and the digit settles what the order leaves open. Isobars
  // stay isobars under digits 2 and 6, but isotherm order becomes a grid under digit 5. A single
  // point fits several shapes, so digits 0, 2 and 4 give isobars, isotherms and saturation. The
  // same point twice is a list even under digit 1.
  const Case cases[] = {
      {"isobars", isobarOrder(ps, ts), 0, PathShape::Isobars},
      {"isobars, stale digit 2", isobarOrder(ps, ts), 2, PathShape::Isobars},
      {"isobars, stale digit 6", isobarOrder(ps, ts), 6, PathShape::Isobars},
      {"isotherms", isothermOrder(ps, ts), 0, PathShape::Isotherms},
      {"isotherms, digit 2", isothermOrder(ps, ts), 2, PathShape::Isotherms},
      {"grid", isothermOrder(ps, ts), 5, PathShape::Grid},
      {"isotherms, stale digit 1", isothermOrder(ps, ts), 1, PathShape::Isotherms},
      {"one isobar", isobarOrder({1000.0}, ts), 0, PathShape::Isobars},
      {"one isobar, digit 6", isobarOrder({1000.0}, ts), 6, PathShape::List},
      {"one isotherm", isothermOrder(ps, {300.0}), 0, PathShape::Isotherms},
      {"one temperature per isobar", isobarOrder(ps, {300.0}), 1, PathShape::Isotherms},
      {"saturation", saturation, 0, PathShape::Saturation},
      {"saturation, digit 4", saturation, 4, PathShape::Saturation},
      {"rising pairs, digit 6", saturation, 6, PathShape::List},
      {"isobars with rows left out", gaps, 0, PathShape::Isobars},
      {"scattered pairs", scattered, 0, PathShape::List},
      {"one point", {{1000.0, 100.0}}, 0, PathShape::Isobars},
      {"one point, digit 2", {{1000.0, 100.0}}, 2, PathShape::Isotherms},
      {"one point, digit 4", {{1000.0, 100.0}}, 4, PathShape::Saturation},
      {"no point, digit 6", {}, 6, PathShape::List},
      {"one point repeated", {{1000.0, 100.0}, {1000.0, 100.0}}, 1, PathShape::List},
  };
  // Comparing names makes a failure print the shape as text, and the std::string on one side makes
  // the comparison go by content.
  for (const Case& c : cases)
    EXPECT_EQ(pathShapeName(inferPathShape(rowsAt(c.pts), c.icon)), std::string(pathShapeName(c.shape))) << c.name;

  // Points whose P or T did not fit their field take no part.
  std::vector<TableRow> rows = rowsAt(isobarOrder(ps, ts));
  // They go in at index 4, between (2000,100) and (2000,200), where they would break up the second
  // isobar if they were counted.
  const std::vector<TableRow> unplaced = rowsAt({{kNaN, 50.0}, {1500.0, kNaN}});
  rows.insert(rows.begin() + 4, unplaced.begin(), unplaced.end());
  EXPECT_EQ(inferPathShape(rows, 0), PathShape::Isobars);
}

TEST(BuildFigure, IsobarsOneCurvePerPressureWithDeltaGPanel) {
  Block b = tableBlock(isobarOrder({1000.0, 2000.0, 3000.0}, {100.0, 200.0, 300.0, 400.0}), 1, true);
  // Four temperatures per pressure put index 5 at the second pressure and second temperature,
  // (2000, 200), hence series[1].y[1] below.
  b.rows[5].K = kNaN;  // an overflowed log K: a gap in the 2000-bar curve
  const std::optional<Figure> f = buildFigure(b, 1, withDg());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title, "A = B");
  EXPECT_EQ(f->subtitle, "Isobars");
  ASSERT_EQ(f->panels.size(), 2u);
  const Panel& k = f->panels[0];
  EXPECT_EQ(k.xLabel, "T (°C)");
  EXPECT_EQ(k.yLabel, "log K");
  ASSERT_EQ(k.series.size(), 3u);
  EXPECT_EQ(k.series[0].label, "1000 bar");
  EXPECT_EQ(k.series[2].label, "3000 bar");
  // The point without K keeps its place in x, so x and y stay equally long and the gap falls at
  // 200.
  EXPECT_EQ(k.series[1].x, (std::vector<double>{100.0, 200.0, 300.0, 400.0}));
  EXPECT_DOUBLE_EQ(k.series[2].y[3], 3.0 + 4.0);
  EXPECT_TRUE(std::isnan(k.series[1].y[1]));
  EXPECT_TRUE(k.series[0].lines);
  EXPECT_TRUE(k.series[0].markers);
  const Panel& g = f->panels[1];
  EXPECT_EQ(g.yLabel, "ΔG (cal)");
  ASSERT_EQ(g.series.size(), 3u);
  // A missing K does not touch the other panel: dG at 200 is still drawn.
  EXPECT_EQ(g.series[1].y, (std::vector<double>{-100.0, -200.0, -300.0, -400.0}));

  b.logK = false;
  EXPECT_EQ(buildFigure(b, 1, {})->panels.at(0).yLabel, "ln K");
  EXPECT_EQ(buildFigure(b, 1, {})->panels.size(), 1u);
}

TEST(BuildFigure, IsothermsAgainstPressureAndGridAgainstTemperature) {
  const auto pts = isothermOrder({500.0, 1000.0, 1500.0}, {400.0, 500.0});
  const std::optional<Figure> iso = buildFigure(tableBlock(pts, 0), 1, {});
  ASSERT_TRUE(iso);
  const Panel& p = iso->panels.at(0);
  EXPECT_EQ(p.xLabel, "P (bar)");
  ASSERT_EQ(p.series.size(), 2u);
  EXPECT_EQ(p.series[0].label, "400 °C");
  // The pressures of the second isotherm come from rows 3 to 5 of the six.
  EXPECT_EQ(p.series[1].x, (std::vector<double>{500.0, 1000.0, 1500.0}));

  // The same points of a grid: one curve per pressure against T.
  const std::optional<Figure> grid = buildFigure(tableBlock(pts, 5), 1, {});
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->panels[0].xLabel, "T (°C)");
  ASSERT_EQ(grid->panels[0].series.size(), 3u);
  EXPECT_EQ(grid->panels[0].series[2].label, "1500 bar");
  // The 1500-bar points are rows 2 and 5, which are not neighbours, so the grid has to collect its
  // curves across the isotherms.
  EXPECT_EQ(grid->panels[0].series[2].x, (std::vector<double>{400.0, 500.0}));
  EXPECT_DOUBLE_EQ(grid->panels[0].series[2].y[1], 1.5 + 5.0);

  // --path overrides what the order says.
  const std::optional<Figure> forced = buildFigure(tableBlock(pts, 0), 1, withPath(PathShape::Grid));
  // Digit 0 with this order gave two isotherms above; three curves show that the option won.
  EXPECT_EQ(forced->panels[0].series.size(), 3u);
}

TEST(BuildFigure, SaturationListAndMarkers) {
  std::vector<std::pair<double, double>> sat;
  // P = 0.1 i² and T = 5 i rise together from (0, 0) to (250, 250) in 51 points; i = 10 gives 10
  // bar at 50 degrees.
  for (int i = 0; i <= 50; ++i) sat.emplace_back(0.1 * i * i, 5.0 * i);
  const std::optional<Figure> s = buildFigure(tableBlock(sat, 4), 1, {});
  ASSERT_TRUE(s);
  ASSERT_EQ(s->panels[0].series.size(), 1u);
  EXPECT_EQ(s->panels[0].series[0].label, "liquid-vapour curve");
  EXPECT_EQ(s->panels[0].xLabel, "T (°C)");
  EXPECT_EQ(s->panels[0].series[0].x.size(), 51u);
  EXPECT_FALSE(s->panels[0].series[0].markers);  // too many points to mark
  EXPECT_TRUE(s->panels[0].series[0].lines);

  const std::optional<Figure> l =
      buildFigure(tableBlock({{1000.0, 300.0}, {500.0, 200.0}, {1000.0, 250.0}, {1500.0, 100.0}}, 6), 1, {});
  ASSERT_TRUE(l);
  const Panel& p = l->panels[0];
  EXPECT_EQ(l->subtitle, "P-T pairs");
  // The curves come in order of pressure, 500, 1000, 1500, although 1000 is first in the rows.
  ASSERT_EQ(p.series.size(), 3u);  // one set of points per pressure
  EXPECT_EQ(p.series[1].label, "1000 bar");
  // The two 1000-bar rows are apart and stand as 300, 250; they are brought together and sorted by
  // T.
  EXPECT_EQ(p.series[1].x, (std::vector<double>{250.0, 300.0}));
  for (const Series& s2 : p.series) {
    EXPECT_FALSE(s2.lines);
    EXPECT_TRUE(s2.markers);
  }
}

TEST(BuildFigure, TeqAgainstPressure) {
  Block b;
  b.kind = BlockKind::TeqPressure;
  b.teqLayout = 1;
  // Each entry is line, T, value, with the value a pressure here. The second has no temperature
  // but stays in the series as a gap in x.
  b.teq = {{4, 200.0, 1.0}, {5, kNaN, 5000.0}, {6, 260.4, 10000.0}};
  const std::optional<Figure> f = buildFigure(b, 3, withDg());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title, "Reaction 3");  // the heading had no title
  ASSERT_EQ(f->panels.size(), 1u);   // no delta G in T(EQ) runs
  const Panel& p = f->panels[0];
  EXPECT_EQ(p.xLabel, "T (°C)");
  EXPECT_EQ(p.yLabel, "P (bar)");
  ASSERT_EQ(p.series.size(), 1u);
  EXPECT_EQ(p.series[0].y, (std::vector<double>{1.0, 5000.0, 10000.0}));
  EXPECT_TRUE(std::isnan(p.series[0].x[1]));
}

TEST(BuildFigure, TeqAgainstXco2OneCurvePerPressure) {
  Block b;
  b.kind = BlockKind::TeqXco2;
  b.teqLayout = 3;
  int line = 4;
  // T runs from 510 to 590 for the first pressure and from 610 to 690 for the second, so it rises
  // throughout. Only X falling back from 0.9 to 0.1 shows where a new curve starts.
  for (double P : {1000.0, 2000.0, 3000.0})
    for (double X : {0.1, 0.5, 0.9}) b.teq.push_back({line++, 400.0 + P / 10.0 + 100.0 * X, X});
  // X drops from 0.9 to 0.5, which opens a curve of its own even for a single point.
  b.teq.push_back({line++, 800.0, 0.5});  // a fourth pressure with one value
  const std::optional<Figure> f = buildFigure(b, 1, {});
  ASSERT_TRUE(f);
  const Panel& p = f->panels[0];
  EXPECT_EQ(p.xLabel, "X(CO2)");
  EXPECT_EQ(p.yLabel, "T (°C)");
  ASSERT_EQ(p.series.size(), 4u);
  EXPECT_EQ(p.series[0].label, "P no. 1");
  EXPECT_EQ(p.series[3].label, "P no. 4");
  EXPECT_EQ(p.series[1].x, (std::vector<double>{0.1, 0.5, 0.9}));
  EXPECT_DOUBLE_EQ(p.series[1].y[2], 400.0 + 200.0 + 90.0);
  EXPECT_EQ(p.series[3].x.size(), 1u);

  // Three pressures for four curves: the last one has no name to take and keeps its number.
  const std::optional<Figure> named = buildFigure(b, 1, withPressures({1000.0, 2000.0, 2500.5}));
  EXPECT_EQ(named->panels[0].series[0].label, "1000 bar");
  EXPECT_EQ(named->panels[0].series[2].label, "2500.5 bar");
  EXPECT_EQ(named->panels[0].series[3].label, "P no. 4");
}

TEST(BuildFigure, NothingToDraw) {
  Block empty;
  EXPECT_FALSE(buildFigure(empty, 1, {}));
  EXPECT_FALSE(buildFigure(tableBlock({}), 1, {}));
  // Both rows lack P and therefore K too, so no row can be placed.
  EXPECT_FALSE(buildFigure(tableBlock({{kNaN, 100.0}, {kNaN, 200.0}}), 1, {}));
  Block k = tableBlock({{1000.0, 100.0}});
  // Here the point has its place but no value, which also leaves nothing to draw.
  k.rows[0].K = kNaN;
  EXPECT_FALSE(buildFigure(k, 1, {}));
  Block teq;
  teq.kind = BlockKind::TeqPressure;
  // The same holds for T(EQ): a pressure without a temperature is no point.
  teq.teq = {{4, kNaN, 1000.0}};
  EXPECT_FALSE(buildFigure(teq, 1, {}));
}

TEST(FormatValue, F71FieldsWithoutTrailingZero) {
  EXPECT_EQ(formatValue(1000.0), "1000");
  EXPECT_EQ(formatValue(0.5), "0.5");
  EXPECT_EQ(formatValue(-2.5), "-2.5");
  // Negative zero loses its sign.
  EXPECT_EQ(formatValue(-0.0), "0");
  // Decimals beyond the one of an F7.1 field are kept, not rounded away.
  EXPECT_EQ(formatValue(1234.5678), "1234.5678");
  EXPECT_EQ(formatValue(kNaN), "?");
}

TEST(PressureSeries, AsKwolanStepsTheTeqSeries) {
  // From 1 bar the first step lands on 500, not on 501, and the series goes on in round multiples.
  EXPECT_EQ(pressureSeries(1.0, 2000.0, 500.0), (std::vector<double>{1.0, 500.0, 1000.0, 1500.0, 2000.0}));
  // Other starts step plainly. The next value, 2100, would pass the end, so the series stops at
  // 1600 and the end itself is not added.
  EXPECT_EQ(pressureSeries(100.0, 2000.0, 500.0), (std::vector<double>{100.0, 600.0, 1100.0, 1600.0}));
  EXPECT_EQ(pressureSeries(1000.0, 1000.0, 500.0), (std::vector<double>{1000.0}));
  // A step of zero would never reach the end; only the start comes back.
  EXPECT_EQ(pressureSeries(1000.0, 5000.0, 0.0), (std::vector<double>{1000.0}));
  // The fourth argument caps the number of values, here at 10 where the range would give a
  // thousand million.
  EXPECT_EQ(pressureSeries(1.0, 1e9, 1.0, 10).size(), 10u);
}

}  // namespace
}  // namespace kw::plot
