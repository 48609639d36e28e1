// Cost of one water state: the equation of state, the dielectric constant
// where it is computed, the conversion and the fugacity of water.
#include <benchmark/benchmark.h>

#include "core/state.h"
#include "water/fugacity.h"
#include "water/water.h"
#include "water/water_memory.h"

namespace {

// WATER at T degrees C and P bars, the 1-bar reference taken from the cache
// after the first call (as along a path that revisits a temperature).
void BM_Water(benchmark::State& state, double T, double P) {
  kw::WaterMemory wm;
  const kw::StatePoint at = kw::StatePoint::at(P, T);
  for (auto _ : state) {
    kw::waterProperties(at, wm);
    benchmark::DoNotOptimize(wm.wprop.FUGW);
  }
}

// The same with the 1-bar cache emptied before every call: each call also
// evaluates water at 1 bar (the first visit of a temperature).
void BM_WaterColdCache(benchmark::State& state, double T, double P) {
  kw::WaterMemory wm;
  const kw::StatePoint at = kw::StatePoint::at(P, T);
  for (auto _ : state) {
    wm.seed().oneBar = kw::OneBarCache{};
    kw::waterProperties(at, wm);
    benchmark::DoNotOptimize(wm.wprop.FUGW);
  }
}

// Above 10 kbar: the polynomial and the fugacity joined at 10 kbar.
void BM_HighPressure(benchmark::State& state) {
  kw::WaterMemory wm;
  const kw::StatePoint at = kw::StatePoint::at(20000.0, 25.0);
  for (auto _ : state) {
    kw::highPressureWaterProperties(at.P, at.T, wm.wprop);
    kw::fugacityAbove10kb(at, false, wm);  // not along an isotherm: the 10 kbar water every time
    benchmark::DoNotOptimize(wm.wprop.FUGW);
  }
}

void BM_P1Tables(benchmark::State& state) {
  kw::WaterMemory wm;
  for (auto _ : state) benchmark::DoNotOptimize(kw::oneBarReference(22.5, wm));
}

}  // namespace

BENCHMARK_CAPTURE(BM_Water, liquid_25C_1bar, 25.0, 1.0);
BENCHMARK_CAPTURE(BM_Water, steam_400C_10bar, 400.0, 10.0);
BENCHMARK_CAPTURE(BM_Water, supercritical_600C_2000bar, 600.0, 2000.0);
BENCHMARK_CAPTURE(BM_WaterColdCache, steam_400C_10bar, 400.0, 10.0);
BENCHMARK_CAPTURE(BM_WaterColdCache, supercritical_600C_2000bar, 600.0, 2000.0);
BENCHMARK(BM_HighPressure);
BENCHMARK(BM_P1Tables);
