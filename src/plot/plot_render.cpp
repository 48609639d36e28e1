#include "plot/plot_render.h"

#include "fortio/staged_file.h"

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

namespace kw::plot {

namespace {

// Page in device units (pixels for PNG, points for SVG and PDF).
constexpr int kPageWidth = 1200;
constexpr int kPageHeight = 820;
constexpr PLFLT kDpi = 100.0;

// Normalized page coordinates of the plot area and the legend column.
constexpr PLFLT kPlotLeft = 0.13, kPlotRight = 0.765;
constexpr PLFLT kPlotTop = 0.865, kPlotBottom = 0.115;
constexpr PLFLT kPanelGap = 0.12;
constexpr PLFLT kLegendLeft = 0.785, kLegendRight = 0.995;

constexpr PLFLT kCurveWidth = 2.5;
constexpr PLFLT kFrameWidth = 1.0;
constexpr PLFLT kGridWidth = 0.5;
constexpr PLINT kTextColour = 1, kGridColour = 2, kCurveColour = 15;

struct Rgb {
  int r, g, b;
};

// Distinct, print-friendly colours; more curves get colours spread over
// the hue circle, so that every curve of a figure has its own colour.
Rgb curveColour(std::size_t i) {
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
  if (i < kPalette.size()) return kPalette[i];
  const std::size_t k = i - kPalette.size();
  const double hue = std::fmod(k * 137.508, 360.0);  // golden angle
  const double light = 0.35 + 0.1 * static_cast<double>((k / 7) % 3);
  // HSL to RGB with saturation 0.75.
  const double c = (1.0 - std::fabs(2.0 * light - 1.0)) * 0.75;
  const double h = hue / 60.0;
  const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  if (h < 1)
    r = c, g = x;
  else if (h < 2)
    r = x, g = c;
  else if (h < 3)
    g = c, b = x;
  else if (h < 4)
    g = x, b = c;
  else if (h < 5)
    r = x, b = c;
  else
    r = c, b = x;
  const double m = light - c / 2.0;
  return {static_cast<int>(std::lround((r + m) * 255.0)), static_cast<int>(std::lround((g + m) * 255.0)),
          static_cast<int>(std::lround((b + m) * 255.0))};
}

// The colours of n curves, each one different from all the others (a
// colour that a hue step repeats is moved by one unit of blue).
std::vector<Rgb> curveColours(std::size_t n) {
  std::vector<Rgb> out;
  for (std::size_t i = 0; i < n; ++i) {
    Rgb c = curveColour(i);
    auto taken = [&](const Rgb& t) {
      return std::any_of(out.begin(), out.end(), [&](const Rgb& o) { return o.r == t.r && o.g == t.g && o.b == t.b; });
    };
    for (int step = 0; taken(c) && step < 65536; ++step) {
      c.b = (c.b + 1) % 256;
      if (c.b == 0) c.g = (c.g + 1) % 256;
    }
    out.push_back(c);
  }
  return out;
}

// Marker outlines on the unit circle: circle, square, triangle up,
// diamond, triangle down.
std::vector<std::pair<double, double>> markerShape(std::size_t i) {
  std::vector<std::pair<double, double>> v;
  auto polygon = [&](int n, double start, double radius) {
    for (int k = 0; k < n; ++k) {
      const double a = start + 2.0 * std::numbers::pi * k / n;
      v.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
  };
  switch (i % 5) {
    case 0:
      polygon(20, 0.0, 1.0);
      break;
    case 1:
      polygon(4, std::numbers::pi / 4.0, 1.15);
      break;
    case 2:
      polygon(3, std::numbers::pi / 2.0, 1.3);
      break;
    case 3:
      polygon(4, 0.0, 1.3);
      break;
    default:
      polygon(3, -std::numbers::pi / 2.0, 1.3);
      break;
  }
  return v;
}

// PLplot reads '#' as the start of an escape sequence.
std::string escapeText(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '#') out += '#';
  }
  return out;
}

std::size_t codePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

struct Range {
  double lo = 0.0, hi = 0.0;
  bool any = false;
  void add(double v) {
    if (!std::isfinite(v)) return;
    if (!any) {
      lo = hi = v;
      any = true;
    } else {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  // Widened by a margin so that markers on the edge stay inside the frame.
  void pad() {
    if (!any) {
      lo = 0.0, hi = 1.0;
      return;
    }
    if (hi - lo <= 1e-12 * std::max(1.0, std::fabs(hi))) {
      const double d = lo == 0.0 ? 1.0 : 0.05 * std::fabs(lo);
      lo -= d, hi += d;
      return;
    }
    const double d = 0.04 * (hi - lo);
    lo -= d, hi += d;
  }
};

class Painter {
 public:
  Painter(plstream& pls) : pls_(pls) {}

  void page(const Figure& f) {
    pls_.adv(0);
    std::size_t curves = 0;
    for (const Panel& p : f.panels) curves = std::max(curves, p.series.size());
    colours_ = curveColours(curves);
    title(f);
    const std::size_t n = f.panels.size();
    const PLFLT height = (kPlotTop - kPlotBottom - kPanelGap * (n - 1)) / n;
    for (std::size_t i = 0; i < n; ++i) {
      const PLFLT top = kPlotTop - i * (height + kPanelGap);
      panel(f.panels[i], top - height, top);
    }
    legend(f.panels.front(), kPlotTop);
  }

 private:
  void colour(const Rgb& c) {
    pls_.scol0(kCurveColour, c.r, c.g, c.b);
    pls_.col0(kCurveColour);
  }

  void pageCoordinates() {
    pls_.vpor(0.0, 1.0, 0.0, 1.0);
    pls_.wind(0.0, 1.0, 0.0, 1.0);
  }

  void title(const Figure& f) {
    pageCoordinates();
    pls_.col0(kTextColour);
    // A title of 72 capitals has to fit across the page (estimated at 0.9
    // character heights per character).
    PLFLT sx0, sx1, sy0, sy1, defHt, ht;
    pls_.gspa(sx0, sx1, sy0, sy1);
    pls_.schr(0.0, 1.0);
    pls_.gchr(defHt, ht);
    const double chars = static_cast<double>(std::max<std::size_t>(1, codePoints(f.title)));
    pls_.schr(0.0, std::min(1.3, 0.96 * (sx1 - sx0) / (0.9 * ht * chars)));
    pls_.ptex(0.5, 0.96, 1.0, 0.0, 0.5, escapeText(f.title).c_str());
    if (!f.subtitle.empty()) {
      pls_.schr(0.0, 1.0);
      pls_.ptex(0.5, 0.912, 1.0, 0.0, 0.5, escapeText(f.subtitle).c_str());
    }
  }

  // Millimetres of one world unit along x and y in the current viewport.
  void scale(double& mmx, double& mmy) {
    PLFLT sx0, sx1, sy0, sy1, vx0, vx1, vy0, vy1, wx0, wx1, wy0, wy1;
    pls_.gspa(sx0, sx1, sy0, sy1);
    pls_.gvpd(vx0, vx1, vy0, vy1);
    pls_.gvpw(wx0, wx1, wy0, wy1);
    mmx = (vx1 - vx0) * (sx1 - sx0) / (wx1 - wx0);
    mmy = (vy1 - vy0) * (sy1 - sy0) / (wy1 - wy0);
  }

  void marker(std::size_t shape, double x, double y, double radiusMm) {
    double mmx, mmy;
    scale(mmx, mmy);
    std::vector<PLFLT> px, py;
    for (const auto& [u, v] : markerShape(shape)) {
      px.push_back(x + u * radiusMm / mmx);
      py.push_back(y + v * radiusMm / mmy);
    }
    pls_.fill(static_cast<PLINT>(px.size()), px.data(), py.data());
  }

  void curve(const Series& s, std::size_t index) {
    colour(colours_[index]);
    pls_.width(kCurveWidth);
    std::vector<PLFLT> x, y;
    auto flush = [&]() {
      if (s.lines && x.size() >= 2) pls_.line(static_cast<PLINT>(x.size()), x.data(), y.data());
      // A lone point between gaps is still shown.
      if (s.lines && !s.markers && x.size() == 1) marker(index, x[0], y[0], 1.2);
      x.clear(), y.clear();
    };
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      if (std::isfinite(s.x[i]) && std::isfinite(s.y[i])) {
        x.push_back(s.x[i]);
        y.push_back(s.y[i]);
      } else {
        flush();
      }
    }
    flush();
    if (s.markers) {
      const double radius = s.lines ? 1.2 : 2.0;
      for (std::size_t i = 0; i < s.x.size(); ++i)
        if (std::isfinite(s.x[i]) && std::isfinite(s.y[i])) marker(index, s.x[i], s.y[i], radius);
    }
  }

  void panel(const Panel& p, PLFLT bottom, PLFLT top) {
    Range xr, yr;
    for (const Series& s : p.series)
      for (std::size_t i = 0; i < s.x.size(); ++i)
        if (std::isfinite(s.x[i]) && std::isfinite(s.y[i])) xr.add(s.x[i]), yr.add(s.y[i]);
    xr.pad(), yr.pad();
    pls_.vpor(kPlotLeft, kPlotRight, bottom, top);
    pls_.wind(xr.lo, xr.hi, yr.lo, yr.hi);
    pls_.schr(0.0, 0.95);
    pls_.width(kGridWidth);
    pls_.col0(kGridColour);
    pls_.box("g", 0.0, 0, "g", 0.0, 0);
    for (std::size_t i = 0; i < p.series.size(); ++i) curve(p.series[i], i);
    pls_.width(kFrameWidth);
    pls_.col0(kTextColour);
    pls_.box("bcnst", 0.0, 0, "bcnstv", 0.0, 0);
    pls_.schr(0.0, 1.1);
    pls_.mtex("b", 2.9, 0.5, 0.5, escapeText(p.xLabel).c_str());
    pls_.mtex("l", 5.5, 0.5, 0.5, escapeText(p.yLabel).c_str());
  }

  // The legend: one line sample, marker and label per curve, top down in
  // the column right of the plot; the text shrinks to fit many curves.
  void legend(const Panel& p, PLFLT top) {
    const std::size_t n = p.series.size();
    if (n == 0) return;
    pls_.vpor(kLegendLeft, kLegendRight, kPlotBottom, top);
    PLFLT sx0, sx1, sy0, sy1;
    pls_.gspa(sx0, sx1, sy0, sy1);
    const double width = (kLegendRight - kLegendLeft) * (sx1 - sx0);
    const double height = (top - kPlotBottom) * (sy1 - sy0);
    pls_.wind(0.0, width, 0.0, height);  // millimetres

    PLFLT defHt, ht;
    pls_.schr(0.0, 1.0);
    pls_.gchr(defHt, ht);
    const double pitch1 = 2.0 * ht;  // millimetres per entry at full size
    double textScale = std::clamp(height / (pitch1 * static_cast<double>(n) + 2.0 * ht), 0.55, 1.0);
    // Long labels shrink the text too (widths estimated at 0.72 character
    // heights per character, a little more than sans-serif text takes).
    std::size_t longest = 0;
    for (const Series& s : p.series) longest = std::max(longest, codePoints(s.label));
    const double room = width - 15.0;
    if (longest > 0) textScale = std::max(0.5, std::min(textScale, room / (0.72 * ht * static_cast<double>(longest))));
    const double pitch = pitch1 * textScale;
    // Entries beyond the height of the column are summed up in one line.
    std::size_t shown = n;
    const std::size_t fit = static_cast<std::size_t>(std::max(0.0, height / pitch - 1.0));
    if (fit < n) shown = fit > 1 ? fit - 1 : 1;
    pls_.schr(0.0, textScale);

    double y = height - 0.5 * pitch;
    for (std::size_t i = 0; i < shown; ++i, y -= pitch) {
      const Series& s = p.series[i];
      colour(colours_[i]);
      pls_.width(kCurveWidth);
      if (s.lines) {
        const PLFLT lx[2] = {1.5, 11.5}, ly[2] = {y, y};
        pls_.line(2, lx, ly);
      }
      if (s.markers || !s.lines) marker(i, 6.5, y, s.lines ? 1.2 : 2.0);
      pls_.col0(kTextColour);
      pls_.ptex(14.0, y, 1.0, 0.0, 0.0, escapeText(s.label).c_str());
    }
    if (shown < n) {
      pls_.col0(kTextColour);
      const std::string more = "... and " + std::to_string(n - shown) + " more";
      pls_.ptex(14.0, y, 1.0, 0.0, 0.0, more.c_str());
      y -= pitch;
    }
    // Frame around the entries.
    pls_.width(kFrameWidth);
    pls_.col0(kGridColour);
    const PLFLT fx[5] = {0.3, width - 0.3, width - 0.3, 0.3, 0.3};
    const double bottom = y + 0.5 * pitch - 0.3 * pitch;
    const PLFLT fy[5] = {height - 0.01, height - 0.01, bottom, bottom, height - 0.01};
    pls_.line(5, fx, fy);
  }

  plstream& pls_;
  std::vector<Rgb> colours_;
};

// PLplot ends the program on a fatal error; say it in one line and stop
// with status 1 before it adds its own lines.
int onPlplotError(const char* message) {
  std::fprintf(stderr, "kwolan-plot: PLplot: %s\n", message);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

std::optional<OutputFormat> formatFromPath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "svg") return OutputFormat::Svg;
  if (ext == "png") return OutputFormat::Png;
  if (ext == "pdf") return OutputFormat::Pdf;
  return std::nullopt;
}

const char* deviceName(OutputFormat format) {
  switch (format) {
    case OutputFormat::Svg:
      return "svg";
    case OutputFormat::Png:
      return "pngcairo";
    case OutputFormat::Pdf:
      return "pdfcairo";
  }
  return "svg";
}

bool deviceAvailable(OutputFormat format) {
  constexpr int kMax = 128;
  const char* menu[kMax];
  const char* names[kMax];
  const char** m = menu;
  const char** d = names;
  int n = kMax;
  plgDevs(&m, &d, &n);
  const std::string want = deviceName(format);
  for (int i = 0; i < n; ++i)
    if (names[i] && want == names[i]) return true;
  return false;
}

void renderFigures(const std::vector<Figure>& figures, const std::string& path, OutputFormat format) {
  if (figures.empty()) return;
  if (format != OutputFormat::Pdf && figures.size() != 1)
    throw std::runtime_error(path + ": an SVG or PNG file takes one figure");
  plsexit(onPlplotError);
  if (!deviceAvailable(format))
    throw std::runtime_error(std::string("the PLplot device ") + deviceName(format) +
                             " is not installed (Debian: plplot-driver-cairo for PNG and PDF)");
  // The figure is drawn in memory and put in place complete: PLplot does
  // not tell a failed write.
  fio::StagedFile file(path, fio::Existing::Replace);
  auto pls = std::make_unique<plstream>();
  pls->sdev(deviceName(format));
  pls->sfile(file.stream());
  pls->spage(kDpi, kDpi, kPageWidth, kPageHeight, 0, 0);
  pls->sori(0);
  pls->scol0(0, 255, 255, 255);        // background
  pls->scol0(kTextColour, 0, 0, 0);    // frame and text
  pls->scol0(kGridColour, 200, 200, 200);
  pls->init();
  // Tick labels of up to six digits (delta G in calories) rather than a
  // separate power-of-ten factor.
  pls->sxax(6, 0);
  pls->syax(6, 0);
  Painter painter(*pls);
  for (const Figure& f : figures) painter.page(f);
  pls.reset();  // ends the document
  file.commit();
}

}  // namespace kw::plot
