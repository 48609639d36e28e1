// Isobaric T-XCO2 sections: each curve is the equilibrium temperature of
// its reaction at every CO2 fraction, and the isobaric invariant points lie
// where the P-T diagrams at their fractions put their invariant points.
#include <gtest/gtest.h>

#include <cmath>

#include "database/catalog.h"
#include "diagram/model.h"
#include "evaluator/evaluate.h"
#include "teqsearch/root.h"

namespace kw::diagram {
namespace {

// Checks isobaric T-XCO2 sections by two other routes through the same library. One test takes the
// temperature of a curve point and solves for it again with the reaction loaded at that fraction.
// The other builds a P-T diagram around an invariant point and looks for the same point there.
// Both share one catalog, loaded from the source tree on first use, and neither compares with
// stored temperatures.
const db::Catalog& shipped() {
  static const db::Catalog c = db::Catalog::load(KWOLAN_SOURCE_DIR "/data/magic.dat");
  return c;
}

TEST(DiagramSection, CalciteQuartzIsTheEquilibriumTemperatureAtEveryFraction) {
  for (double P : {1000.0, 2000.0}) {
    const Diagram d = buildSection(shipped(), {"CALCITE", "QUARTZ", "WOLLASTONITE", "H2O", "CO2"}, P, {0, 1, 400, 900});
    ASSERT_EQ(d.isobar, P);
    ASSERT_EQ(d.reactionTexts, std::vector<std::string>{"CALCITE + QUARTZ = WOLLASTONITE + CO2"});
    ASSERT_FALSE(d.curves.empty());
    std::size_t checked = 0;
    double lowest = 1, highest = 0;
    for (const Curve& c : d.curves)
      for (const CurvePoint& p : c.points) {
        // In a section the P of a point holds the CO2 fraction, not a pressure. Invariant points
        // and points within 1e-6 of a pure fluid are not solved again.
        if (p.invariant || p.P < 1e-6 || p.P > 1 - 1e-6) continue;
        const Reaction r = loadedReaction(shipped(), d, c.reaction, p.P);
        EvalMemory m(r);
        evaluateReference(r, m);
        // The search gets 5 degrees on either side of the curve's temperature, so a curve further
        // off than that ends without Found.
        const SearchResult s = equilibriumTemperature(r, P, {SearchKind::Fluid, 0, 1, p.P, p.T - 5, p.T + 5}, m);
        ASSERT_EQ(s.outcome, SearchOutcome::Found) << P << " bar, XCO2 " << p.P;
        EXPECT_NEAR(s.T, p.T, 1e-3) << P << " bar, XCO2 " << p.P;
        EXPECT_TRUE(p.stable);
        lowest = std::min(lowest, p.P), highest = std::max(highest, p.P);
        ++checked;
      }
    EXPECT_GT(checked, 50u);
    EXPECT_LT(lowest, 0.01);   // from the water-rich side
    EXPECT_GT(highest, 0.98);  // to nearly pure CO2 (2 kbar: 757 C)
  }
}

TEST(DiagramSection, InvariantPointsAreThoseOfThePTDiagramsAtTheirFractions) {
  const std::vector<std::string> phases = {"CALCITE",  "DOLOMITE",   "QUARTZ", "TALC", "TREMOLITE",
                                           "DIOPSIDE", "FORSTERITE", "H2O",    "CO2"};
  const Diagram s = buildSection(shipped(), phases, 2000, {0, 1, 400, 900});
  std::size_t checked = 0, stable = 0;
  for (const InvariantPoint& ip : s.invariants) {
    if (ip.P < 0.01 || ip.P > 0.99) continue;
    stable += ip.stable;
    std::vector<std::string> names;
    for (std::size_t k : ip.phases) names.push_back(s.system.phases[k].name);
    // The window is centred on the point, 500 bar and 20 degrees each way, at the point's own
    // fraction.
    const Diagram pt = build(shipped(), names, {1500, 2500, ip.T - 20, ip.T + 20}, ip.P);
    bool found = false;
    for (const InvariantPoint& q : pt.invariants) {
      if (std::fabs(q.T - ip.T) > 0.01 || std::fabs(q.P - 2000) > 0.5) continue;
      found = true;
      std::vector<std::string> theirs;
      for (std::size_t k : q.phases) theirs.push_back(pt.system.phases[k].name);
      // Vectors compare in order, so both systems must list the phases in the same sequence.
      EXPECT_EQ(theirs, names);
    }
    EXPECT_TRUE(found) << ip.T << " C, XCO2 " << ip.P;
    ++checked;
  }
  EXPECT_GE(checked, 5u);
  EXPECT_GE(stable, 2u);
}

}  // namespace
}  // namespace kw::diagram
