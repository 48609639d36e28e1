// The worked phase diagrams and the larger MgO-SiO2-H2O systems, whole: reactions, curves, stability,
// invariant points and fields (no figure).
#include <benchmark/benchmark.h>

#include "database/catalog.h"
#include "diagram/model.h"

namespace {

// The catalog is read from disk once, on the first call, and the same const object then serves
// every benchmark, so later iterations time no file reading.
const kw::db::Catalog& shipped() {
  static const kw::db::Catalog c = kw::db::Catalog::load(KWOLAN_SOURCE_DIR "/data/magic.dat");
  return c;
}

void diagram(benchmark::State& state, const std::vector<std::string>& phases) {
  for (auto _ : state) {
    // The whole diagram is built anew on each pass, with the same four numbers for every system,
    // so the benchmarks differ only in their phase lists.
    const kw::diagram::Diagram d = kw::diagram::build(shipped(), phases, {1, 10000, 200, 1000});
    // Keeps the result observable, so that the optimizer cannot discard the build as unused.
    benchmark::DoNotOptimize(d.curves.data());
  }
}

void BM_DiagramAl2SiO5(benchmark::State& state) { diagram(state, {"KYANITE", "ANDALUSITE", "SILLIMANITE"}); }
// These seven phases are all in kMsh9, which adds two, and the next system adds three more: 7, 9,
// then 12.
void BM_DiagramMgOSiO2H2O(benchmark::State& state) {
  diagram(state, {"BRUCITE", "PERICLASE", "FORSTERITE", "TALC", "ENSTATITE", "QUARTZ", "H2O"});
}

// 9 phases, 94 reactions; 12 phases, 283 reactions
const std::vector<std::string> kMsh9 = {"BRUCITE", "PERICLASE", "FORSTERITE", "TALC", "ENSTATITE",
                                        "QUARTZ", "H2O", "CHRYSOTILE", "ANTHOPHYLLITE"};
void BM_DiagramMsh9(benchmark::State& state) { diagram(state, kMsh9); }
void BM_DiagramMsh12(benchmark::State& state) {
  // kMsh9 is const and shared, so it is copied before being extended; this happens once, outside
  // the timed loop.
  std::vector<std::string> p = kMsh9;
  p.insert(p.end(), {"ANTIGORITE", "COESITE", "CRISTOBALITE"});
  diagram(state, p);
}

BENCHMARK(BM_DiagramAl2SiO5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramMgOSiO2H2O)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramMsh9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramMsh12)->Unit(benchmark::kMillisecond);

}  // namespace
