// Where a model of a phase changes (a fluid model switching at a
// temperature, the water model above 10 kbar), the energy of a reaction
// jumps through zero without an equilibrium: such places are boundaries of
// the models, never points of a curve.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "database/catalog.h"
#include "diagram/diagram_main.h"
#include "diagram/model.h"

namespace kw::diagram {
namespace {

const db::Catalog& shipped() {
  static const db::Catalog c = db::Catalog::load(KWOLAN_SOURCE_DIR "/data/magic.dat");
  return c;
}

const std::vector<std::string> kCmsCO2H2O = {"CALCITE",  "DOLOMITE",   "QUARTZ", "TALC", "TREMOLITE",
                                             "DIOPSIDE", "FORSTERITE", "H2O",    "CO2"};

struct Case {
  const char* what;
  std::vector<std::string> phases;
  Window window;
  std::optional<double> xco2;
  // a boundary that must be found: the phase, along a constant T (C) or P
  std::string phase;
  ModelBoundary::Along along;
  double at;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {"the fluid's H2O below and above 600 K",
       {"CALCITE", "TREMOLITE", "FORSTERITE", "DOLOMITE", "DIOPSIDE", "H2O"},
       {5000, 6000, 300, 350},
       0.5,
       "H2O",
       ModelBoundary::Along::T,
       326.85},
      {"nine phases in a fluid of XCO2 0.5", kCmsCO2H2O, {1, 10000, 300, 1000}, 0.5, "CO2", ModelBoundary::Along::T,
       326.85},
      {"nine phases, pure gases", kCmsCO2H2O, {1, 10000, 300, 400}, std::nullopt, "CO2", ModelBoundary::Along::T,
       326.85},
      {"CO2 at 1050 C",
       {"CALCITE", "QUARTZ", "WOLLASTONITE", "CO2"},
       {1, 12000, 300, 1200},
       std::nullopt,
       "CO2",
       ModelBoundary::Along::T,
       1050},
      {"water above 10 kbar",
       {"BRUCITE", "PERICLASE", "H2O"},
       {1, 12000, 200, 1000},
       std::nullopt,
       "H2O",
       ModelBoundary::Along::P,
       10000},
  };
  return c;
}

// Every point of every curve is an equilibrium: |dG| below the stated
// tolerance (1e-3 cal), the invariant points of their reactions to 1e-2 cal;
// the boundary is found, and no curve runs along it.
TEST(DiagramModelBoundaries, CurvesAreZerosAndJumpsAreBoundaries) {
  for (const Case& c : cases()) {
    const Diagram d = build(shipped(), c.phases, c.window, c.xco2);
    ModelEnergies e(shipped(), d.system, c.xco2);
    std::size_t points = 0;
    for (const Curve& curve : d.curves)
      for (const CurvePoint& p : curve.points) {
        if (p.invariant) continue;
        ++points;
        const double dG = reactionGibbs(d.reactions[curve.reaction], e, p.P, p.T);
        ASSERT_LE(std::fabs(dG), 1e-3) << c.what << ": " << d.reactionTexts[curve.reaction] << " at " << p.P
                                       << " bar " << p.T << " C";
      }
    EXPECT_GT(points, 0u) << c.what;
    for (const InvariantPoint& ip : d.invariants)
      for (std::size_t r : ip.reactions)
        EXPECT_LE(std::fabs(reactionGibbs(d.reactions[r], e, ip.P, ip.T)), 1e-2) << c.what << " " << ip.T;
    const ModelBoundary* found = nullptr;
    for (const ModelBoundary& b : d.boundaries)
      if (d.system.phases[b.phase].name == c.phase && b.along == c.along && std::fabs(b.at - c.at) < 0.01) found = &b;
    ASSERT_TRUE(found) << c.what;
    EXPECT_FALSE(found->reactions.empty());
    // the curves run up to the boundary from both sides: brucite's T(EQ)
    // jumps from 861.89 to 872.15 C at 10 kbar
    if (c.along == ModelBoundary::Along::P) {
      EXPECT_NE(boundaryText(d, *found).find("10000.0 bar, 861.89 to 872.15 C"), std::string::npos)
          << boundaryText(d, *found);
    }
    // along the boundary no curve: no two successive points of a curve on it
    for (const Curve& curve : d.curves)
      for (std::size_t i = 0; i + 1 < curve.points.size(); ++i) {
        const CurvePoint &a = curve.points[i], &b = curve.points[i + 1];
        const bool onT = c.along == ModelBoundary::Along::T && std::fabs(a.T - c.at) < 0.01 && std::fabs(b.T - c.at) < 0.01;
        const bool onP = c.along == ModelBoundary::Along::P && std::fabs(a.P - c.at) < 0.5 && std::fabs(b.P - c.at) < 0.5;
        EXPECT_FALSE(onT || onP) << c.what << ": " << d.reactionTexts[curve.reaction] << " along the boundary at "
                                 << a.P << " bar " << a.T << " C";
      }
  }
}

// The command names each boundary once on the error stream and lists its
// points in the table; the run still succeeds.
TEST(DiagramModelBoundaries, TheCommandNamesEachBoundaryOnce) {
  const Case& c = cases().front();
  std::ostringstream out, err;
  const int status = main({"--database", KWOLAN_SOURCE_DIR "/data/magic.dat", "--phases",
                           "CALCITE,TREMOLITE,FORSTERITE,DOLOMITE,DIOPSIDE,H2O", "--xco2", "0.5", "--P", "5000:6000",
                           "--T", "300:350", "--csv", "-"},
                          out, err);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_EQ(err.str(),
            "kwolan diagram: the model of H2O changes at 326.85 C (600.00 K), 5436.0 to 6000.0 bar: no equilibrium of "
            "reaction 1 crosses it\n")
      << c.what;
  std::istringstream table(out.str());
  std::size_t rows = 0, onIt = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.rfind("boundary,1,1,", 0) == 0) ++rows;
    if (line.rfind("curve,", 0) == 0 && line.find(",326.850") != std::string::npos) ++onIt;
  }
  EXPECT_GT(rows, 10u);
  EXPECT_EQ(onIt, 1u);  // the curve ends on it, and runs nowhere along it
}

}  // namespace
}  // namespace kw::diagram
