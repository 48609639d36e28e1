// Cost of the reaction calculations: one table point of a water reaction, a
// T(EQ) series of 20 pressures, one point of the T-XCO2 search, and grids of
// 10 x 10 and 100 x 100 points (the cost per point must not grow with the
// size of the path). The water model alone is in bench_water_eos.cpp and
// bench_water_driver.cpp; bench/callgrind/count_calls.cpp counts
// instructions.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "brucite_load.h"
#include "driver/entry.h"
#include "driver/files.h"
#include "driver/kwolan.h"
#include "evaluator/evaluate.h"

namespace {

using kwbench::shippedDatabase;

// Brucite = periclase + H2O with its reference point evaluated and written:
// the state of a run just before the first table point.
struct BruciteTable : kwbench::Table {
  BruciteTable() : kwbench::Table(kwbench::brucite()) {}
};

// One table row of brucite = periclase + H2O at P bars and T degrees C: water
// (equation of state, dielectric region test, fugacity with its 1-bar
// reference from the cache), both minerals, the sums, the report row and the
// plot-file line.
void BM_TablePoint(benchmark::State& state, double P, double T) {
  BruciteTable b;
  for (auto _ : state) benchmark::DoNotOptimize(b.point(P, T));
}

// The same with the 1-bar cache of the water fugacity emptied before every
// point: the first point of every new temperature of a path.
void BM_TablePointNewTemperature(benchmark::State& state, double P, double T) {
  BruciteTable b;
  for (auto _ : state) {
    b.memory.water.seed().oneBar = kw::OneBarCache{};
    benchmark::DoNotOptimize(b.point(P, T));
  }
}

// A whole run in memory (start-up, the load of the shipped database, the
// reference call, then the path or the search) of one reaction file.
int wholeRun(const std::string& rxn) {
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = shippedDatabase();
  fs.files["rxn.dat"] = rxn;
  std::istringstream kb("1\nreport\nrxn.dat\n");
  std::ostringstream con, err;
  return kw::runKwolan(kb, con, err, fs, kw::RunOptions{});
}

void BM_Run(benchmark::State& state, const std::string& rxn) {
  for (auto _ : state)
    if (wholeRun(rxn) != 0) state.SkipWithError("the run failed");
}

// The fixed part of every run: start-up, the load, the reference call and a
// path of a single point. Subtract it from the runs below to get the cost of
// their series.
const std::string kOverhead =
    "BRUCITE = PERICLASE + H2O\n2 0 0 1 1 1 1 0\n-1.0 8 1.0 7 1.0 0\n1\n1000 1000 1 500 500 1\n";
// T(EQ) of brucite = periclase + H2O at the 20 pressures 500, 1000, ...,
// 10000 bars, without the search echo.
const std::string kTeq20 = "BRUCITE = PERICLASE + H2O, T(EQ)\n2 0 0 1 0 2 1 0\n-1.0 8 1.0 7 1.0 0\n"
                           "500 10000 500 100 1200 0\n";
// One point of the T-XCO2 search: calcite + quartz = wollastonite + CO2 at
// 1000 bars and XCO2 = 0.5, the fluid from the CO2-H2O model.
const std::string kTxco2 =
    "CALCITE + QUARTZ = WOLLASTONITE + CO2, T-XCO2\n3 0 2 0 0 2 3 0\n-1.0 1 -1.0 1557 1.0 14 1.0 1305 0.0 1301\n"
    "0.5 0.5 0.1\n1000 1000 1000 400 1000 0\n";

// An n x n grid of brucite = periclase + H2O (ICON 5: every P and T):
// pressures 100, 150, ... bars, temperatures 100, 105, ... C, all below
// 10 kbar and in the equation of state's liquid and supercritical ranges.
std::string grid(int n) {
  std::ostringstream s;
  s << "BRUCITE = PERICLASE + H2O, GRID\n2 0 0 1 1 1 1 0\n-1.0 8 1.0 7 1.0 0\n5\n"
    << 100 << ' ' << 100 + 50 * (n - 1) << " 50 " << 100 << ' ' << 100 + 5 * (n - 1) << " 5\n";
  return s.str();
}

void BM_Grid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string rxn = grid(n);
  for (auto _ : state)
    if (wholeRun(rxn) != 0) state.SkipWithError("the run failed");
  state.counters["points"] = static_cast<double>(n) * n;
  state.counters["per_point"] = benchmark::Counter(static_cast<double>(n) * n,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(BM_TablePoint, brucite_500C_1000bar, 1000.0, 500.0);
BENCHMARK_CAPTURE(BM_TablePoint, brucite_25C_1bar, 1.0, 25.0);
BENCHMARK_CAPTURE(BM_TablePointNewTemperature, brucite_500C_1000bar, 1000.0, 500.0);
BENCHMARK_CAPTURE(BM_Run, overhead_one_point, kOverhead)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Run, teq_series_20_pressures, kTeq20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Run, txco2_one_point, kTxco2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grid)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
