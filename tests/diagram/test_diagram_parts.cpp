// The parts of a phase diagram on made-up phases: exact relations among
// compositions, the enumeration of reactions, the zero contour, and a whole
// diagram of three polymorphs with linear Gibbs energies.
#include <gtest/gtest.h>

#include <cmath>

#include "diagram/contour.h"
#include "diagram/diagram.h"
#include "diagram/fields.h"
#include "diagram/linalg.h"
#include "diagram/reactions.h"
#include "diagram/schreinemakers.h"
#include "diagram/stability.h"
#include "diagram/system.h"

namespace kw::diagram {
namespace {

ChemicalSystem systemOf(const std::vector<std::pair<std::string, std::string>>& phases) {
  std::vector<Phase> p;
  for (const auto& [name, formula] : phases) p.push_back({name, formula, PhaseSource::Mineral, 0, ""});
  return makeSystem(p);
}

std::vector<std::string> texts(const ChemicalSystem& s) {
  std::vector<std::string> out;
  for (const UnivariantReaction& r : enumerateReactions(s)) out.push_back(reactionText(r, s));
  return out;
}

TEST(DiagramAlgebra, ReactionsAmongFormulas) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> phases;
    std::vector<std::string> reactions;  // as enumerated (first phase on the right)
  };
  const std::vector<Case> cases = {
      {{{"KY", "Al2SiO5"}, {"AND", "Al2SiO5"}, {"SIL", "Al2SiO5"}}, {"AND = KY", "SIL = KY", "SIL = AND"}},
      {{{"BRU", "Mg(OH)2"}, {"PER", "MgO"}, {"W", "H2O"}}, {"PER + W = BRU"}},
      // fo + qz = 2 en; the pairs are independent
      {{{"FO", "Mg2SiO4"}, {"EN", "MgSiO3"}, {"QZ", "SiO2"}}, {"2 EN = FO + QZ"}},
      // counts in decimals: 2 Fe0.5O = FeO2 is no reaction, Fe0.5O and FeO are one
      {{{"A", "Fe0.5O"}, {"B", "Fe2O4"}, {"C", "CaO"}}, {"B = 4 A"}},
      // independent compositions
      {{{"A", "MgO"}, {"B", "SiO2"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(systemOf(c.phases)), c.reactions) << c.phases.front().second;
}

TEST(DiagramAlgebra, RelationsAndLimits) {
  EXPECT_EQ(uniqueRelation({{2, 1, 5}, {2, 1, 5}}), (std::vector<std::int64_t>{1, -1}));
  EXPECT_EQ(uniqueRelation({{1, 0}, {0, 1}, {1, 1}}), (std::vector<std::int64_t>{1, 1, -1}));
  EXPECT_FALSE(uniqueRelation({{1, 0}, {0, 1}}));                    // none
  EXPECT_FALSE(uniqueRelation({{1, 0}, {2, 0}, {3, 0}}));            // two
  EXPECT_EQ(rank({{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}), 2);
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 13; ++i) many.push_back({"P" + std::to_string(i), "MgO"});
  EXPECT_THROW(enumerateReactions(systemOf(many)), std::invalid_argument);
  EXPECT_THROW(systemOf({{"X", "Mg(OH"}}), std::exception);
  EXPECT_THROW(systemOf({{"X", "CO3-2"}}), std::invalid_argument);
}

// Every traced point lies on the contour: to 0.01 K in T where the curve is
// a function of P.
TEST(DiagramContour, CurvesThatBendBackAndClose) {
  const Grid g{{1, 10000, 200, 1000}, 41, 41};
  struct Case {
    const char* what;
    Field2 f;
    std::size_t lines;
    bool closed;
  };
  const std::vector<Case> cases = {
      // T(P) with a maximum in T: the curve bends back in P
      {"parabola", [](double P, double T) { return T - (800.0 - 4e-5 * (P - 5000) * (P - 5000)); }, 1, false},
      // an ellipse inside the window
      {"ellipse",
       [](double P, double T) { return std::pow((T - 600) / 150, 2) + std::pow((P - 5000) / 3000, 2) - 1; }, 1, true},
      // two curves
      {"two lines", [](double, double T) { return (T - 400) * (T - 700); }, 2, false},
  };
  for (const Case& c : cases) {
    const auto lines = traceZero(c.f, g);
    ASSERT_EQ(lines.size(), c.lines) << c.what;
    for (const auto& line : lines) {
      EXPECT_EQ(line.front().P == line.back().P && line.front().T == line.back().T, c.closed) << c.what;
      for (const Crossing& p : line) {
        EXPECT_TRUE(p.zero) << c.what;
        // the zero lies within 0.01 K along T or within 0.01 bar along P
        const bool inT = c.f(p.P, p.T - 0.01) * c.f(p.P, p.T + 0.01) <= 0;
        const bool inP = c.f(p.P - 0.01, p.T) * c.f(p.P + 0.01, p.T) <= 0;
        EXPECT_TRUE(inT || inP) << c.what << " at " << p.P << " bar " << p.T << " C";
      }
    }
  }
}

// Three polymorphs with G linear in T and P meet at 500 C and 4000 bars.
struct Polymorphs {
  double T0 = 500, P0 = 4000;
  // G = -S (T - T0) + V (P - P0) / 41.84 (cal; V in cm3)
  std::vector<std::function<double(double, double)>> g() const {
    auto phase = [T0 = T0, P0 = P0](double S, double V) {
      return [=](double P, double T) { return -S * (T - T0) + V * (P - P0) / 41.84; };
    };
    return {phase(20.0, 44.1), phase(22.3, 51.5), phase(23.0, 49.9)};  // KY, AND, SIL
  }
};

TEST(DiagramWhole, PolymorphsMeetAtOneStablePointObeyingTheRule) {
  FunctionEnergies e(Polymorphs{}.g());
  Diagram d = build(systemOf({{"KY", "Al2SiO5"}, {"AND", "Al2SiO5"}, {"SIL", "Al2SiO5"}}), e,
                    {1, 10000, 200, 1000});
  ASSERT_EQ(d.reactions.size(), 3u);
  EXPECT_EQ(d.reactionTexts, (std::vector<std::string>{"KY = AND", "KY = SIL", "AND = SIL"}));
  ASSERT_EQ(d.invariants.size(), 1u);
  EXPECT_NEAR(d.invariants[0].T, 500.0, 1e-6);
  EXPECT_NEAR(d.invariants[0].P, 4000.0, 1e-4);
  EXPECT_TRUE(d.invariants[0].stable);
  EXPECT_EQ(d.invariants[0].reactions.size(), 3u);
  EXPECT_TRUE(schreinemakersViolations(d, e).empty());
  // KY = SIL above the point, the two reactions of AND below it.
  for (const Curve& c : d.curves)
    for (const CurvePoint& p : c.points) {
      if (p.invariant || std::fabs(p.P - 4000) < 1) continue;
      const bool above = p.P > 4000;
      EXPECT_EQ(p.stable, c.reaction == 1 ? above : !above) << d.reactionTexts[c.reaction] << " " << p.P;
    }
  // one field per polymorph, each its own phase
  ASSERT_EQ(d.fields.size(), 3u);
  for (const Field& f : d.fields) EXPECT_EQ(f.assemblages, (std::vector<std::vector<std::size_t>>{{f.assemblages.at(0).at(0)}}));
}

TEST(DiagramWhole, TheCheckCatchesAWrongStability) {
  FunctionEnergies e(Polymorphs{}.g());
  Diagram d = build(systemOf({{"KY", "Al2SiO5"}, {"AND", "Al2SiO5"}, {"SIL", "Al2SiO5"}}), e,
                    {1, 10000, 200, 1000});
  for (Curve& c : d.curves)
    if (c.reaction == 1)
      for (CurvePoint& p : c.points) p.stable = !p.stable;
  EXPECT_FALSE(schreinemakersViolations(d, e).empty());
}

// The faces of the lower hull are the sets of `rank` phases that the linear
// program finds at the lowest Gibbs energy of their own bulk composition.
TEST(DiagramFields, TheHullsFacesAreTheMinimizersAssemblages) {
  const ChemicalSystem s = systemOf({{"BRU", "Mg(OH)2"}, {"PER", "MgO"}, {"FO", "Mg2SiO4"}, {"TC", "Mg3Si4O10(OH)2"},
                                     {"EN", "MgSiO3"}, {"QZ", "SiO2"}, {"W", "H2O"}});
  const LowerHull hull(s, 1e-2);
  GibbsMinimizer lp(s);
  unsigned seed = 12345;
  auto noise = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 20000) - 10000.0;  // cal
  };
  const std::vector<double> base = {-200000, -136000, -490000, -1320000, -350000, -205000, -57000};
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<double> G = base;
    for (double& g : G) g += noise();
    std::vector<int> faces;
    const auto sets = hull.assemblages(G, faces);
    std::vector<std::vector<std::size_t>> byLp;
    for (std::size_t a = 0; a < 7; ++a)
      for (std::size_t b = a + 1; b < 7; ++b)
        for (std::size_t c = b + 1; c < 7; ++c) {
          IntColumns cols{s.columns[a], s.columns[b], s.columns[c]};
          if (rank(cols) < 3) continue;
          std::vector<double> amounts(7, 0.0);
          amounts[a] = amounts[b] = amounts[c] = 1;
          if (lp.excess(amounts, G) <= 1e-2) byLp.push_back({a, b, c});
        }
    EXPECT_EQ(sets, byLp) << trial;
  }
}

// A field one degree wide, far thinner than a pixel of the raster, is
// found and labelled once, inside its band.
TEST(DiagramFields, AThinFieldIsLabelledOnce) {
  FunctionEnergies e({[](double, double) { return 0.0; }, [](double, double T) { return -10 * (T - 500); },
                      [](double, double T) { return -20 * (T - 500.5); }});
  const Diagram d = build(systemOf({{"A", "Al2SiO5"}, {"B", "Al2SiO5"}, {"C", "Al2SiO5"}}), e, {1, 10000, 200, 1000});
  ASSERT_EQ(d.fields.size(), 3u);
  for (const Field& f : d.fields) {
    ASSERT_EQ(f.assemblages.size(), 1u);
    const std::size_t phase = f.assemblages[0].at(0);
    const double lo[] = {200, 500, 501}, hi[] = {500, 501, 1000};
    EXPECT_TRUE(f.T > lo[phase] && f.T < hi[phase]) << phase << " at " << f.T;
  }
}

}  // namespace
}  // namespace kw::diagram
