// Cost of the record engine: the two lines of a table point (the report row
// and the "outplt" line), single E and F fields (the usual values, and an
// exact tie), the write of the records to a stream, and the fixed-field read
// of a database record.
#include <benchmark/benchmark.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "fortio/fortio.h"

namespace {

using kw::fio::Value;

// The values of a row of brucite = periclase + H2O: P, T, dCp, dH, dS, dG,
// ln K, dV and the fugacity of water.
std::vector<Value> tableRow() {
  return {1000.0, 500.0, -2.865934210, -19834.58127, -18.72345671, -5343.123456, 3.478123456, -12.34567891, 1234.567812};
}

void BM_FormatReportRow(benchmark::State& state) {
  const std::vector<Value> row = tableRow();
  for (auto _ : state) benchmark::DoNotOptimize(kw::fio::format("(/1X,F9.3,4X,F9.1,3X,7(E15.6))", row));
}

void BM_FormatPlotLine(benchmark::State& state) {
  const std::vector<Value> row = tableRow();
  for (auto _ : state) benchmark::DoNotOptimize(kw::fio::format("(1X,2F7.1,11(E12.4))", row));
}

void BM_FieldE(benchmark::State& state, double x) {
  for (auto _ : state) benchmark::DoNotOptimize(kw::fio::fmtE(x, 15, 6));
}

void BM_FieldF(benchmark::State& state, double x) {
  for (auto _ : state) benchmark::DoNotOptimize(kw::fio::fmtF(x, 9, 3));
}

class NullBuf : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_WriteRecords(benchmark::State& state) {
  NullBuf sink;
  std::ostream out(&sink);
  kw::fio::RecordWriter writer(&out);
  const auto records = kw::fio::format("(/1X,F9.3,4X,F9.1,3X,7(E15.6))", tableRow());
  for (auto _ : state) writer.write(records);
}

// A mineral record of the database: three lines.
void BM_ReadMineralRecord(benchmark::State& state) {
  const std::string record =
      "  38     KYANITE         AL2SIO5                                \n"
      "           -580956.           -617009.             19.972          44.090\n"
      "           41.0630    0.00658    -12.4970     0.0000     0.0000\n";
  std::istringstream in(record);
  kw::fio::InputSource src(&in, "magic.dat");
  std::vector<Value> values;
  for (auto _ : state) {
    src.rewind();
    benchmark::DoNotOptimize(
        kw::fio::readFixed(src, "(I4,5X,3A4,A3,5X,8A4/5X,4F15.0/5X,5F10.0)", values, "mineral record"));
  }
}

}  // namespace

BENCHMARK(BM_FormatReportRow);
BENCHMARK(BM_FormatPlotLine);
BENCHMARK_CAPTURE(BM_FieldE, usual, -19834.58127);
BENCHMARK_CAPTURE(BM_FieldE, tie, 2.5);
BENCHMARK_CAPTURE(BM_FieldE, tiny_exact_path, 1.234e-40);
BENCHMARK_CAPTURE(BM_FieldF, usual, 273.1499938964844);
BENCHMARK_CAPTURE(BM_FieldF, tie, 0.0625);
BENCHMARK(BM_WriteRecords);
BENCHMARK(BM_ReadMineralRecord);
