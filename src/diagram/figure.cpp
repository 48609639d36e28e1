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

#include "diagram/output.h"

namespace kw::diagram {

namespace {

constexpr int kPageWidth = 1200, kPageHeight = 820;
constexpr PLFLT kLeft = 0.09, kRight = 0.66, kBottom = 0.10, kTop = 0.86;
constexpr PLFLT kLegendLeft = 0.68, kLegendRight = 0.995;
constexpr PLINT kText = 1, kGrid = 2, kInk = 15, kFieldInk = 3, kLimitInk = 4;

struct Rgb {
  int r, g, b;
};

Rgb colour(std::size_t i) {
  static constexpr std::array<Rgb, 10> kPalette{{{31, 119, 180},
                                                 {214, 39, 40},
                                                 {44, 160, 44},
                                                 {255, 127, 14},
                                                 {148, 103, 189},
                                                 {140, 86, 75},
                                                 {227, 119, 194},
                                                 {23, 190, 207},
                                                 {188, 189, 34},
                                                 {64, 64, 64}}};
  const Rgb c = kPalette[i % kPalette.size()];
  const int shade = static_cast<int>(i / kPalette.size()) * 37;  // later rounds darker
  return {std::max(0, c.r - shade), std::max(0, c.g - shade), std::max(0, c.b - shade)};
}

bool isFluid(const Phase& p) {
  return p.source == PhaseSource::Water || p.source == PhaseSource::FluidCO2 || p.source == PhaseSource::FluidH2O;
}

// "Forsterite" from FORSTERITE; names with digits (H2O) as written.
std::string shortName(const std::string& name) {
  if (std::any_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return name;
  std::string s = name;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] != ' ') s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

// The lines of a field's label: with a fluid, the assemblages with the
// fluid, the fluid left out (the figure's note says so).
std::vector<std::string> fieldLines(const Diagram& d, const Field& f) {
  const bool fluid = std::any_of(d.system.phases.begin(), d.system.phases.end(), isFluid);
  std::vector<std::string> out;
  for (const auto& a : f.assemblages) {
    const bool withFluid = std::any_of(a.begin(), a.end(), [&](std::size_t k) { return isFluid(d.system.phases[k]); });
    if (fluid && !withFluid) continue;
    std::string line;
    for (std::size_t k : a) {
      if (fluid && isFluid(d.system.phases[k]) && a.size() > 1) continue;
      line += (line.empty() ? "" : " + ") + shortName(d.system.phases[k].name);
    }
    out.push_back(line);
  }
  return out;
}

class Painter {
 public:
  Painter(plstream& pls, const Diagram& d) : pls_(pls), d_(d) {
    kbar_ = d.window.Pmax >= 2000;
  }

  void draw(const std::string& note) {
    pls_.adv(0);
    title(note);
    pls_.vpor(kLeft, kRight, kBottom, kTop);
    pls_.wind(d_.window.Tmin, d_.window.Tmax, y(d_.window.Pmin), y(d_.window.Pmax));
    pls_.width(0.5);
    pls_.col0(kGrid);
    pls_.box("g", 0.0, 0, "g", 0.0, 0);
    pls_.schr(0.0, 0.8);
    for (const Field& f : d_.fields) field(f);
    for (const ModelBoundary& b : d_.boundaries) boundary(b);
    for (const Curve& c : d_.curves) curve(c);
    for (const Curve& c : d_.curves) curveLabel(c);
    for (const InvariantPoint& ip : d_.invariants)
      if (ip.stable) dot(ip.T, y(ip.P), 1.4);
    pls_.width(1.0);
    pls_.lsty(1);
    pls_.col0(kText);
    pls_.schr(0.0, 0.95);
    pls_.box("bcnst", 0.0, 0, "bcnstv", 0.0, 0);
    pls_.schr(0.0, 1.1);
    pls_.mtex("b", 2.9, 0.5, 0.5, "T (C)");
    pls_.mtex("l", 4.0, 0.5, 0.5, kbar_ ? "P (kbar)" : "P (bar)");
    legend();
  }

 private:
  double y(double P) const { return kbar_ ? P / 1000.0 : P; }

  void title(const std::string& note) {
    pls_.vpor(0.0, 1.0, 0.0, 1.0);
    pls_.wind(0.0, 1.0, 0.0, 1.0);
    pls_.col0(kText);
    std::string t;
    for (const Phase& p : d_.system.phases) t += (t.empty() ? "" : ", ") + p.name;
    pls_.schr(0.0, t.size() > 80 ? 0.9 : 1.2);
    pls_.ptex(0.5, 0.955, 1.0, 0.0, 0.5, t.c_str());
    pls_.schr(0.0, 0.85);
    std::string sub = "solid: stable, dashed: metastable, dots: stable invariant points";
    if (std::any_of(d_.system.phases.begin(), d_.system.phases.end(), isFluid))
      sub += "; fields: the assemblages with the fluid";
    if (!note.empty()) sub += "; " + note;
    pls_.ptex(0.5, 0.915, 1.0, 0.0, 0.5, sub.c_str());
  }

  void ink(std::size_t reaction) {
    const std::size_t i = slot(reaction);
    const Rgb c = colour(i);
    pls_.scol0(kInk, c.r, c.g, c.b);
    pls_.col0(kInk);
  }

  // Position of the reaction in the legend (reactions with curves only).
  std::size_t slot(std::size_t reaction) {
    auto it = std::find(slots_.begin(), slots_.end(), reaction);
    if (it != slots_.end()) return static_cast<std::size_t>(it - slots_.begin());
    slots_.push_back(reaction);
    return slots_.size() - 1;
  }

  void curve(const Curve& c) {
    ink(c.reaction);
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
      const CurvePoint &a = c.points[i], &b = c.points[i + 1];
      const bool stable = a.stable && b.stable;
      pls_.lsty(stable ? 1 : 2);
      pls_.width(stable ? 2.6 : 1.2);
      PLFLT x[2] = {a.T, b.T}, yy[2] = {y(a.P), y(b.P)};
      pls_.join(x[0], yy[0], x[1], yy[1]);
    }
    pls_.lsty(1);
  }

  // A model limit: a thin grey line through the places where reactions
  // change sign without an equilibrium, labelled once.
  void boundary(const ModelBoundary& b) {
    pls_.col0(kLimitInk);
    pls_.width(0.8);
    pls_.lsty(1);
    const PT* top = nullptr;
    for (const auto& piece : b.pieces) {
      for (std::size_t i = 0; i + 1 < piece.size(); ++i)
        pls_.join(piece[i].T, y(piece[i].P), piece[i + 1].T, y(piece[i + 1].P));
      for (const PT& p : piece)
        if (!top || p.P > top->P) top = &p;
    }
    if (!top) return;
    pls_.schr(0.0, 0.55);
    double mmx, mmy;
    scale(mmx, mmy);
    const std::string text = "model limit (" + shortName(d_.system.phases[b.phase].name) + ")";
    if (b.along == ModelBoundary::Along::T) {  // beside the line, reading upwards, ending at its top
      pls_.ptex(top->T - 1.0 / mmx, y(top->P), 0.0, 1.0, 1.0, text.c_str());
    } else {  // a short tick along the line where it holds one point, the text after it
      pls_.join(top->T - 2.0 / mmx, y(top->P), top->T + 2.0 / mmx, y(top->P));
      const bool left = top->T > (d_.window.Tmin + d_.window.Tmax) / 2;  // the text toward the middle
      pls_.ptex(top->T + (left ? -3.0 : 3.0) / mmx, y(top->P), 1.0, 0.0, left ? 1.0 : 0.0, text.c_str());
    }
  }

  // The reaction's number at the middle of its longest stable run, or of
  // the curve when it is nowhere stable.
  void curveLabel(const Curve& c) {
    std::size_t bestStart = 0, bestLen = 0, start = 0;
    for (std::size_t i = 0; i <= c.points.size(); ++i) {
      if (i < c.points.size() && c.points[i].stable) continue;
      if (i - start > bestLen) bestLen = i - start, bestStart = start;
      start = i + 1;
    }
    const std::size_t at = bestLen > 0 ? bestStart + bestLen / 2 : c.points.size() / 2;
    const CurvePoint& p = c.points[at];
    ink(c.reaction);
    pls_.schr(0.0, 0.85);
    const std::string n = std::to_string(slot(c.reaction) + 1);
    pls_.ptex(p.T, y(p.P), 1.0, 0.0, -0.3, n.c_str());
  }

  void field(const Field& f) {
    const std::vector<std::string> lines = fieldLines(d_, f);
    double mmx, mmy;
    scale(mmx, mmy);
    pls_.col0(kFieldInk);
    PLFLT defHt, ht;
    pls_.schr(0.0, 0.62);
    pls_.gchr(defHt, ht);
    const double pitch = 1.45 * ht / mmy;
    double yy = y(f.P) + pitch * (static_cast<double>(lines.size()) - 1) / 2;
    std::size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    // kept inside the frame (0.6 character heights per character)
    const double half = std::min(0.3 * ht * static_cast<double>(longest) / mmx, (d_.window.Tmax - d_.window.Tmin) / 2);
    const double x = std::clamp(f.T, d_.window.Tmin + half, d_.window.Tmax - half);
    for (const std::string& l : lines) {
      pls_.ptex(x, yy, 1.0, 0.0, 0.5, l.c_str());
      yy -= pitch;
    }
  }

  void scale(double& mmx, double& mmy) {
    PLFLT sx0, sx1, sy0, sy1, vx0, vx1, vy0, vy1, wx0, wx1, wy0, wy1;
    pls_.gspa(sx0, sx1, sy0, sy1);
    pls_.gvpd(vx0, vx1, vy0, vy1);
    pls_.gvpw(wx0, wx1, wy0, wy1);
    mmx = (vx1 - vx0) * (sx1 - sx0) / (wx1 - wx0);
    mmy = (vy1 - vy0) * (sy1 - sy0) / (wy1 - wy0);
  }

  void dot(double x, double yy, double radiusMm) {
    double mmx, mmy;
    scale(mmx, mmy);
    std::vector<PLFLT> px, py;
    for (int k = 0; k < 24; ++k) {
      const double a = 2 * std::numbers::pi * k / 24;
      px.push_back(x + radiusMm * std::cos(a) / mmx);
      py.push_back(yy + radiusMm * std::sin(a) / mmy);
    }
    pls_.col0(kText);
    pls_.fill(static_cast<PLINT>(px.size()), px.data(), py.data());
  }

  void legend() {
    pls_.vpor(kLegendLeft, kLegendRight, kBottom, kTop);
    PLFLT sx0, sx1, sy0, sy1;
    pls_.gspa(sx0, sx1, sy0, sy1);
    const double width = (kLegendRight - kLegendLeft) * (sx1 - sx0), height = (kTop - kBottom) * (sy1 - sy0);
    pls_.wind(0.0, width, 0.0, height);
    const std::size_t n = std::max<std::size_t>(1, slots_.size());
    PLFLT defHt, ht;
    pls_.schr(0.0, 1.0);
    pls_.gchr(defHt, ht);
    std::size_t longest = 1;
    for (std::size_t r : slots_) longest = std::max(longest, d_.reactionTexts[r].size() + 4);
    // entries at most 2 character heights apart, text no wider than the column
    // (0.62 character heights per character)
    const double textScale = std::clamp(std::min(height / (2.0 * ht * static_cast<double>(n)),
                                                 (width - 11.0) / (0.75 * ht * static_cast<double>(longest))),
                                        0.35, 0.8);
    const double pitch = 2.0 * ht * textScale;
    pls_.schr(0.0, textScale);
    double yy = height - pitch / 2;
    for (std::size_t i = 0; i < slots_.size(); ++i, yy -= pitch) {
      ink(slots_[i]);
      pls_.width(2.6);
      pls_.join(1.0, yy, 8.0, yy);
      const std::string text = std::to_string(i + 1) + "  " + d_.reactionTexts[slots_[i]];
      pls_.col0(kText);
      pls_.ptex(10.0, yy, 1.0, 0.0, 0.0, text.c_str());
    }
    if (slots_.empty()) {
      pls_.col0(kText);
      pls_.ptex(1.0, yy, 1.0, 0.0, 0.0, "no reaction is at equilibrium in the window");
    }
  }

  plstream& pls_;
  const Diagram& d_;
  bool kbar_ = true;
  std::vector<std::size_t> slots_;
};

// PLplot ends the program on a fatal error: one line, status 1.
int onPlplotError(const char* message) {
  std::fprintf(stderr, "kwolan diagram: PLplot: %s\n", message);
  std::fflush(stderr);
  std::_Exit(1);
}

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
  int n = kMax;
  plgDevs(&m, &dn, &n);
  for (int i = 0; i < n; ++i)
    if (names[i] && std::string(deviceName(f)) == names[i]) return true;
  return false;
}

}  // namespace

void drawFigure(const Diagram& d, fio::StagedFile& file, FigureFormat format, const std::string& note) {
  plsexit(onPlplotError);
  if (!deviceAvailable(format))
    throw std::runtime_error(std::string("the PLplot device ") + deviceName(format) +
                             " is not installed (Debian: plplot-driver-cairo for PNG and PDF)");
  // drawn in memory: PLplot does not tell a failed write
  auto pls = std::make_unique<plstream>();
  pls->sdev(deviceName(format));
  pls->sfile(file.stream());
  pls->spage(100.0, 100.0, kPageWidth, kPageHeight, 0, 0);
  pls->sori(0);
  pls->scol0(0, 255, 255, 255);
  pls->scol0(kText, 0, 0, 0);
  pls->scol0(kGrid, 215, 215, 215);
  pls->scol0(kFieldInk, 90, 90, 90);
  pls->scol0(kLimitInk, 150, 150, 150);
  pls->init();
  pls->sxax(6, 0);
  pls->syax(6, 0);
  Painter(*pls, d).draw(note);
  pls.reset();
}

}  // namespace kw::diagram
