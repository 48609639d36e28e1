// Cost of the reaction calculations: one table point of a water reaction, a
// T(EQ) series of 20 pressures, one point of the T-XCO2 search, and grids of
// 10 x 10 and 100 x 100 points (the cost per point must not grow with the
// size of the path). The water model alone is in bench_water_eos.cpp and
// bench_water_driver.cpp; bench/callgrind/count_calls.cpp counts
// instructions.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "driver/entry.h"
#include "driver/files.h"
#include "driver/kwolan.h"
#include "driver/run_state.h"
#include "evaluator/evaluate.h"
#include "core/single.h"
#include "report/report.h"

#ifndef KWOLAN_SOURCE_DIR
#define KWOLAN_SOURCE_DIR "."
#endif

namespace {

// A stream that forgets what it is given.
class NullBuf : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Brucite = periclase + H2O loaded as a reaction file would load it, with its
// reference point evaluated and written: the state of a run just before the
// first table point. out takes the report, the plot file and the console; db
// is MAGIC.DAT and pairs the coefficients and index numbers of the reaction.
inline void loadBrucite(kw::RunState& s, std::ostream& out, std::istream& db, std::istream& pairs) {
  s.io.report = kw::fio::RecordWriter(&out);
  s.io.plot = kw::fio::RecordWriter(&out);
  s.io.console = kw::fio::ConsoleWriter(&out);
  s.io.magic = kw::fio::InputSource(&db, "magic.dat");
  s.io.rxnfile = kw::fio::InputSource(&pairs, "rxn.dat");
  s.files.ISRC = 1;
  s.files.INP = 10;
  s.SPEC.TITLE = std::string("BRUCITE = PERICLASE + H2O");
  s.SPEC.TITLE.resize(80, ' ');
  s.rxn.NMIN = 2;
  s.rxn.IWAT = 1;
  s.rxn.IP10 = 1;
  s.rxn.NTOT = 3;
  s.modes.ITEQ = 0;
  s.modes.MODEQ = 1;
  kw::LINEUP(s);
  s.path.ICON = static_cast<int>(kw::PathOption::Isobars);
  s.out.plotHeadingWritten = false;
  s.sink.newReaction(s.reaction());
  const kw::Notes notes = s.notes();
  const kw::Properties p = kw::evaluateReference(s.reaction(), s.memory, notes);
  kw::writeReference(s.out, s.reaction(), s.memory.reaction.species, s.memory.water.wprop, p, notes);
}

// One table point of the loaded reaction at P bars and T degrees C, as the
// driver makes it: the evaluation, then its row on the report and "outplt".
inline double tablePoint(kw::RunState& s, double P, double T) {
  s.path.TKOLD = s.path.at.TK;
  s.path.at = kw::StatePoint::at(P, T);
  const auto path = static_cast<kw::PathOption>(s.path.ICON);
  const kw::Notes notes = s.notes();
  const kw::Properties p = kw::evaluate(s.reaction(), s.path.at, kw::EvalOptions{path, true}, s.memory, notes);
  kw::writeTableRow(s.out, s.reaction(), s.path.at, path, s.path.TKOLD, p, notes);
  return p.lnK;
}

const std::string& shippedDatabase() {
  static const std::string db = [] {
    std::ifstream in(KWOLAN_SOURCE_DIR "/data/magic.dat", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }();
  return db;
}

// Brucite = periclase + H2O loaded as a reaction file would load it, with its
// reference call made: the state of a run just before the first table point.
struct BruciteTable {
  NullBuf sink;
  std::ostream out{&sink};
  std::istringstream db{shippedDatabase()};
  std::istringstream pairs{"-1.0 8 1.0 7 1.0 0\n"};
  std::unique_ptr<kw::RunState> rs = std::make_unique<kw::RunState>();

  BruciteTable() { loadBrucite(*rs, out, db, pairs); }

  // One table point, as the path generator hands it to the driver.
  double point(double P, double T) { return tablePoint(*rs, P, T); }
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
    b.rs->memory.water.oneBar = kw::OneBarCache{};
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
