#pragma once
// Runs a job of kwolan table or kwolan teq into the outputs the command line
// asked for: the report and plot file, a CSV table, the console.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "jobs/jobs.h"

namespace kw::cli {

// The outputs of a job as given on the command line.
struct OutputArgs {
  std::optional<std::string> report, plot, csv;
  bool quiet = false, force = false;
  bool echo = false;   // the search echo on the console
  bool trace = false;  // the debug trace on the console
  EnergyUnit units = EnergyUnit::Calorie;  // of the CSV table's energies
};

// The files the outputs name, checked before anything is written: no empty
// name, no file for two outputs, nothing replaced without --force; with a
// plot file, the points must fit its fields (maxP bars, maxT degrees C).
void checkOutputs(const OutputArgs& o, Context& ctx, double maxP, double maxT);

// What the CSV notes of a reaction need: its participants whose data hold
// up to a temperature (name, K).
using Limits = std::vector<std::pair<std::string, double>>;

// Runs the job into the outputs; the exit status (4 when a write fails, with
// the file and the reason on the error stream).
int runTable(const jobs::TableJob& job, const Limits& limits, const OutputArgs& o, Context& ctx);
int runSearch(const jobs::SearchJob& job, const Limits& limits, const OutputArgs& o, Context& ctx);

}  // namespace kw::cli
