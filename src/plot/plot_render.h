// Drawing of kwolan-plot's figures with PLplot.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "plot/figure_model.h"

namespace kw::plot {

enum class OutputFormat { Svg, Png, Pdf };

// From the extension of the file name (.svg, .png, .pdf, any case).
std::optional<OutputFormat> formatFromPath(const std::string& path);

// Whether PLplot offers the device behind the format on this machine.
bool deviceAvailable(OutputFormat format);
const char* deviceName(OutputFormat format);  // "svg", "pngcairo", "pdfcairo"

// Draws the figures into one file: one page per figure (SVG and PNG take
// exactly one figure). Throws std::runtime_error when the file cannot be
// written or the device is missing.
void renderFigures(const std::vector<Figure>& figures, const std::string& path, OutputFormat format);

}  // namespace kw::plot
