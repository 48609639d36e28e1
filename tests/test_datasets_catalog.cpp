// The datasets' end-members as registered model kinds: a reaction built
// from a dataset's catalog evaluates to the sums of its end-members, in
// joules, with the dataset's H2O or (Berman) the shipped water model.
#include <gtest/gtest.h>

#include "database/build.h"
#include "database/dataset_catalog.h"
#include "datasets/dataset.h"
#include "datasets_helper.h"
#include "core/state.h"
#include "evaluator/evaluate.h"

namespace {

using namespace kw;

// Loads from the shipped directory with the water model given; each caller shares ownership of the
// loaded set, and pointers from find() point into it.
std::shared_ptr<const datasets::Dataset> shipped(const char* name, datasets::WaterChoice water) {
  datasets::DatasetOptions options;
  options.directories = {shippedDatasetDirectory()};
  options.water = water;
  return datasets::loadDataset(name, options);
}

// Each reaction is described twice from the same coefficients: as a request by species number for
// the program's builder, and as terms pointing at end-members for the direct sum. The two results
// must then agree.
TEST(DatasetCatalog, ReactionsEvaluateToTheSumsOfTheirEndMembers) {
  const struct {
    const char* dataset;
    datasets::WaterChoice water;
    std::vector<std::pair<double, const char*>> terms;
    double waterCoef;  // the run's water model (0: none)
  } cases[] = {
      {"hp62", datasets::WaterChoice::Default, {{-1, "ky"}, {1, "sill"}}, 0},
      {"hp633", datasets::WaterChoice::Default, {{-1, "cc"}, {-1, "q"}, {1, "wo"}, {1, "CO2"}}, 0},
      {"hp62", datasets::WaterChoice::PitzerSterner, {{-1, "br"}, {1, "per"}, {1, "H2O"}}, 0},
      {"berman", datasets::WaterChoice::Default, {{-1, "Ms"}, {-1, "Qz"}, {1, "Kfs"}, {1, "Sil"}}, 1},
  };
  for (const auto& c : cases) {
    const auto set = shipped(c.dataset, c.water);
    const db::Catalog catalog = db::datasetCatalog(set);
    ReactionRequest request;
    std::vector<datasets::ReactionTerm> terms;
    for (const auto& [coef, name] : c.terms) {
      const auto* e = set->find(name);
      ASSERT_NE(e, nullptr) << name;
      // Species are numbered from 1 in the order of endMembers(), so the pointer's offset plus one
      // is the number: the first end-member is 1. This holds only while the catalog keeps that
      // order and leaves out nothing ahead of the species used here.
      request.species.push_back({static_cast<int>(e - set->endMembers().data()) + 1, coef});
      terms.push_back({coef, e});
    }
    // Here water enters the request as the run's own water and not as a numbered species, while
    // the direct sum still takes it from the dataset. Both sides need the same coefficient.
    if (c.waterCoef != 0) {
      request.water = true;
      request.waterCoef = c.waterCoef;
      terms.push_back({c.waterCoef, set->find("H2O")});
    }
    const Reaction r = buildReaction(catalog, request);
    EXPECT_EQ(r.unit, EnergyUnit::Joule);
    // Made for this one reaction and then reused at both of its points.
    EvalMemory memory(r);
    for (const auto& [P, T] : {std::pair{2000.0, 500.0}, {5000.0, 650.0}}) {
      const Properties p = evaluateAt(r, P, T, memory);
      // evaluateAt takes degrees Celsius and reactionProperties takes kelvin; converting through
      // StatePoint gives both sides the same temperature.
      const datasets::Properties want = datasets::reactionProperties(*set, terms, P, StatePoint::at(P, T).TK);
      // The tolerance scales with the enthalpy because dG passes through zero at equilibrium and
      // would leave no margin. A reaction enthalpy of 50000 J allows 0.05 J.
      EXPECT_NEAR(p.dG, want.G, 1e-6 * std::fabs(want.H) + 1e-6) << c.dataset << " at " << P << " bar, " << T << " C";
      EXPECT_NEAR(p.dH, want.H, 1e-6 * std::fabs(want.H) + 1e-6) << c.dataset;
      EXPECT_NEAR(p.dS, want.S, 1e-8 * std::fabs(want.S) + 1e-8) << c.dataset;
      // 1 J/bar is 10 cm3, hence the factor.
      EXPECT_NEAR(p.dV, 10 * want.V, 1e-8) << c.dataset;  // cm3
    }
  }
}

TEST(DatasetCatalog, NamesAndFormulasAsTheDatasetSpellsThem) {
  const auto set = shipped("berman", datasets::WaterChoice::Default);
  const db::Catalog catalog = db::datasetCatalog(set);
  EXPECT_EQ(catalog.species().size(), set->endMembers().size() - 1);  // the shipped water left out
  const db::Species* ky = catalog.byName("kyanite");
  ASSERT_NE(ky, nullptr);
  EXPECT_EQ(ky->formula, "Al2SiO5");
  // Leads back from a catalog species to the dataset row behind it, whose short name the species
  // is checked against.
  ASSERT_NE(db::datasetEndMember(*ky), nullptr);
  EXPECT_EQ(db::datasetEndMember(*ky)->abbreviation, "Ky");
}

}  // namespace
