// The figure of a diagram drawn as its plan lays it out.
#include "diagram/painter.h"

#include <plstream.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "diagram/figure_style.h"

namespace kw::diagram::figure {

namespace {

// Draws one figure in two coordinate systems: the plot in world units, then title, notes and
// legend in mm of the page. It holds references only, so stream, diagram and plan must outlive it.
class Painter {
 public:
  Painter(plstream& pls, const Diagram& d, const Plan& p) : pls_(pls), d_(d), p_(p) {
    // A reaction's place in the drawn list fixes its colour: with {4, 7} drawn, reaction 7 has
    // slot 1.
    for (std::size_t k = 0; k < p.drawn.size(); ++k) slot_[p.drawn[k]] = k;
  }

  void draw() {
    pls_.adv(0);
    const Window& w = d_.window;
    // Both flags must be set before the first call of X or Y, which depend on them. From 2000 bar
    // upwards the axis is in kbar; a section never is, since its P holds a fraction.
    kbar_ = !d_.isobar && w.Pmax >= 2000;
    section_ = d_.isobar.has_value();
    x0_ = X(w.Tmin, w.Pmin), x1_ = X(w.Tmax, w.Pmax), y0_ = Y(w.Tmin, w.Pmin), y1_ = Y(w.Tmax, w.Pmax);
    // The viewport takes fractions of the page, so the plan's mm are divided by the page size.
    pls_.vpor(p_.plot.x0 / p_.W, p_.plot.x1 / p_.W, p_.plot.y0 / p_.H, p_.plot.y1 / p_.H);
    pls_.wind(x0_, x1_, y0_, y1_);
    pls_.width(0.5);
    pls_.col0(kGrid);
    // The grid comes first so that boundaries, curves, points and labels lie over it; the frame
    // and its numbers follow on top.
    pls_.box("g", 0.0, 0, "g", 0.0, 0);
    for (const ModelBoundary& b : d_.boundaries) boundary(b);
    for (const Curve& c : d_.curves) curve(c);
    for (std::size_t i : p_.points) dot(d_.invariants[i]);
    for (const Text& t : p_.labels) text(t);
    pls_.width(1.0);
    pls_.lsty(1);
    pls_.col0(kText);
    pls_.schr(kCharMm, 0.95);
    pls_.box("bcnst", 0.0, 0, "bcnstv", 0.0, 0);
    pls_.schr(kCharMm, 1.1);
    pls_.mtex("b", 2.6, 0.5, 0.5, section_ ? "XCO2 of the fluid" : "T (C)");
    pls_.mtex("l", 3.6, 0.5, 0.5, section_ ? "T (C)" : kbar_ ? "P (kbar)" : "P (bar)");
    // Must come last: it replaces the viewport and window on which the plot's coordinates rest.
    page();
  }

 private:
  double y(double P) const { return kbar_ ? P / 1000.0 : P; }
  // World coordinates of a point: T across and P up, in a T-XCO2 section
  // XCO2 (held as P) across and T up.
  double X(double T, double P) const { return section_ ? P : T; }
  // With kbar, T = 500 and P = 3000 fall at (500, 3); in a section, T = 500 at the fraction 0.2
  // falls at (0.2, 500).
  double Y(double T, double P) const { return section_ ? T : y(P); }

  // Negative numbers are not reactions but choose a fixed ink. Reactions share the one palette
  // entry kInk, reloaded here with the colour of their slot, so this must be called again whenever
  // the reaction changes.
  void ink(int reaction) {
    if (reaction < 0) {
      pls_.col0(reaction == -1 ? kText : reaction == kLimitText ? kLimitInk : kFieldInk);
      return;
    }
    const Rgb c = colour(slot_.at(static_cast<std::size_t>(reaction)));
    pls_.scol0(kInk, c.r, c.g, c.b);
    pls_.col0(kInk);
  }

  void curve(const Curve& c) {
    if (!slot_.count(c.reaction)) return;
    ink(static_cast<int>(c.reaction));
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
      const CurvePoint &a = c.points[i], &b = c.points[i + 1];
      if (!segmentDrawn(a, b, p_.metastable)) continue;
      // One metastable end makes the whole segment metastable, drawn thin and dashed.
      const bool stable = a.stable && b.stable;
      pls_.lsty(stable ? 1 : 2);
      pls_.width(stable ? 2.4 : 1.1);
      pls_.join(X(a.T, a.P), Y(a.T, a.P), X(b.T, b.P), Y(b.T, b.P));
    }
    // Solid again, so that the dashes do not carry over into what is drawn next.
    pls_.lsty(1);
  }

  void boundary(const ModelBoundary& b) {
    pls_.col0(kLimitInk);
    pls_.width(0.8);
    pls_.lsty(1);
    // Each piece is joined on its own, so no line bridges the gap between two.
    for (const auto& piece : b.pieces)
      for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
        const PT &a = piece[i], &b = piece[i + 1];
        pls_.join(X(a.T, a.P), Y(a.T, a.P), X(b.T, b.P), Y(b.T, b.P));
      }
  }

  // mm of the plot to its world coordinates
  double wx(double x) const { return x0_ + (x - p_.plot.x0) / (p_.plot.x1 - p_.plot.x0) * (x1_ - x0_); }
  // For example, with the plot from 40 to 240 mm and the axis from 200 to 800, 90 mm falls at 350.
  double wy(double yy) const { return y0_ + (yy - p_.plot.y0) / (p_.plot.y1 - p_.plot.y0) * (y1_ - y0_); }

  void text(const Text& t) {
    ink(t.colour);
    pls_.schr(kCharMm, t.scale);
    if (t.upright) {
      // The direction is given as dx, dy: (0, 1) reads upwards, (1, 0) across.
      pls_.ptex(wx(t.x), wy(t.y), 0.0, 1.0, t.just, t.text.c_str());
    } else {
      pls_.ptex(wx(t.x), wy(t.y), 1.0, 0.0, t.just, t.text.c_str());
    }
  }

  void dot(const InvariantPoint& ip) {
    // Millimetres per world unit on each axis. Dividing the radius by them keeps the dot round
    // although the axes differ: 200 mm over 600 C makes 1.2 mm equal to 3.6 C.
    const double mmx = (p_.plot.x1 - p_.plot.x0) / (x1_ - x0_);
    const double mmy = (p_.plot.y1 - p_.plot.y0) / (y1_ - y0_);
    std::vector<PLFLT> px, py;
    // 25 points, the last on top of the first, so that the outline drawn with line() closes.
    for (int k = 0; k <= 24; ++k) {
      const double a = 2 * std::numbers::pi * k / 24;
      px.push_back(X(ip.T, ip.P) + 1.2 * std::cos(a) / mmx);
      py.push_back(Y(ip.T, ip.P) + 1.2 * std::sin(a) / mmy);
    }
    pls_.col0(kText);
    pls_.lsty(1);
    if (ip.stable) {
      pls_.fill(static_cast<PLINT>(px.size()), px.data(), py.data());
    } else {
      // Filled with the background colour first, which hides the curves beneath a hollow point.
      pls_.col0(0);
      pls_.fill(static_cast<PLINT>(px.size()), px.data(), py.data());
      pls_.col0(kText);
      pls_.width(1.2);
      pls_.line(static_cast<PLINT>(px.size()), px.data(), py.data());
    }
  }

  // Title, notes and legend, in mm of the page.
  void page() {
    pls_.vpor(0.0, 1.0, 0.0, 1.0);
    // One unit is now 1 mm with the origin at the bottom left, so the lines run down from the page
    // height.
    pls_.wind(0.0, p_.W, 0.0, p_.H);
    pls_.col0(kText);
    double yy = p_.H - 6 - 1.25 * kCharMm / 2;
    pls_.schr(kCharMm, 1.25);
    for (const std::string& l : p_.title) {
      pls_.ptex(p_.W / 2, yy, 1.0, 0.0, 0.5, l.c_str());
      yy -= 1.25 * kCharMm * 1.55;
    }
    pls_.schr(kCharMm, 0.85);
    for (const std::string& l : p_.notes) {
      pls_.ptex(p_.W / 2, yy, 1.0, 0.0, 0.5, l.c_str());
      yy -= 0.85 * kCharMm * 1.55;
    }
    legend();
  }

  void legend() {
    const double pitch = 1.7 * kCharMm * p_.legendScale;
    const double colWidth = (p_.legend.x1 - p_.legend.x0) / p_.columns;
    double x = p_.legend.x0, yy = p_.legend.y1 - pitch / 2;
    std::size_t used = 0;
    pls_.schr(kCharMm, p_.legendScale);
    if (p_.entries.empty()) {
      pls_.col0(kText);
      pls_.ptex(x + 1, yy, 1.0, 0.0, 0.0, "no reaction is at equilibrium in the window");
    }
    for (std::size_t k = 0; k < p_.entries.size(); ++k) {
      const auto& e = p_.entries[k];
      // An entry is not split between columns: with 6 rows, 5 used and an entry of 2 lines, it
      // opens the next column. An empty column takes it whatever its length, so an overlong entry
      // does not leave a column blank.
      if (p_.columns > 1 && used > 0 && used + e.size() > p_.legendRows) {
        x += colWidth, yy = p_.legend.y1 - pitch / 2, used = 0;
      }
      const int r = p_.entryColour[k];
      // Field keys have no reaction and get no sample line. The sample is drawn before yy moves,
      // level with the entry's first line.
      if (r >= 0) {
        ink(r);
        pls_.width(2.4);
        pls_.join(x + 1, yy, x + 8, yy);
      }
      pls_.col0(r >= 0 ? kText : kFieldInk);
      for (const std::string& l : e) {
        pls_.ptex(x + 10, yy, 1.0, 0.0, 0.0, l.c_str());
        yy -= pitch;
        ++used;
      }
    }
  }

  plstream& pls_;
  const Diagram& d_;
  const Plan& p_;
  bool kbar_ = true;
  bool section_ = false;               // a T-XCO2 section: XCO2 across, T up
  double x0_ = 0, x1_ = 1, y0_ = 0, y1_ = 1;  // the plot's world coordinates
  // Reaction number to its position in the plan's drawn list; curve() skips reactions that are
  // missing here, while ink() throws for them.
  std::map<std::size_t, std::size_t> slot_;
};

}  // namespace

void paint(plstream& pls, const Diagram& d, const Plan& plan) { Painter(pls, d, plan).draw(); }

}  // namespace kw::diagram::figure
