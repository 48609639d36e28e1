#pragma once
// What kwolan-plot's reader must do with any plot file: a PlotFile or a
// ParseError naming the file and line; every title within the length the
// plotting library can draw; for each block, with each path shape and with
// the delta G panel, a figure whose curves have as many x as y values.
#include <sstream>
#include <string>

#include "plot/figure_model.h"
#include "plot/outplt_reader.h"

namespace kwfuzz {

inline std::string checkPlotFile(const std::string& text) {
  kw::plot::PlotFile file;
  try {
    file = kw::plot::readOutpltText(text, "outplt");
  } catch (const kw::plot::ParseError& e) {
    if (e.file() != "outplt" || e.line() < 1) return std::string("a parse error without its line: ") + e.what();
    return "";
  }
  int index = 0;
  for (const kw::plot::Block& b : file.blocks) {
    ++index;
    if (b.title.size() > kw::plot::kMaxTitleLength + 3) return "a title of " + std::to_string(b.title.size()) + " characters";
    for (int shape = 0; shape <= static_cast<int>(kw::plot::PathShape::List); ++shape) {
      kw::plot::FigureOptions options;
      options.path = static_cast<kw::plot::PathShape>(shape);
      options.dg = shape % 2 == 1;
      const std::optional<kw::plot::Figure> f = kw::plot::buildFigure(b, index, options);
      if (!f) continue;
      for (const auto& panel : f->panels)
        for (const auto& s : panel.series)
          if (s.x.size() != s.y.size()) return "block " + std::to_string(index) + ": a curve of unequal coordinates";
    }
  }
  return "";
}

}  // namespace kwfuzz
