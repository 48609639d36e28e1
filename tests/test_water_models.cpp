// The run's water model: the default equation of state and IAPWS-95 behind
// one interface, on one reference state.
#include <gtest/gtest.h>

#include <string>

#include "database/build.h"
#include "cli_helper.h"
#include "evaluator/evaluate.h"

namespace kw {
namespace {

db::Catalog catalog(const char* file) { return db::Catalog::load(std::string(KWOLAN_SOURCE_DIR) + "/data/" + file); }

int indexOf(const db::Catalog& c, const char* name) {
  const db::Species* s = c.byName(name);
  EXPECT_NE(s, nullptr) << name;
  return s ? s->index : 0;
}

// The reaction evaluated with the water model `kind` (which its record states).
Properties at(Reaction r, WaterModelKind kind, double P, double T) {
  r.waterModel = kind;
  EvalMemory mem(r);
  EXPECT_EQ(mem.water.kind(), kind);
  evaluateReference(r, mem);
  return evaluateAt(r, P, T, mem);
}

TEST(WaterModels, OneReactionAt25C1BarUnderBothModels) {
  const db::Catalog cat = catalog("magic.dat");
  ReactionRequest q;
  q.species = {{indexOf(cat, "BRUCITE"), -1.0}, {indexOf(cat, "PERICLASE"), 1.0}};
  q.water = true;
  q.waterCoef = 1.0;
  const Reaction r = buildReaction(cat, q);
  const Properties a = at(r, WaterModelKind::Default, 1.0, 25.0);
  const Properties b = at(r, WaterModelKind::Iapws95, 1.0, 25.0);
  EXPECT_NEAR(a.dG, b.dG, 1e-6);
  EXPECT_NEAR(a.dH, b.dH, 1e-6);
  EXPECT_NEAR(a.dS, b.dS, 1e-9);
  EXPECT_NEAR(a.lnK, b.lnK, 1e-9);
  EXPECT_NEAR(a.dV, b.dV, 0.01);   // cm3/mol: the two equations' volumes of water
  EXPECT_NEAR(a.dCp, b.dCp, 0.05);
  // away from the reference the models differ, but not by much
  const Properties c = at(r, WaterModelKind::Default, 2000.0, 500.0);
  const Properties d = at(r, WaterModelKind::Iapws95, 2000.0, 500.0);
  EXPECT_NE(c.dG, d.dG);
  EXPECT_NEAR(c.dG, d.dG, 50.0);
}

TEST(WaterModels, AqueousSpeciesOnTheDensityOfTheModel) {
  const db::Catalog cat = catalog("magic-ions.dat");
  ReactionRequest q;
  q.species = {{indexOf(cat, "QUARTZ"), -1.0}, {2016, 1.0}};
  const Reaction r = buildReaction(cat, q);
  const Properties a = at(r, WaterModelKind::Default, 1.0, 25.0);
  const Properties b = at(r, WaterModelKind::Iapws95, 1.0, 25.0);
  EXPECT_NEAR(logK(a.lnK), logK(b.lnK), 1e-3);
  const Properties c = at(r, WaterModelKind::Iapws95, 2000.0, 400.0);
  EXPECT_TRUE(c.finite());
  EXPECT_FALSE(c.dielectric.outside);
}

TEST(WaterModels, DenseWaterAt10KilobarsUnderIapws95) {
  const db::Catalog cat = catalog("magic.dat");
  ReactionRequest q;
  q.water = true;
  q.waterCoef = 1.0;
  const Reaction r = buildReaction(cat, q);
  const Properties iapws = at(r, WaterModelKind::Iapws95, 10000.0, 25.0);
  EXPECT_NEAR(iapws.dV, 14.55, 14.55 * 0.001);
  EXPECT_FALSE(iapws.highPressureWater);
  // the default model there: 14.95
  EXPECT_NEAR(at(r, WaterModelKind::Default, 10000.0, 25.0).dV, 14.95, 0.01);
  // above 10 kbar IAPWS-95 goes on, denser still
  EXPECT_LT(at(r, WaterModelKind::Iapws95, 20000.0, 25.0).dV, iapws.dV);
}

}  // namespace
}  // namespace kw

namespace kw {
namespace {

// The dV column of a one-line CSV table of kwolan table.
double csvVolume(const std::string& csv) {
  const std::string row = csv.substr(csv.find('\n') + 1);
  std::size_t at = 0;
  for (int i = 0; i < 7; ++i) at = row.find(',', at) + 1;
  return std::stod(row.substr(at));
}

TEST(WaterModels, CommandLineChoosesTheModel) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  const std::vector<std::string> table = {"table", "BRUCITE = PERICLASE + H2O", "--isobars", "10000", "--T", "25", "--csv", "-"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = table;
    args.insert(args.end(), extra.begin(), extra.end());
    return kwtest::runCli(args, fs);
  };
  const auto seed = with({});
  const auto iapws = with({"--water", "iapws95"});
  ASSERT_EQ(seed.status, 0) << seed.err;
  ASSERT_EQ(iapws.status, 0) << iapws.err;
  // water's volume at 10 kbar: 14.55 cm3/mol under IAPWS-95, 14.95 under the default model
  EXPECT_NEAR(csvVolume(iapws.out) - csvVolume(seed.out), 14.55 - 14.95, 0.02);
  EXPECT_EQ(with({"--water", "default"}).out, seed.out);
  const auto bad = with({"--water", "steam"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--water takes \"default\" or \"iapws95\", not \"steam\""), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace kw

