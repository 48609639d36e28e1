// Cost of IAPWS-95 water: one property evaluation at P and T (the density
// search included, started from the memory's last density as in a run that
// stays near one state, or from nothing), its parts (the residual Helmholtz
// energy with its derivatives, the properties at a known density), the
// scales, and the dielectric constant with its derivatives.
#include <benchmark/benchmark.h>

#include "water/iapws95.h"
#include "water/iapws95_conventions.h"

namespace {

void BM_AtPT(benchmark::State& state, double P, double T) {
  kw::Iapws95Memory memory;
  kw::iapws95AtPT(P, T, memory);
  for (auto _ : state) {
    benchmark::DoNotOptimize(P);
    kw::Iapws95State s = kw::iapws95AtPT(P, T, memory);
    benchmark::DoNotOptimize(s);
  }
}

void BM_AtPTFresh(benchmark::State& state, double P, double T) {
  for (auto _ : state) {
    kw::Iapws95Memory memory;
    benchmark::DoNotOptimize(P);
    kw::Iapws95State s = kw::iapws95AtPT(P, T, memory);
    benchmark::DoNotOptimize(s);
  }
}

void BM_Residual(benchmark::State& state, double rho, double T) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(rho);
    kw::Iapws95Phi f = kw::iapws95Residual(rho / kw::iapws95::rhoc, kw::iapws95::Tc / T);
    benchmark::DoNotOptimize(f);
  }
}

void BM_AtDensity(benchmark::State& state, double rho, double T) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(rho);
    kw::Iapws95State s = kw::iapws95AtDensity(rho, T);
    benchmark::DoNotOptimize(s);
  }
}

void BM_HollandPowell(benchmark::State& state, double P, double T) {
  kw::Iapws95Memory memory;
  for (auto _ : state) {
    benchmark::DoNotOptimize(P);
    kw::Iapws95OnScale o = kw::iapws95OnHollandPowellScale(kw::iapws95AtPT(P, T, memory));
    benchmark::DoNotOptimize(o);
  }
}

void BM_Dielectric(benchmark::State& state, double P, double T) {
  kw::Iapws95Memory memory;
  const kw::Iapws95State s = kw::iapws95AtPT(P, T, memory);
  for (auto _ : state) {
    kw::KirkwResult k = kw::iapws95Dielectric(s);
    benchmark::DoNotOptimize(k);
  }
}

void BM_Saturation(benchmark::State& state, double T) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(T);
    kw::Iapws95Saturation sat = kw::iapws95Saturation(T);
    benchmark::DoNotOptimize(sat);
  }
}

BENCHMARK_CAPTURE(BM_AtPT, liquid_25C_1bar, 1.0, 298.15);
BENCHMARK_CAPTURE(BM_AtPT, steam_400C_10bar, 10.0, 673.15);
BENCHMARK_CAPTURE(BM_AtPT, supercritical_600C_2000bar, 2000.0, 873.15);
BENCHMARK_CAPTURE(BM_AtPT, liquid_25C_10kbar, 10000.0, 298.15);
BENCHMARK_CAPTURE(BM_AtPT, near_saturation_300C_86bar, 86.0, 573.15);
BENCHMARK_CAPTURE(BM_AtPTFresh, liquid_25C_1bar, 1.0, 298.15);
BENCHMARK_CAPTURE(BM_AtPTFresh, steam_400C_10bar, 10.0, 673.15);
BENCHMARK_CAPTURE(BM_AtPTFresh, supercritical_600C_2000bar, 2000.0, 873.15);
BENCHMARK_CAPTURE(BM_Residual, liquid_25C, 997.0, 298.15);
BENCHMARK_CAPTURE(BM_AtDensity, liquid_25C, 997.0, 298.15);
BENCHMARK_CAPTURE(BM_HollandPowell, liquid_25C_1bar, 1.0, 298.15);
BENCHMARK_CAPTURE(BM_Dielectric, liquid_25C_1bar, 1.0, 298.15);
BENCHMARK_CAPTURE(BM_Saturation, at_500K, 500.0);

}  // namespace
