// Cost of one call of the water equation of state (density solver included)
// at a liquid, a steam and a supercritical state, and of its parts: the
// temperature functions, one Newton step and the pressure derivatives.
#include <benchmark/benchmark.h>

#include "core/single.h"
#include "water/hgk.h"
#include "water/water.h"

namespace {

// HAAR at T degrees C and P bars; PSEOS is carried from call to call as in a
// run that stays at this state.
void BM_Haar(benchmark::State& state, double T, double P) {
  const double TK = T + kw::sp(273.15f);
  double PSEOS = 0;
  for (auto _ : state) {
    kw::HaarResult h = kw::haarGallagherKell(TK, P, PSEOS);
    benchmark::DoNotOptimize(h);
  }
}

// The temperature sums and the ideal-gas functions (once per HAAR call).
void BM_Temperature(benchmark::State& state, double T) {
  double TK = T + kw::sp(273.15f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(TK);
    kw::hgk::Temp t = kw::hgk::temperature(TK);
    benchmark::DoNotOptimize(t);
  }
}

// P and dP/drho at one density (one Newton iteration of the solver).
void BM_NewtonStep(benchmark::State& state, double T, double rho) {
  const kw::hgk::Temp t = kw::hgk::temperature(T + kw::sp(273.15f));
  for (auto _ : state) {
    double P, dPdrho;
    benchmark::DoNotOptimize(rho);
    kw::hgk::pressureNewton(t, rho, P, dPdrho);
    benchmark::DoNotOptimize(P);
    benchmark::DoNotOptimize(dPdrho);
  }
}

// The pressure and its five derivatives at one density (the work after the
// Newton iteration).
void BM_PressureDerivatives(benchmark::State& state, double T, double rho) {
  const kw::hgk::Temp t = kw::hgk::temperature(T + kw::sp(273.15f));
  for (auto _ : state) {
    kw::hgk::Pressure p = kw::hgk::pressure(t, rho);
    benchmark::DoNotOptimize(p);
  }
}

BENCHMARK_CAPTURE(BM_Haar, liquid_25C_1bar, 25.0, 1.0);
BENCHMARK_CAPTURE(BM_Haar, steam_400C_10bar, 400.0, 10.0);
BENCHMARK_CAPTURE(BM_Haar, supercritical_600C_2000bar, 600.0, 2000.0);
BENCHMARK_CAPTURE(BM_Haar, liquid_300C_500bar, 300.0, 500.0);
BENCHMARK_CAPTURE(BM_Temperature, at_25C, 25.0);
BENCHMARK_CAPTURE(BM_NewtonStep, liquid_25C, 25.0, 0.99707);
BENCHMARK_CAPTURE(BM_PressureDerivatives, liquid_25C, 25.0, 0.99707);

}  // namespace
