// Cost of an average P-T on ds62: the fit of the kyanite schist of the
// README (12 end-members, 5 reactions) from a coarse start and from a start
// near the estimate (as each draw of a Monte Carlo starts), and the whole
// estimate with the leave-one-out diagnostic (12 more fits).
#include <benchmark/benchmark.h>

#include "thermobarometry/thermobarometry.h"

namespace {

namespace tb = kw::thermobarometry;

const tb::EndMemberSource& ds62() {
  static const auto s = tb::openDataset("hp62", {KWOLAN_SOURCE_DIR "/data/datasets"});
  return *s;
}

tb::Request schist() {
  tb::Request r;
  r.activities = tb::parseActivities("alm=0.42,py=0.012,gr=0.01,an=0.4,ky=1,q=1,ru=1,ilm=0.9,phl=0.1,ann=0.05,"
                                     "mu=0.75,east=0.05",
                                     "--activity");
  return r;
}

void BM_Fit(benchmark::State& state, bool warm) {
  const tb::Assemblage a = tb::makeAssemblage(schist().activities);
  const auto reactions = tb::independentReactions(ds62(), a.endMembers);
  tb::FitOptions o;
  if (warm) o.startP = 9800, o.startT = 870;
  for (auto _ : state) benchmark::DoNotOptimize(tb::fitReactions(ds62(), a, reactions, o).P);
}

void BM_EstimateWithDiagnostic(benchmark::State& state) {
  const tb::Request r = schist();
  for (auto _ : state) benchmark::DoNotOptimize(tb::estimate(ds62(), r).estimate.P);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Fit, coarse_start, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Fit, near_start, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimateWithDiagnostic)->Unit(benchmark::kMillisecond);
