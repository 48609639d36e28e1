// What kwolan-plot draws for one reaction block of "outplt": the curves,
// their labels and the axis titles, worked out from the data alone. The
// drawing itself (plot_render.h) only lays this out on a page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/outplt_reader.h"

namespace kw::plot {

// How the points of a table are grouped into curves.
enum class PathShape {
  Auto,        // from the order of the points (see inferPathShape)
  Isobars,     // one curve per pressure, against T
  Isotherms,   // one curve per temperature, against P
  Grid,        // every P and T: one curve per pressure, against T
  Saturation,  // the liquid-vapour curve of water: one curve against T
  List,        // P-T pairs: points against T, one set per pressure
};

const char* pathShapeName(PathShape shape);             // "isobars", ...
std::optional<PathShape> pathShapeFromName(const std::string& name);

// One curve. Coordinates that are not finite (a value that did not fit
// its field) break the line at that point.
struct Series {
  std::string label;
  std::vector<double> x, y;
  bool lines = true;    // join the points
  bool markers = true;  // mark each point
};

struct Panel {
  std::string xLabel, yLabel;
  std::vector<Series> series;
};

struct Figure {
  int block = 0;  // 1-based position of the reaction block in the file
  std::string title;
  std::string subtitle;
  std::vector<Panel> panels;  // drawn top to bottom
};

struct FigureOptions {
  bool dg = false;                       // add a panel of delta G
  PathShape path = PathShape::Auto;      // grouping of table points
  std::vector<double> pressures;         // labels of the T-X(CO2) curves
};

// Curves with more points than this are drawn without markers.
inline constexpr std::size_t kMaxMarkedPoints = 40;

// The grouping of the table points. The digit of the block heading is
// written before the path is chosen (and is 0 or the option of an earlier
// reaction), so the order of the points decides:
//   all at one pressure -> isobars; all at one temperature -> isotherms;
//   runs of constant P with T rising inside each run and falling back at
//   each new run -> isobars; the same with T and P exchanged -> isotherms
//   (grid when the digit is 5); T rising throughout with P never falling
//   -> saturation (list when the digit is 6); anything else -> list.
PathShape inferPathShape(const std::vector<TableRow>& rows, int icon);

// The figure of one block, or nothing when the block has no point to draw.
std::optional<Figure> buildFigure(const Block& block, int index, const FigureOptions& options);

// "1000", "0.5", "-2.5": a value of an F7.1 field without a trailing ".0".
std::string formatValue(double v);

// The pressures of a T(EQ) series as kwolan steps them: PMIN, PMIN + PINC,
// ... up to PMAX, where a series that starts below 10 bars continues at
// whole multiples of PINC (1, 500, 1000, ...). At most `limit` values.
std::vector<double> pressureSeries(double pmin, double pmax, double pinc, std::size_t limit = 1000);

}  // namespace kw::plot
