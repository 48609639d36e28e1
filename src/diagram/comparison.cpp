// Several datasets' diagrams of one system in one figure: a colour per
// dataset, each dataset's reactions numbered in its own list, the legend
// naming each dataset with its source.
#include <plplot.h>
#include <plstream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "diagram/comparison.h"

namespace kw::diagram {

namespace {

constexpr PLFLT kLeft = 0.09, kRight = 0.66, kBottom = 0.10, kTop = 0.86;
constexpr PLFLT kLegendLeft = 0.68, kLegendRight = 0.995;
// Slot kInk is rewritten by ink() for each dataset; kText and kGrid are used as the stream's
// colour map already holds them.
constexpr PLINT kText = 1, kGrid = 2, kInk = 15;

struct Rgb {
  int r, g, b;
};

Rgb colour(std::size_t i) {
  static constexpr std::array<Rgb, 6> kPalette{
      {{31, 119, 180}, {214, 39, 40}, {44, 160, 44}, {255, 127, 14}, {148, 103, 189}, {64, 64, 64}}};
  // The palette wraps, so a seventh dataset (index 6) gets the first colour again.
  return kPalette[i % kPalette.size()];
}

// Millimetres per world unit along each axis of the current viewport.
void worldScale(plstream& pls, double& mmx, double& mmy) {
  PLFLT sx0, sx1, sy0, sy1, vx0, vx1, vy0, vy1, wx0, wx1, wy0, wy1;
  pls.gspa(sx0, sx1, sy0, sy1);
  pls.gvpd(vx0, vx1, vy0, vy1);
  pls.gvpw(wx0, wx1, wy0, wy1);
  // The viewport's share of the page times the page size in mm, over the world range: 0.57 of a
  // 200 mm page across 800 degrees gives 0.1425 mm per degree.
  mmx = (vx1 - vx0) * (sx1 - sx0) / (wx1 - wx0);
  mmy = (vy1 - vy0) * (sy1 - sy0) / (wy1 - wy0);
}

// A filled disc of the current colour.
void disc(plstream& pls, double x, double yy, double radiusMm) {
  double mmx, mmy;
  worldScale(pls, mmx, mmy);
  std::vector<PLFLT> px, py;
  // A 24-sided polygon. Dividing by each axis's own scale keeps it round on the page although T
  // and P have different units: at 0.1425 mm per degree, 1.6 mm spans about 11.2 degrees.
  for (int k = 0; k < 24; ++k) {
    const double a = 2 * std::numbers::pi * k / 24;
    px.push_back(x + radiusMm * std::cos(a) / mmx);
    py.push_back(yy + radiusMm * std::sin(a) / mmy);
  }
  pls.fill(static_cast<PLINT>(px.size()), px.data(), py.data());
}


// Several datasets' diagrams of one system over one another: a colour per
// dataset, the reactions numbered within each dataset.
class ComparisonPainter {
 public:
  // `ds` must not be empty: the first diagram's window sets the axes and the pressure unit for all
  // the datasets.
  ComparisonPainter(plstream& pls, const std::vector<DatasetDiagram>& ds) : pls_(pls), ds_(ds) {
    const Window& w = ds.front().diagram.window;
    kbar_ = w.Pmax >= 2000;
    slots_.resize(ds.size());
  }

  // The order matters: title() sets a viewport of its own, so the plot's viewport follows it, and
  // legend() comes last because it lists the reactions that curve() has entered in slots_.
  void draw(const std::string& note) {
    const Window& w = ds_.front().diagram.window;
    pls_.adv(0);
    title(note);
    pls_.vpor(kLeft, kRight, kBottom, kTop);
    pls_.wind(w.Tmin, w.Tmax, y(w.Pmin), y(w.Pmax));
    pls_.width(0.5);
    pls_.col0(kGrid);
    pls_.box("g", 0.0, 0, "g", 0.0, 0);
    for (std::size_t i = 0; i < ds_.size(); ++i) {
      const Diagram& d = ds_[i].diagram;
      for (const Curve& c : d.curves) curve(i, c);
      for (const Curve& c : d.curves) curveLabel(i, c);
      // Needed for a dataset without curves, where no earlier call has set its colour.
      ink(i);
      for (const InvariantPoint& ip : d.invariants)
        if (ip.stable) disc(pls_, ip.T, y(ip.P), 1.6);
    }
    pls_.width(1.0);
    pls_.lsty(1);
    pls_.col0(kText);
    pls_.schr(0.0, 0.95);
    pls_.box("bcnst", 0.0, 0, "bcnstv", 0.0, 0);
    pls_.schr(0.0, 1.1);
    pls_.mtex("b", 2.9, 0.5, 0.5, "T (C)");
    pls_.mtex("l", 4.0, 0.5, 0.5, kbar_ ? "P (kbar)" : "P (bar)");
    legend();
  }

 private:
  // Pressures must pass through here before plotting, since the window's world coordinates are in
  // the same unit: with kbar_ set, 5000 bar is drawn at 5.
  double y(double P) const { return kbar_ ? P / 1000.0 : P; }

  void ink(std::size_t dataset) {
    const Rgb c = colour(dataset);
    pls_.scol0(kInk, c.r, c.g, c.b);
    pls_.col0(kInk);
  }

  // The reaction's position in its dataset's list, appended at first sight. Curves of reactions 7,
  // 3, 7 get slots 0, 1, 0 and are labelled 1, 2, 1.
  std::size_t slot(std::size_t dataset, std::size_t reaction) {
    auto& s = slots_[dataset];
    auto it = std::find(s.begin(), s.end(), reaction);
    if (it != s.end()) return static_cast<std::size_t>(it - s.begin());
    s.push_back(reaction);
    return s.size() - 1;
  }

  void title(const std::string& note) {
    pls_.vpor(0.0, 1.0, 0.0, 1.0);
    pls_.wind(0.0, 1.0, 0.0, 1.0);
    pls_.col0(kText);
    std::vector<std::string> formulas;
    // Phases that share a formula, such as polymorphs, give one entry in the title.
    for (const Phase& p : ds_.front().diagram.system.phases)
      if (std::find(formulas.begin(), formulas.end(), p.formula) == formulas.end()) formulas.push_back(p.formula);
    std::string t;
    for (const std::string& f : formulas) t += (t.empty() ? "" : ", ") + f;
    for (std::size_t i = 0; i < ds_.size(); ++i)
      t += (i == 0 ? " from " : i + 1 == ds_.size() ? " and " : ", ") + ds_[i].dataset;
    pls_.schr(0.0, t.size() > 80 ? 0.9 : 1.2);
    pls_.ptex(0.5, 0.955, 1.0, 0.0, 0.5, t.c_str());
    pls_.schr(0.0, 0.85);
    std::string sub = "one colour per dataset; solid: stable, dashed: metastable, dots: stable invariant points";
    if (!note.empty()) sub += "; " + note;
    pls_.ptex(0.5, 0.915, 1.0, 0.0, 0.5, sub.c_str());
  }

  void curve(std::size_t dataset, const Curve& c) {
    ink(dataset);
    slot(dataset, c.reaction);
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
      const CurvePoint &a = c.points[i], &b = c.points[i + 1];
      // A segment is solid only when both its ends are stable, so one that crosses into a
      // metastable stretch is dashed.
      const bool stable = a.stable && b.stable;
      pls_.lsty(stable ? 1 : 2);
      pls_.width(stable ? 2.4 : 1.0);
      pls_.join(a.T, y(a.P), b.T, y(b.P));
    }
    pls_.lsty(1);
  }

  // The reaction's number near the end of its longest stable run (datasets
  // apart along the curve, so that close curves keep readable numbers).
  void curveLabel(std::size_t dataset, const Curve& c) {
    std::size_t bestStart = 0, bestLen = 0, start = 0;
    // The loop runs one step past the last point to close a run that reaches the end. Flags 0 1 1
    // 1 0 1 give runs of 3 (from point 1) and 1 (from point 5); the first is kept. On a tie the
    // earlier run stays.
    for (std::size_t i = 0; i <= c.points.size(); ++i) {
      if (i < c.points.size() && c.points[i].stable) continue;
      if (i - start > bestLen) bestLen = i - start, bestStart = start;
      start = i + 1;
    }
    // A curve with no stable point is labelled along its whole length.
    const std::size_t len = bestLen > 0 ? bestLen : c.points.size(), first = bestLen > 0 ? bestStart : 0;
    // With two datasets and a run of 30 points from point 10, the labels fall at points 20 and 30.
    const std::size_t at = first + len * (dataset + 1) / (ds_.size() + 1);
    const CurvePoint& p = c.points[std::min(at, c.points.size() - 1)];
    ink(dataset);
    pls_.schr(0.0, 0.8);
    const std::string n = std::to_string(slot(dataset, c.reaction) + 1);
    // The negative justification starts the text to the right of the point, by 0.3 of its length.
    pls_.ptex(p.T, y(p.P), 1.0, 0.0, -0.3, n.c_str());
  }

  void legend() {
    pls_.vpor(kLegendLeft, kLegendRight, kBottom, kTop);
    PLFLT sx0, sx1, sy0, sy1;
    pls_.gspa(sx0, sx1, sy0, sy1);
    const double width = (kLegendRight - kLegendLeft) * (sx1 - sx0), height = (kTop - kBottom) * (sy1 - sy0);
    // World units here are millimetres, so the character height from gchr can be used directly in
    // the layout.
    pls_.wind(0.0, width, 0.0, height);
    std::size_t lines = 0, longest = 1;
    for (std::size_t i = 0; i < ds_.size(); ++i) {
      // A heading plus at least one line, as an empty list still prints a notice.
      lines += 1 + std::max<std::size_t>(1, slots_[i].size());
      longest = std::max(longest, source(ds_[i].dataset).size() + 2);
      for (std::size_t r : slots_[i]) longest = std::max(longest, ds_[i].diagram.reactionTexts[r].size() + 4);
    }
    PLFLT defHt, ht;
    pls_.schr(0.0, 1.0);
    pls_.gchr(defHt, ht);
    // The tighter of two fits: rows two character heights apart, and about 0.75 of a height per
    // character after 11 mm for the colour sample. With height 160, ht 4 and 40 lines the first
    // gives 160 / 320 = 0.5, a pitch of 4 mm.
    const double textScale = std::clamp(std::min(height / (2.0 * ht * static_cast<double>(lines)),
                                                 (width - 11.0) / (0.75 * ht * static_cast<double>(longest))),
                                        0.35, 0.8);
    const double pitch = 2.0 * ht * textScale;
    pls_.schr(0.0, textScale);
    double yy = height - pitch / 2;
    for (std::size_t i = 0; i < ds_.size(); ++i) {
      ink(i);
      pls_.width(3.0);
      pls_.join(1.0, yy, 8.0, yy);
      pls_.ptex(10.0, yy, 1.0, 0.0, 0.0, source(ds_[i].dataset).c_str());
      yy -= pitch;
      pls_.col0(kText);
      if (slots_[i].empty()) {
        pls_.ptex(10.0, yy, 1.0, 0.0, 0.0, "no reaction at equilibrium in the window");
        yy -= pitch;
      }
      for (std::size_t k = 0; k < slots_[i].size(); ++k, yy -= pitch) {
        // k + 1 is the number curveLabel() printed beside the curve, so the list must keep its
        // order.
        const std::string text = std::to_string(k + 1) + "  " + ds_[i].diagram.reactionTexts[slots_[i][k]];
        pls_.ptex(10.0, yy, 1.0, 0.0, 0.0, text.c_str());
      }
    }
  }

  // The dataset's name with its source.
  static std::string source(const std::string& dataset) {
    static const std::pair<const char*, const char*> kSources[] = {
        {"helgeson", "shipped database"},  {"hp62", "Holland & Powell 2011"},
        {"hp633", "Holland et al. 2018"},      {"hp634", "ds634"},
        {"hp635", "ds635"},                    {"hp636", "ds636"},
        {"berman", "Berman 1988 and later"}};
    for (const auto& [name, text] : kSources)
      if (dataset == name) return dataset + " (" + text + ")";
    // A name not in the table is shown without a source.
    return dataset;
  }

  plstream& pls_;
  // Held by reference, so the diagrams must outlive the painter.
  const std::vector<DatasetDiagram>& ds_;
  bool kbar_ = true;
  // Per dataset, indices into its reactionTexts in the order the curves were drawn.
  std::vector<std::vector<std::size_t>> slots_;
};

}  // namespace

void paintComparison(plstream& pls, const std::vector<DatasetDiagram>& diagrams, const std::string& note) {
  ComparisonPainter(pls, diagrams).draw(note);
}

}  // namespace kw::diagram
