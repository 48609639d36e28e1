// The figure's plan, as a reader checks it: the reactions numbered as the
// console and the table number them, the metastable halves left out of a
// crowded diagram with a note, every field labelled once, labels that never
// lie on one another and stay inside the plot, the legend on the page.
#include <gtest/gtest.h>

#include "database/catalog.h"
#include "diagram/model.h"
#include "diagram/painter.h"

namespace kw::diagram {
namespace {

const db::Catalog& shipped() {
  static const db::Catalog c = db::Catalog::load(KWOLAN_SOURCE_DIR "/data/magic.dat");
  return c;
}

const std::vector<std::string> kMsh7 = {"BRUCITE", "PERICLASE", "FORSTERITE", "TALC", "ENSTATITE", "QUARTZ", "H2O"};

std::vector<std::string> kMsh9() {
  std::vector<std::string> p = kMsh7;
  p.insert(p.end(), {"CHRYSOTILE", "ANTHOPHYLLITE"});
  return p;
}

// Label boxes as the plan estimates them.
Box boxOf(const figure::Text& t) {
  double w = 0;
  for (char c : t.text) w += (c == ' ' ? 0.42 : 0.76) * figure::kCharMm * t.scale;
  return Box::around(t.x, t.y, w * 0.9, figure::kCharMm * t.scale * 0.9);
}

struct Case {
  const char* what;
  std::vector<std::string> phases;
  FigureOptions options;
  bool metastable;  // drawn
};

TEST(DiagramFigure, NumbersLabelsAndLegendAsAReaderNeedsThem) {
  FigureOptions stableOnly, all;
  stableOnly.metastable = FigureOptions::Metastable::Leave;
  all.metastable = FigureOptions::Metastable::Draw;
  all.metastablePoints = true;
  const std::vector<Case> cases = {
      {"MgO-SiO2-H2O, 7 phases", kMsh7, {}, true},
      {"the same, stable halves only", kMsh7, stableOnly, false},
      {"MgO-SiO2-H2O, 9 phases: crowded", kMsh9(), {}, false},
      {"9 phases, everything", kMsh9(), all, true},
      {"K2O-Al2O3-SiO2-H2O",
       {"MUSCOVITE", "K-FELDSPAR", "QUARTZ", "SILLIMANITE", "ANDALUSITE", "CORUNDUM", "H2O"},
       {},
       true},
  };
  for (const Case& c : cases) {
    const Diagram d = build(shipped(), c.phases, {1, 10000, 200, 1000});
    const figure::Plan p = figure::plan(d, c.options);
    EXPECT_EQ(p.metastable, c.metastable) << c.what;
    std::string notes;
    for (const std::string& n : p.notes) notes += n + " ";
    EXPECT_EQ(notes.find("are left out") != std::string::npos, !c.metastable && c.options.metastable == FigureOptions::Metastable::Auto)
        << c.what << ": " << notes;
    // legend: each drawn reaction under its own number, then the field keys
    ASSERT_GE(p.entries.size(), p.drawn.size());
    for (std::size_t k = 0; k < p.drawn.size(); ++k)
      EXPECT_EQ(p.entries[k].front().rfind(std::to_string(p.drawn[k] + 1) + "  ", 0), 0u) << c.what;
    // drawn reactions: with a stable curve, or any curve when the metastable halves are drawn
    for (std::size_t r : p.drawn) {
      bool stable = false;
      for (const Curve& cu : d.curves)
        for (const CurvePoint& q : cu.points) stable = stable || (cu.reaction == r && q.stable);
      EXPECT_TRUE(stable || c.metastable) << c.what << " " << r + 1;
    }
    // the curve labels are numbers of drawn reactions, in their colour
    std::size_t fieldTexts = 0;
    for (const figure::Text& t : p.labels) {
      if (t.colour >= 0) {
        EXPECT_EQ(t.text, std::to_string(t.colour + 1)) << c.what;
        EXPECT_NE(std::find(p.drawn.begin(), p.drawn.end(), static_cast<std::size_t>(t.colour)), p.drawn.end());
      }
      if (t.colour == -2) ++fieldTexts;
      EXPECT_TRUE(boxOf(t).inside(p.plot)) << c.what << ": " << t.text;
    }
    // every field has its label, in the plot or as a key
    EXPECT_GE(fieldTexts, d.fields.size()) << c.what;
    // no two labels on one another (lines of one field label apart)
    for (std::size_t i = 0; i < p.labels.size(); ++i)
      for (std::size_t j = i + 1; j < p.labels.size(); ++j) {
        const figure::Text &a = p.labels[i], &b = p.labels[j];
        if (a.colour == -2 && b.colour == -2 && std::fabs(a.x - b.x) < 1e-9) continue;
        EXPECT_FALSE(boxOf(a).overlaps(boxOf(b))) << c.what << ": " << a.text << " / " << b.text;
      }
    // invariant points drawn: stable ones, and with their option the metastable ones
    for (std::size_t i = 0; i < d.invariants.size(); ++i) {
      const bool drawn = std::find(p.points.begin(), p.points.end(), i) != p.points.end();
      EXPECT_EQ(drawn, d.invariants[i].stable || (c.options.metastablePoints && c.metastable)) << c.what;
    }
    // the title and the legend on the page
    EXPECT_GT(p.plot.y0, p.legend.y0 - 1e-9);
    EXPECT_LE(p.legend.x1, p.W);
    EXPECT_GE(p.legend.y0, 0.0);
  }
}

// An isobaric T-XCO2 section drawn as petrologists draw it: XCO2 across, T
// up. Each invariant point's number and each curve's number sit beside the
// point or the curve at its place so, and no two labels overlap.
TEST(DiagramFigure, SectionHasXCO2AcrossAndTUp) {
  const Window w{0, 1, 400, 800};
  const Diagram d = buildSection(shipped(), {"CALCITE", "DOLOMITE", "QUARTZ", "TALC", "TREMOLITE", "H2O", "CO2"}, 2000, w);
  const figure::Plan p = figure::plan(d, {});
  auto across = [&](double x) { return p.plot.x0 + (x - w.Pmin) / (w.Pmax - w.Pmin) * (p.plot.x1 - p.plot.x0); };
  auto up = [&](double T) { return p.plot.y0 + (T - w.Tmin) / (w.Tmax - w.Tmin) * (p.plot.y1 - p.plot.y0); };
  ASSERT_FALSE(p.points.empty());
  std::size_t numbers = 0;
  for (const figure::Text& t : p.labels) {
    EXPECT_TRUE(boxOf(t).inside(p.plot)) << t.text;
    for (std::size_t i : p.points)
      if (t.text == "I" + std::to_string(i + 1)) {
        ++numbers;
        EXPECT_LT(std::hypot(t.x - across(d.invariants[i].P), t.y - up(d.invariants[i].T)), 6.0) << t.text;
      }
    if (t.colour < 0) continue;
    double nearest = 1e9;
    for (const Curve& c : d.curves)
      if (c.reaction == static_cast<std::size_t>(t.colour))
        for (const CurvePoint& q : c.points) nearest = std::min(nearest, std::hypot(t.x - across(q.P), t.y - up(q.T)));
    EXPECT_LT(nearest, 6.0) << "curve " << t.text;
  }
  EXPECT_EQ(numbers, p.points.size());
  for (std::size_t i = 0; i < p.labels.size(); ++i)
    for (std::size_t j = i + 1; j < p.labels.size(); ++j) {
      const figure::Text &a = p.labels[i], &b = p.labels[j];
      if (a.colour == -2 && b.colour == -2 && std::fabs(a.x - b.x) < 1e-9) continue;
      EXPECT_FALSE(boxOf(a).overlaps(boxOf(b))) << a.text << " / " << b.text;
    }
}

}  // namespace
}  // namespace kw::diagram
