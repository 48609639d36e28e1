// Cost of one water state: the equation of state, the dielectric constant
// where it is computed, the conversion and the fugacity of water.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "driver/run_state.h"
#include "fortio/single.h"
#include "water/fugacity.h"
#include "water/water.h"

namespace {

struct WaterRun {
  std::ostringstream report;
  std::unique_ptr<kw::RunState> rs = std::make_unique<kw::RunState>();
  WaterRun(double T, double P) {
    rs->io.report = kw::fio::RecordWriter(&report);
    rs->state.T = T;
    rs->state.P = P;
    rs->state.TK = T + kw::sp(273.15f);
  }
};

// WATER at T degrees C and P bars, the 1-bar reference taken from the cache
// after the first call (as along a path that revisits a temperature).
void BM_Water(benchmark::State& state, double T, double P) {
  WaterRun w(T, P);
  for (auto _ : state) {
    kw::WATER(*w.rs);
    benchmark::DoNotOptimize(w.rs->wprop.FUGW);
  }
}

// The same with the 1-bar cache emptied before every call: each call also
// evaluates water at 1 bar (the first visit of a temperature).
void BM_WaterColdCache(benchmark::State& state, double T, double P) {
  WaterRun w(T, P);
  for (auto _ : state) {
    w.rs->water.NCACHE = 0;
    kw::WATER(*w.rs);
    benchmark::DoNotOptimize(w.rs->wprop.FUGW);
  }
}

// Above 10 kbar: the polynomial and the fugacity joined at 10 kbar.
void BM_HighPressure(benchmark::State& state) {
  WaterRun w(25.0, 20000.0);
  w.rs->pass.ICON = 1;
  for (auto _ : state) {
    w.rs->state.P = 20000.0;
    kw::HYDRFN(*w.rs);
    kw::FUGAFN(*w.rs);
    benchmark::DoNotOptimize(w.rs->wprop.FUGW);
  }
}

void BM_P1Tables(benchmark::State& state) {
  WaterRun w(22.5, 1.0);
  w.rs->state.TW = 22.5;
  for (auto _ : state) benchmark::DoNotOptimize(kw::P1(*w.rs));
}

}  // namespace

BENCHMARK_CAPTURE(BM_Water, liquid_25C_1bar, 25.0, 1.0);
BENCHMARK_CAPTURE(BM_Water, steam_400C_10bar, 400.0, 10.0);
BENCHMARK_CAPTURE(BM_Water, supercritical_600C_2000bar, 600.0, 2000.0);
BENCHMARK_CAPTURE(BM_WaterColdCache, steam_400C_10bar, 400.0, 10.0);
BENCHMARK_CAPTURE(BM_WaterColdCache, supercritical_600C_2000bar, 600.0, 2000.0);
BENCHMARK(BM_HighPressure);
BENCHMARK(BM_P1Tables);
