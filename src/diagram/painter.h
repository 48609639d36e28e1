#pragma once
// The figure of a diagram laid out on the page before it is drawn: the
// title's lines, the plot area, the legend (beside the plot or in columns
// under it), and every label placed in free space.
#include <string>
#include <vector>

#include "diagram/labels.h"
#include "diagram/output.h"

class plstream;

namespace kw::diagram::figure {

constexpr double kPageWidthMm = 423.33, kMmPerPixel = kPageWidthMm / 1200;
constexpr double kCharMm = 4.2;  // character height at scale 1

struct Text {
  double x = 0, y = 0;  // mm, the middle of the text
  double scale = 1;
  std::string text;
  int colour = -1;  // the reaction whose colour it has; -1 the text colour
  double just = 0.5;
  bool upright = false;  // reading upwards
};

struct Plan {
  double W = kPageWidthMm, H = 0;  // mm
  int heightPixels = 820;
  std::vector<std::string> title, notes;
  Box plot;                    // mm
  Box legend;                  // mm
  int columns = 1;
  std::size_t legendRows = 0;  // lines a column of the legend holds under the plot
  double legendScale = 0.8;
  std::vector<std::size_t> drawn;  // reactions drawn, by number
  bool metastable = true;          // their metastable halves drawn
  std::vector<std::vector<std::string>> entries;  // legend lines of each drawn reaction, then the field keys
  std::vector<int> entryColour;                   // reaction of each entry, -1 for a field key
  std::vector<Text> labels;
  std::vector<std::size_t> points;  // invariant points drawn
};

// Everything but the drawing itself.
Plan plan(const Diagram& d, const FigureOptions& o);

// Draws the plan; the stream is initialised with the plan's page.
void paint(plstream& pls, const Diagram& d, const Plan& plan);

}  // namespace kw::diagram::figure
