// The datasets' models: one end-member of each kind at one state point, the
// loading of a dataset, and a reaction of hp62 through the evaluator.
#include <benchmark/benchmark.h>

#include "database/build.h"
#include "database/dataset_catalog.h"
#include "datasets/dataset.h"
#include "evaluator/evaluate.h"

namespace {

std::shared_ptr<const kw::datasets::Dataset> hp62(kw::datasets::WaterChoice water = kw::datasets::WaterChoice::Default) {
  kw::datasets::DatasetOptions o;
  o.directories = {KWOLAN_SOURCE_DIR "/data/datasets"};
  o.water = water;
  o.covariance = false;
  return kw::datasets::loadDataset("hp62", o);
}

// One end-member at 5 kbar and 900 K, T moved a little each time.
void endMember(benchmark::State& state, const char* name, kw::datasets::WaterChoice water) {
  const auto set = hp62(water);
  const auto* e = set->find(name);
  double T = 900;
  for (auto _ : state) {
    benchmark::DoNotOptimize(set->properties(*e, 5000, T).G);
    T = T == 900 ? 900.5 : 900;
  }
}
BENCHMARK_CAPTURE(endMember, TaitSolid_fo, "fo", kw::datasets::WaterChoice::Default);
BENCHMARK_CAPTURE(endMember, Landau_q, "q", kw::datasets::WaterChoice::Default);
BENCHMARK_CAPTURE(endMember, BraggWilliams_sill, "sill", kw::datasets::WaterChoice::Default);
BENCHMARK_CAPTURE(endMember, TaitMelt_foL, "foL", kw::datasets::WaterChoice::Default);
BENCHMARK_CAPTURE(endMember, Cork_CO2, "CO2", kw::datasets::WaterChoice::Default);
BENCHMARK_CAPTURE(endMember, PitzerSterner_H2O, "H2O", kw::datasets::WaterChoice::PitzerSterner);
BENCHMARK_CAPTURE(endMember, Iapws95_H2O, "H2O", kw::datasets::WaterChoice::Iapws95);

void BM_LoadHp62(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(hp62().get());
}
BENCHMARK(BM_LoadHp62)->Unit(benchmark::kMillisecond);

// ky = sill of hp62 at one point, as the tables evaluate it.
void BM_Hp62KyaniteSillimanite(benchmark::State& state) {
  const auto set = hp62();
  const kw::db::Catalog catalog = kw::db::datasetCatalog(set);
  kw::ReactionRequest q;
  q.species = {{static_cast<int>(set->find("ky") - set->endMembers().data()) + 1, -1.0},
               {static_cast<int>(set->find("sill") - set->endMembers().data()) + 1, 1.0}};
  const kw::Reaction r = kw::buildReaction(catalog, q);
  kw::EvalMemory memory(r);
  for (auto _ : state) benchmark::DoNotOptimize(kw::evaluateAt(r, 5000, 600, memory).dG);
}
BENCHMARK(BM_Hp62KyaniteSillimanite);

}  // namespace
