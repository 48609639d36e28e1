// Cost of the evaluator alone, no text: evaluate() of brucite = periclase +
// H2O (water with its dielectric functions and fugacity, two minerals) and of
// kyanite = sillimanite (two minerals) at single table points and over a
// grid of points, after the reaction's reference point. Goals on the machine
// of docs/performance.md: brucite at most 1 us per point, kyanite at most
// 0.2 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "brucite_load.h"
#include "core/state.h"
#include "evaluator/evaluate.h"

namespace {

kw::Reaction byName(int which) { return which == 0 ? kwbench::brucite() : kwbench::kyanite(); }

// One point, P bars and T degrees C, evaluated again and again (the 1-bar
// cache of the water fugacity holds its temperature after the first).
void BM_Evaluate(benchmark::State& state, int which, double P, double T) {
  kwbench::Evaluation e(byName(which));
  for (auto _ : state) benchmark::DoNotOptimize(e.at(P, T).lnK);
}

// A 10 x 10 grid in the order of a grid path (ICON 5): pressures 500, 1000,
// ..., 5000 bars at each of the temperatures 300, 350, ..., 750 degrees C.
// One iteration is the whole grid; per_point is the time of one point.
void BM_EvaluateGrid(benchmark::State& state, int which) {
  kwbench::Evaluation e(byName(which));
  e.path = kw::PathOption::Grid;
  std::vector<kw::StatePoint> points;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) points.push_back(kw::StatePoint::at(500.0 + 500.0 * j, 300.0 + 50.0 * i));
  for (auto _ : state)
    for (const kw::StatePoint& at : points)
      benchmark::DoNotOptimize(kw::evaluate(e.r, at, kw::EvalOptions{e.path, true}, e.memory).lnK);
  const double n = static_cast<double>(points.size());
  state.counters["per_point"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Points scattered in temperature, each at a temperature not met before (the
// 1-bar cache misses every time and holds at most its capacity).
void BM_EvaluateScattered(benchmark::State& state) {
  kwbench::Evaluation e(byName(0));
  e.path = kw::PathOption::Points;
  double T = 300.0;
  for (auto _ : state) {
    T = T < 700.0 ? T + 0.0137 : 300.0 + (T - 700.0);
    benchmark::DoNotOptimize(kw::evaluate(e.r, kw::StatePoint::at(1000.0, T), kw::EvalOptions{e.path, true}, e.memory).lnK);
  }
  state.counters["cached"] = static_cast<double>(e.memory.water.seed().oneBar.size());
}

}  // namespace

BENCHMARK(BM_EvaluateScattered);
BENCHMARK_CAPTURE(BM_Evaluate, brucite_500C_1000bar, 0, 1000.0, 500.0);
BENCHMARK_CAPTURE(BM_Evaluate, brucite_25C_1bar, 0, 1.0, 25.0);
BENCHMARK_CAPTURE(BM_Evaluate, brucite_700C_5000bar, 0, 5000.0, 700.0);
BENCHMARK_CAPTURE(BM_Evaluate, kyanite_500C_1000bar, 1, 1000.0, 500.0);
BENCHMARK_CAPTURE(BM_Evaluate, kyanite_700C_5000bar, 1, 5000.0, 700.0);
BENCHMARK_CAPTURE(BM_EvaluateGrid, brucite_10x10, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EvaluateGrid, kyanite_10x10, 1)->Unit(benchmark::kMicrosecond);
