// Cost of the command line's table jobs, the database in memory: a CSV
// table of brucite = periclase + H2O along an isobar of N points (the
// database read, the reaction built, N evaluations and CSV lines), and the
// same with the report and plot file. Instructions: build/kwolan itself under
// callgrind (docs/performance.md). Also the read of the shipped database
// alone (the fixed-column records of every species), the larger part of a
// short run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "database/catalog.h"

namespace {

std::string shippedDatabase() {
  std::ifstream in(std::string(KWOLAN_SOURCE_DIR) + "/data/magic.dat", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void runTable(benchmark::State& state, bool report) {
  const std::string db = shippedDatabase();
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> args{"table", "BRUCITE = PERICLASE + H2O", "--isobars", "1000",
                                "--T", "100:" + std::to_string(99 + n) + ":1", "--csv", "t.csv"};
  if (report) args.insert(args.end(), {"--report", "r", "--plot", "p"});
  for (auto _ : state) {
    kw::MemoryFileSystem fs;
    fs.files["magic.dat"] = db;
    std::istringstream in;
    std::ostringstream out, err;
    kw::cli::Context ctx{in, out, err, fs, kw::RunOptions{}};
    if (kw::cli::main(args, ctx) != 0) state.SkipWithError(err.str().c_str());
    benchmark::DoNotOptimize(fs.contents("t.csv"));
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ReadShippedDatabase(benchmark::State& state) {
  const std::string db = shippedDatabase();
  for (auto _ : state) {
    std::istringstream in(db);
    benchmark::DoNotOptimize(kw::db::Catalog::read(in, "magic.dat"));
  }
}

void BM_CliCsvTable(benchmark::State& state) { runTable(state, false); }
void BM_CliCsvAndReport(benchmark::State& state) { runTable(state, true); }

}  // namespace

BENCHMARK(BM_ReadShippedDatabase);
BENCHMARK(BM_CliCsvTable)->Arg(1)->Arg(100);
BENCHMARK(BM_CliCsvAndReport)->Arg(1)->Arg(100);
