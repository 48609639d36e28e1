// The evaluator on its own: a reaction built from the species catalog and
// evaluated at the points of a golden table gives the numbers of its rows,
// with no stream anywhere.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "database/build.h"
#include "evaluator/evaluate.h"
#include "fortio/fortio.h"

namespace kw {
namespace {

// Opens in binary so that line ends arrive untranslated on each platform. A file that cannot be
// opened gives an empty vector, which the size check before each golden row turns into a failure.
std::vector<std::string> lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) {
    // Golden files with CR LF ends must compare equal to formatted records, which carry no line
    // end. The empty test comes first because back() on an empty string is undefined.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value. A missing name is
// therefore recorded as a failure and the test goes on with index 0.
int indexOf(const db::Catalog& c, const char* name) {
  const db::Species* s = c.byName(name);
  EXPECT_NE(s, nullptr) << name;
  return s ? s->index : 0;
}

TEST(Evaluator, BruciteIsobarFromTheCatalogGivesTheGoldenRows) {
  const std::string src = KWOLAN_SOURCE_DIR;
  const db::Catalog cat = db::Catalog::load(src + "/data/magic.dat");
  ReactionRequest q;
  q.title = "BRUCITE = PERICLASE + H2O";
  // Consumed species have negative coefficients. Water is not listed here; it enters through its
  // own flag and coefficient.
  q.species = {{indexOf(cat, "BRUCITE"), -1.0}, {indexOf(cat, "PERICLASE"), 1.0}};
  q.water = true;
  q.waterCoef = 1.0;
  const Reaction r = buildReaction(cat, q);

  // The same memory serves the reference state and then each point. The note list is shared too,
  // so the final check for no notes also covers the reference evaluation.
  EvalMemory mem;
  NoteList notes;
  evaluateReference(r, mem, Notes(&notes));
  const std::vector<std::string> golden = lines(src + "/tests/golden/brucite-isobar.report");
  int row = 0;
  // Five points, 25 to 425. The steps are whole numbers and exact in double, so the last one is
  // not lost to rounding.
  for (double T = 25.0; T <= 425.0; T += 100.0, ++row) {
    const StatePoint at = StatePoint::at(1.0, T);
    const Properties p = evaluate(r, at, EvalOptions{PathOption::Isobars, true}, mem, Notes(&notes));
    const auto text = fio::format("(1X,F9.3,4X,F9.1,3X,7(E15.6))",
                                  {at.P, at.T, p.dCp, p.dH, p.dS, p.dG, p.lnK, p.dV, p.waterFugacity});
    ASSERT_EQ(text.size(), 1u);
    // rows are lines 40, 42, ... of the report (1-based), each after a blank line
    ASSERT_LT(static_cast<std::size_t>(39 + 2 * row), golden.size());
    EXPECT_EQ(text[0], golden[static_cast<std::size_t>(39 + 2 * row)]) << "T = " << T;
  }
  EXPECT_TRUE(notes.notes.empty());
}

// A registered kind: properties linear in T and P, in joules.
struct LinearModel : StandardStateModel {
  double G0, S, V;
  LinearModel(double g, double s, double v) : G0(g), S(s), V(v) {}
  SpeciesProps at(double P, double TK) const override {
    // The factor 0.1 turns cm3 times bar into joules. For A at 2000 bars and 500 C: -1000 - 10 *
    // 475 + 2 * 0.1 * 1999, about -5350.2.
    const double G = G0 - S * (TK - 298.15) + V * 0.1 * (P - 1.0);
    return {G + TK * S, S, G, V, 0.0};
  }
  EnergyUnit unit() const override { return EnergyUnit::Joule; }
};

TEST(Evaluator, RegisteredKindsAreSummedInTheirOwnUnit) {
  db::Catalog cat = db::Catalog::load(std::string(KWOLAN_SOURCE_DIR) + "/data/magic.dat");
  // The local a and b stay in use after they are added: their models are called directly below to
  // form the expected sums.
  db::Species a, b;
  a.index = 9001, a.name = "A", a.model = std::make_shared<LinearModel>(-1000.0, 10.0, 2.0);
  b.index = 9002, b.name = "B", b.model = std::make_shared<LinearModel>(-1500.0, 12.0, 1.5);
  cat.add(a);
  cat.add(b);
  EXPECT_THROW(cat.add(a), InputError);

  ReactionRequest q;
  q.species = {{9001, -1.0}, {9002, 2.0}};
  q.water = true;
  q.waterCoef = -1.0;
  const Reaction r = buildReaction(cat, q);
  EXPECT_EQ(r.unit, EnergyUnit::Joule);
  EvalMemory mem;
  const Properties ref = evaluateReference(r, mem);
  const Properties p = evaluateAt(r, 2000.0, 500.0, mem);
  // The same single-precision offset as in the evaluator is needed. A plain 273.15 would move TK
  // by about 6e-6 K, too much for the lnK check to 1e-12.
  const double TK = 500.0 + sp(273.15f);
  const SpeciesProps pa = a.model->at(2000.0, TK), pb = b.model->at(2000.0, TK);
  const double waterG = p.dG - (2.0 * pb.G - pa.G);  // -G of water, in joules
  EXPECT_NEAR(p.dV, 2.0 * pb.V - pa.V - mem.water.wprop.VW, 1e-9);
  // The stored water properties are those of the latest point evaluated with mem, so read them
  // before evaluating another. GW is in calories and needs the factor; VW above needs none.
  EXPECT_NEAR(waterG, -mem.water.wprop.GW * 4.184, 1e-6);
  EXPECT_NEAR(p.lnK, -p.dG / (8.31446261815324 * TK), 1e-12);
  EXPECT_TRUE(ref.finite());

  // data in calories and joules do not meet in one reaction
  q.species.push_back({indexOf(cat, "PERICLASE"), 1.0});
  EXPECT_THROW(buildReaction(cat, q), InputError);
}

TEST(Evaluator, BuildRefusesWhatTheLoaderRefuses) {
  const db::Catalog cat = db::Catalog::load(std::string(KWOLAN_SOURCE_DIR) + "/data/magic.dat");
  ReactionRequest unknown;
  unknown.species = {{9999, 1.0}};
  EXPECT_THROW(buildReaction(cat, unknown), InputError);
  ReactionRequest tooMany;
  // One entry more than MXMIN allows.
  for (int i = 1; i <= MXMIN + 1; ++i) tooMany.species.push_back({i, 1.0});
  EXPECT_THROW(buildReaction(cat, tooMany), InputError);
}

TEST(Evaluator, PointsAboveADataLimitRaiseANote) {
  const db::Catalog cat = db::Catalog::load(std::string(KWOLAN_SOURCE_DIR) + "/data/magic.dat");
  const db::Species* limited = nullptr;
  // The loop variable must be a reference, since its address is kept after the loop.
  for (const auto& s : cat.species())
    if (s.kind == db::Kind::Mineral && s.upperLimitK && db::trailingLineIsLimit(s.index)) {
      limited = &s;
      break;
    }
  ASSERT_NE(limited, nullptr);
  ReactionRequest q;
  q.species = {{limited->index, 1.0}};
  const Reaction r = buildReaction(cat, q);
  EvalMemory mem;
  NoteList below, above;
  // The limit is in kelvins and the argument in degrees C: a limit of 1000 K would give 716.85
  // here and 736.85 on the next call. Separate lists keep the two outcomes apart.
  evaluateAt(r, 1.0, *limited->upperLimitK - 273.15 - 10.0, mem, Notes(&below));
  evaluateAt(r, 1.0, *limited->upperLimitK - 273.15 + 10.0, mem, Notes(&above));
  EXPECT_TRUE(below.notes.empty());
  ASSERT_EQ(above.notes.size(), 1u);
  EXPECT_EQ(above.notes[0].kind, NoteKind::AboveDataLimit);
}

}  // namespace
}  // namespace kw
