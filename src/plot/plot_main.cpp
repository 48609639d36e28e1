// kwolan-plot: draws the plot file "outplt" of a kwolan run.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "fortio/staged_file.h"
#include "plot/cli_options.h"
#include "plot/figure_model.h"
#include "plot/outplt_reader.h"
#include "plot/plot_render.h"

#ifndef KWOLAN_VERSION
// Used when the build defines no version; --version then prints "kwolan-plot unknown".
#define KWOLAN_VERSION "unknown"
#endif

namespace {

using namespace kw::plot;

// For a table, a path shape set in the options wins for every block; only Auto infers it from the
// rows and the heading's digit, so two tables of one file can then be listed with different
// shapes.
const char* kindName(const Block& b, const FigureOptions& options) {
  switch (b.kind) {
    case BlockKind::Empty:
      return "no data";
    case BlockKind::Table:
      return pathShapeName(options.path == PathShape::Auto ? inferPathShape(b.rows, b.icon) : options.path);
    case BlockKind::TeqPressure:
      return "T(EQ) against P";
    case BlockKind::TeqXco2:
      return "T(EQ) against X(CO2)";
  }
  return "";
}

// The index counts from 1 over all blocks, empty ones included, so the number printed here is the
// one that --block takes in run().
void listBlocks(const PlotFile& file, const FigureOptions& options) {
  int index = 0;
  for (const Block& b : file.blocks) {
    ++index;
    std::string what = kindName(b, options);
    if (b.kind == BlockKind::Table) what = std::string("table, ") + what + (b.logK ? ", log K" : ", ln K");
    std::printf("reaction %d (line %d): %s, %zu %s: %s\n", index, b.line, what.c_str(), b.pointCount(),
                b.kind == BlockKind::Table ? "points" : "results", b.title.c_str());
  }
  if (file.blocks.empty()) std::printf("no reaction\n");
}

int run(const CliOptions& o) {
  const PlotFile file = o.input == "-" ? readOutplt(std::cin, "<stdin>") : readOutpltFile(o.input);
  // Notes go to stderr so that the listing on stdout holds nothing else.
  for (const std::string& note : file.notes) std::fprintf(stderr, "kwolan-plot: note: %s\n", note.c_str());
  // Returns before the output name and --block are checked, so neither can make a listing fail.
  if (o.list) {
    listBlocks(file, o.figure);
    return 0;
  }
  const std::string output = o.output.empty() ? defaultOutput(o.input) : o.output;
  const std::optional<OutputFormat> format = formatFromPath(output);
  if (!format) throw UsageError("--output: '" + output + "' ends in none of .svg, .png, .pdf");

  const int count = static_cast<int>(file.blocks.size());
  // Block 0 stands for all reactions and passes. With 3 blocks in the file, --block 4 throws here
  // and main() ends with status 2.
  if (o.block > count)
    throw UsageError("--block " + std::to_string(o.block) + ": " + file.name + " holds " + std::to_string(count) +
                     (count == 1 ? " reaction" : " reactions"));

  std::vector<Figure> figures;
  for (int i = 1; i <= count; ++i) {
    if (o.block != 0 && i != o.block) continue;
    const Block& b = file.blocks[i - 1];
    std::optional<Figure> f = buildFigure(b, i, o.figure);
    if (f)
      figures.push_back(std::move(*f));
    else
      std::fprintf(stderr, "kwolan-plot: %s:%d: reaction %d has no point to draw; no figure for it\n",
                   file.name.c_str(), b.line, i);
  }
  // Having nothing to draw is not an error: the status stays 0, and a file already at the output
  // path is left as it was.
  if (figures.empty()) {
    std::fprintf(stderr, "kwolan-plot: %s: no point to draw; no figure written\n", file.name.c_str());
    return 0;
  }
  if (*format == OutputFormat::Pdf) {
    renderFigures(figures, output, *format);
    std::printf("%s: %zu %s\n", output.c_str(), figures.size(), figures.size() == 1 ? "page" : "pages");
    return 0;
  }
  // Depends on the reactions in the file, not on the figures drawn: with 3 reactions of which one
  // has points, its file is still numbered.
  const bool numbered = o.block == 0 && count > 1;
  for (const Figure& f : figures) {
    const std::string path = figurePath(output, f.block, numbered);
    // Each call commits its own file, so when a later figure fails, the files of the earlier ones
    // stay.
    renderFigures({f}, path, *format);
    std::printf("%s: reaction %d: %s\n", path.c_str(), f.block, f.title.c_str());
  }
  return 0;
}

}  // namespace

// Under the leak sanitizer: the memory that the font configuration library
// and the loader of the plotting library's drivers keep until the process
// ends is not this program's leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libltdl.so\n"; }

int main(int argc, char** argv) {
  // Has to come before any file is opened: the system gives the lowest free descriptor to the next
  // file, so with stdout closed that file could become descriptor 1 and receive the printf output.
  if (!kw::fio::openClosedStandardDescriptors()) return 4;
  CliOptions o;
  try {
    o = parseCommandLine(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "kwolan-plot: %s\nTry 'kwolan-plot --help'.\n", e.what());
    return 2;
  }
  if (o.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("kwolan-plot %s\n", KWOLAN_VERSION);
    return 0;
  }
  try {
    return run(o);
  } catch (const UsageError& e) {
    // Mistakes that show only once the file is read, such as a --block too large, share status 2
    // with those of the command line.
    std::fprintf(stderr, "kwolan-plot: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    // ParseError lands here with its "FILE:LINE: message" text, as do the runtime errors of
    // renderFigures. A fatal PLplot error does not: its handler ends the process itself.
    std::fprintf(stderr, "kwolan-plot: %s\n", e.what());
    return 1;
  }
}
