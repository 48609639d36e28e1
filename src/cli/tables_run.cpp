/*
 * Runs a table or search job and sends its results to a report, a plot file, a CSV table and the
 * console, as the options choose. checkOutputs rejects clashing names and points the plot file
 * cannot hold. runTable and runSearch share runJob, which opens the outputs, writes the CSV
 * header, hands the job its sinks, then flushes and commits. An exception on the way skips the
 * commit.
 */
#include "cli/tables_run.h"

#include <cerrno>
#include <filesystem>
#include <memory>

#include "cli/csv.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "database/names.h"
#include "jobs/report_sink.h"

namespace kw::cli {

namespace {

constexpr const char* kDefaultReport = "kwolan.report";
constexpr const char* kPlotName = "outplt";
constexpr double kPlotMaxPressure = 99999.9, kPlotMaxTemperature = 9999.9;

// The report, when one is written: --report, or the default without --csv.
std::optional<std::string> reportName(const OutputArgs& o) {
  if (o.report) return o.report;
  if (!o.csv) return std::string(kDefaultReport);
  return std::nullopt;
}

// The plot file: --plot, or "outplt" beside the report.
std::optional<std::string> plotName(const OutputArgs& o) {
  if (o.plot) return o.plot;
  // Without --plot the file follows the report: out/a.report gives out/outplt, a.report gives
  // outplt, and --csv alone gives no plot file.
  const auto report = reportName(o);
  if (!report) return std::nullopt;
  const std::filesystem::path dir = std::filesystem::path(*report).parent_path();
  return dir.empty() ? std::string(kPlotName) : (dir / kPlotName).string();
}

// A CSV name of "-" means standard output, so there is no file to check, open or commit.
std::optional<std::string> csvFile(const OutputArgs& o) {
  if (o.csv && *o.csv != "-") return o.csv;
  return std::nullopt;
}

// Compares the normalized text without touching the disk, so files need not exist yet: ./a, b/../a
// and a are the same.
bool sameFile(const std::string& a, const std::string& b) {
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

// The files of the job, each written under a temporary name until complete.
struct Files {
  std::unique_ptr<NewOutput> report, plot, csv;
  Files(const OutputArgs& o, Context& ctx) {
    if (const auto n = reportName(o)) report = std::make_unique<NewOutput>(ctx.fs, *n, "the report", o.force);
    if (const auto n = plotName(o)) plot = std::make_unique<NewOutput>(ctx.fs, *n, "the plot file", o.force);
    if (const auto n = csvFile(o)) csv = std::make_unique<NewOutput>(ctx.fs, *n, "the CSV file", o.force);
  }
  void commit() {
    for (auto* f : {report.get(), plot.get(), csv.get()})
      if (f) f->commit();
  }
};

// The streams, sinks and notes of one run.
struct Run {
  // Declared first and so destroyed last: the writers below use streams opened from these files.
  Files files;
  fio::ConsoleWriter console;
  fio::RecordWriter reportWriter, plotWriter;
  Report out{console, reportWriter, plotWriter};
  ReportNotes notes{out};
  std::unique_ptr<jobs::ReportSink> reportSink;
  std::unique_ptr<CsvTable> csv;
  std::ostream* csvStream = nullptr;

  Run(const OutputArgs& o, Context& ctx) : files(o, ctx) {
    // With the CSV table on standard output the console writer stays unattached, as with --quiet,
    // so that its text does not mix with the rows.
    if (!o.quiet && !(o.csv && *o.csv == "-")) console = fio::ConsoleWriter(&ctx.out);
    out.errors = &ctx.err;
    if (files.report) reportWriter = fio::RecordWriter(&files.report->open(), files.report->name());
    if (files.plot) plotWriter = fio::RecordWriter(&files.plot->open(), files.plot->name());
    if (files.report || files.plot) reportSink = std::make_unique<jobs::ReportSink>(out, o.echo);
    if (files.csv) csvStream = &files.csv->open();
    else if (o.csv) csvStream = &ctx.out;
  }

  // The pointers are valid only while this Run lives; runJob sets csv first, or the table would be
  // left out.
  std::vector<jobs::Sink*> sinks() {
    std::vector<jobs::Sink*> s;
    if (reportSink) s.push_back(reportSink.get());
    if (csv) s.push_back(csv.get());
    return s;
  }

  void finish(Context& ctx, bool toOut) {
    // Flushed before the commit, so that what the writers still hold is passed on before the files
    // get their final names.
    reportWriter.flush();
    plotWriter.flush();
    console.flush();
    files.commit();
    if (toOut) {
      // Cleared so that a failed flush is not reported with the reason of an earlier call.
      errno = 0;
      ctx.out.flush();
      if (!ctx.out)
        throw OutputError("the CSV table on standard output: " + fio::systemReason(errno, "the write failed"));
    }
  }
};

template <class Job>
int runJob(const Job& job, bool search, bool xco2, const Limits& limits, const OutputArgs& o, Context& ctx) {
  Run run(o, ctx);
  if (run.csvStream) {
    const std::string name = run.files.csv ? db::escaped(run.files.csv->name()) : "the CSV table on standard output";
    run.csv = std::make_unique<CsvTable>(job.reaction, limits, search, xco2, *run.csvStream, name, o.units);
    run.csv->header();
  }
  run.notes.newReaction(job.reaction);
  jobs::Sinks sinks(run.sinks());
  jobs::run(job, sinks, Notes(&run.notes, o.trace));
  run.finish(ctx, o.csv && *o.csv == "-");
  return 0;
}

}  // namespace

void checkOutputs(const OutputArgs& o, Context& ctx, double maxP, double maxT) {
  for (const auto& [given, option] : {std::pair{&o.report, "--report"}, {&o.plot, "--plot"}, {&o.csv, "--csv"}})
    if (*given && (*given)->empty()) throw UsageError(std::string(option) + ": an empty file name");
  std::vector<std::pair<std::string, const char*>> named;
  // Defaults are compared too: --report r with --csv outplt clashes with the plot file's default
  // name.
  if (const auto n = reportName(o)) named.emplace_back(*n, "the report");
  if (const auto n = plotName(o)) named.emplace_back(*n, "the plot file");
  if (const auto n = csvFile(o)) named.emplace_back(*n, "the CSV file");
  for (std::size_t i = 0; i < named.size(); ++i)
    for (std::size_t j = i + 1; j < named.size(); ++j)
      if (sameFile(named[i].first, named[j].first))
        throw UsageError(std::string(named[i].second) + " and " + named[j].second + " cannot be the same file (" +
                         fileLabel(named[i].first) + ")");
  if (plotName(o)) {
    // The limit itself passes: 99999.9 bars is accepted, 100000 is refused.
    if (maxP > kPlotMaxPressure)
      throw UsageError("a pressure of " + shortest(maxP) + " bars: the plot file " + fileLabel(*plotName(o)) +
                       " holds pressures up to 99999.9 bars (write --csv alone for higher ones)");
    if (maxT > kPlotMaxTemperature)
      throw UsageError("a temperature of " + shortest(maxT) + " degrees C: the plot file " +
                       fileLabel(*plotName(o)) + " holds temperatures up to 9999.9 degrees C");
  }
  // These objects serve the check alone and end with this function; the run builds its own.
  Files files(o, ctx);
  for (auto* f : {files.report.get(), files.plot.get(), files.csv.get()})
    if (f) f->check();
}

int runTable(const jobs::TableJob& job, const Limits& limits, const OutputArgs& o, Context& ctx) {
  return runJob(job, false, false, limits, o, ctx);
}

int runSearch(const jobs::SearchJob& job, const Limits& limits, const OutputArgs& o, Context& ctx) {
  // Only a search on a CO2-H2O fluid sets the CSV table's xco2 flag.
  return runJob(job, true, job.query.kind == SearchKind::Fluid, limits, o, ctx);
}

}  // namespace kw::cli
