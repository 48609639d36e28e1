// The figure of a diagram, drawn with PLplot: curves, invariant points,
// field labels, axes and the numbered legend of the reactions.
#include <plplot.h>
#include <plstream.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "diagram/comparison.h"
#include "diagram/output.h"
#include "diagram/painter.h"

namespace kw::diagram {

namespace {

// PLplot ends the program on a fatal error: one line, status 1.
int onPlplotError(const char* message) {
  std::fprintf(stderr, "kwolan diagram: PLplot: %s\n", message);
  // _Exit runs no destructors or exit handlers and need not flush streams, hence the flush before
  // it.
  std::fflush(stderr);
  std::_Exit(1);
}

// Used both to look the device up and to select it, so the check and the drawing cannot disagree
// on the name.
const char* deviceName(FigureFormat f) {
  switch (f) {
    case FigureFormat::Png: return "pngcairo";
    case FigureFormat::Pdf: return "pdfcairo";
    case FigureFormat::Svg: break;
  }
  return "svg";
}

bool deviceAvailable(FigureFormat f) {
  constexpr int kMax = 128;
  const char* menu[kMax];
  const char* names[kMax];
  const char** m = menu;
  const char** dn = names;
  // Goes in as the capacity of the arrays and comes back as the number of devices listed.
  int n = kMax;
  plgDevs(&m, &dn, &n);
  for (int i = 0; i < n; ++i)
    if (names[i] && std::string(deviceName(f)) == names[i]) return true;
  return false;
}

// A stream drawing into the file on a page 1200 pixels wide, its colours set.
std::unique_ptr<plstream> openStream(fio::StagedFile& file, FigureFormat format, int heightPixels) {
  plsexit(onPlplotError);
  if (!deviceAvailable(format))
    throw std::runtime_error(std::string("the PLplot device ") + deviceName(format) +
                             " is not installed (Debian: plplot-driver-cairo for PNG and PDF)");
  // drawn in memory: PLplot does not tell a failed write
  auto pls = std::make_unique<plstream>();
  pls->sdev(deviceName(format));
  pls->sfile(file.stream());
  pls->spage(72.0, 72.0, 1200, heightPixels, 0, 0);
  pls->sori(0);
  pls->scol0(0, 255, 255, 255);
  pls->scol0(1, 0, 0, 0);        // text
  pls->scol0(2, 215, 215, 215);  // grid
  pls->scol0(3, 90, 90, 90);     // field labels
  pls->scol0(4, 150, 150, 150);  // model limits
  pls->init();
  pls->sxax(6, 0);
  pls->syax(6, 0);
  return pls;
}

}  // namespace

void drawFigure(const Diagram& d, fio::StagedFile& file, FigureFormat format, const FigureOptions& options) {
  const figure::Plan plan = figure::plan(d, options);
  auto pls = openStream(file, format, plan.heightPixels);
  figure::paint(*pls, d, plan);
  pls.reset();
}

void drawComparison(const std::vector<DatasetDiagram>& diagrams, fio::StagedFile& file, FigureFormat format,
                    const std::string& note) {
  auto pls = openStream(file, format, 820);
  paintComparison(*pls, diagrams, note);
  pls.reset();
}

}  // namespace kw::diagram
