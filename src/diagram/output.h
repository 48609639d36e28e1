#pragma once
// What a diagram is written as: a CSV table of its reactions, curve points,
// invariant points and fields, and the figure.
#include <optional>
#include <string>
#include <vector>

#include "diagram/diagram.h"
#include "fortio/staged_file.h"

namespace kw::diagram {

// The CSV table: one header line, then one line per reaction, per curve
// point, per invariant point and per field (see the README for the layout).
std::string csvTable(const Diagram& d);

// The same system drawn from several datasets: each diagram under its
// dataset's name.
struct DatasetDiagram {
  std::string dataset;
  Diagram diagram;
};

// csvTable of each, a first column "dataset" naming its dataset.
std::string comparisonCsv(const std::vector<DatasetDiagram>& diagrams);

enum class FigureFormat { Svg, Png, Pdf };

// From the extension of the file name (.svg, .png, .pdf, any case).
std::optional<FigureFormat> figureFormat(const std::string& path);

// What the figure draws besides the stable curves.
struct FigureOptions {
  std::string note;  // a line under the title (the fluid, for example)
  // The metastable halves of the curves: drawn up to kMostMetastable
  // reactions with curves (Auto), always (Draw), never (Leave: the stable
  // halves and stable invariant points only).
  enum class Metastable { Auto, Draw, Leave } metastable = Metastable::Auto;
  bool metastablePoints = false;  // the metastable invariant points too, hollow
};

constexpr std::size_t kMostMetastable = 12;

// Draws the diagram into the file with PLplot (file.commit() puts it in
// place). Throws std::runtime_error when PLplot lacks the device.
void drawFigure(const Diagram& d, fio::StagedFile& file, FigureFormat format, const FigureOptions& options = {});

// The diagrams in one figure (the window of the first): one colour per
// dataset, each reaction numbered within its dataset, the legend naming the
// datasets; no fields.
void drawComparison(const std::vector<DatasetDiagram>& diagrams, fio::StagedFile& file, FigureFormat format,
                    const std::string& note = "");

}  // namespace kw::diagram
