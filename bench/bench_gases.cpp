// The CO2-H2O fluid and the fugacity coefficient of CO2.
#include <benchmark/benchmark.h>

#include "gases/gas_memory.h"
#include "gases/gases.h"
#include "gases/kerjak.h"

namespace {

void BM_KerjakMixture(benchmark::State& state) {
  double x = 0.3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    const kw::KerjakResult k = kw::kerrickJacobsFluid(873.15, 2000.0, x);
    benchmark::DoNotOptimize(k.G1);
    benchmark::DoNotOptimize(k.G2);
  }
}
BENCHMARK(BM_KerjakMixture);

// A state where the plain Newton iteration runs away and the bracketing
// solver finds the steam volume.
void BM_KerjakSafeguarded(benchmark::State& state) {
  double x = 1.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    const kw::KerjakResult k = kw::kerrickJacobsFluid(675.0, 230.0, x);
    benchmark::DoNotOptimize(k.G1);
  }
}
BENCHMARK(BM_KerjakSafeguarded);

void BM_FcoeffCo2(benchmark::State& state) {
  kw::GasMemory gm;
  kw::GasData co2;
  co2.INX = 5;
  const double tk[] = {500.0, 650.0, 873.15, 1400.0};
  int i = 0;
  for (auto _ : state) {
    const double phi = kw::fugacityCoefficient(1, tk[i & 3], 1000.0, co2, kw::ModelKind::CarbonDioxide, gm);
    benchmark::DoNotOptimize(phi);
    ++i;
  }
}
BENCHMARK(BM_FcoeffCo2);

}  // namespace
