// kwolan-pt-figure DATA FIGURE [--force]: draws what kwolan pt computed (the
// reactions' curves across the window, the estimate, its 1-sigma and
// 2-sigma ellipses) as a PNG, PDF or SVG file. The figure is written under a
// temporary name and renamed when complete.
#include <plplot.h>
#include <plstream.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

struct Point {
  double P = 0, T = 0;
};

struct Curve {
  std::string label;
  std::vector<std::vector<Point>> pieces;
};

struct Data {
  std::string title;
  double Pmin = 0, Pmax = 1, Tmin = 0, Tmax = 1;
  Point estimate;
  std::vector<Curve> curves;
  std::vector<Point> ellipse1, ellipse2;
};

// Exit status 2 marks bad input or an unwritable figure; onPlplotError ends with 1 instead.
[[noreturn]] void fail(const std::string& text) {
  std::cerr << "kwolan pt: " << text << "\n";
  std::exit(2);
}

// Parses one record per line: a keyword selects what follows, and a line without a keyword is a "P
// T" pair for the list chosen last.
Data read(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  Data d;
  std::string line;
  // Points into vectors inside d that may reallocate when they grow. It is therefore set again
  // after each new piece and cleared at each new curve, which also makes points between "curve"
  // and its first "piece" an error.
  std::vector<Point>* points = nullptr;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "title") {
      std::getline(s >> std::ws, d.title);
    } else if (word == "window") {
      s >> d.Pmin >> d.Pmax >> d.Tmin >> d.Tmax;
    } else if (word == "estimate") {
      s >> d.estimate.P >> d.estimate.T;
    } else if (word == "curve") {
      d.curves.emplace_back();
      std::getline(s >> std::ws, d.curves.back().label);
      points = nullptr;
    } else if (word == "piece") {
      if (d.curves.empty()) fail(path + ":" + std::to_string(number) + ": a piece outside a curve");
      d.curves.back().pieces.emplace_back();
      points = &d.curves.back().pieces.back();
    } else if (word == "ellipse1") {
      points = &d.ellipse1;
    } else if (word == "ellipse2") {
      points = &d.ellipse2;
    } else {
      Point p;
      // The first number has already been taken from s as a word, so the whole line is parsed
      // again. A blank line ends up here as well and is refused.
      std::istringstream n(line);
      if (!(n >> p.P >> p.T) || !points) fail(path + ":" + std::to_string(number) + ": cannot be read");
      points->push_back(p);
      continue;
    }
    // One check serves the keyword branches: too few numbers, or a title or label without text,
    // leaves s failed.
    if (s.fail()) fail(path + ":" + std::to_string(number) + ": cannot be read");
  }
  return d;
}

struct Rgb {
  int r, g, b;
};

// The palette repeats after ten entries, so curve 11 has the colour of curve 1. Curves and legend
// both call this with the same index, which keeps them matched.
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
  return kPalette[i % kPalette.size()];
}

// Slots of PLplot's colour map 0. kInk is refilled for each curve, so the number of curves is not
// limited by the number of slots.
constexpr PLINT kText = 1, kGrid = 2, kInk = 15, kEstimate = 3;

// Converts to the units of the plot window, degrees C across and kbar up; draw must set its window
// in the same units. A run of a single point draws nothing.
void line(plstream& pls, const std::vector<Point>& pts) {
  std::vector<PLFLT> x, y;
  for (const auto& p : pts) x.push_back(p.T - 273.15), y.push_back(p.P / 1000.0);
  if (x.size() >= 2) pls.line(static_cast<PLINT>(x.size()), x.data(), y.data());
}

void draw(plstream& pls, const Data& d) {
  pls.adv(0);
  // A window of 0 to 1 over the whole page lets the title be placed in page fractions.
  pls.vpor(0.0, 1.0, 0.0, 1.0);
  pls.wind(0.0, 1.0, 0.0, 1.0);
  pls.col0(kText);
  pls.schr(0.0, 1.2);
  pls.ptex(0.5, 0.955, 1.0, 0.0, 0.5, d.title.c_str());
  pls.schr(0.0, 0.85);
  pls.ptex(0.5, 0.915, 1.0, 0.0, 0.5, "each reaction at its activities; the estimate with its 1-sigma and 2-sigma ellipses");

  pls.vpor(0.09, 0.62, 0.10, 0.86);
  pls.wind(d.Tmin - 273.15, d.Tmax - 273.15, d.Pmin / 1000.0, d.Pmax / 1000.0);
  pls.width(0.5);
  pls.col0(kGrid);
  // The grid goes down before the curves so that it lies beneath them; the frame with its ticks
  // and numbers is drawn after them.
  pls.box("g", 0.0, 0, "g", 0.0, 0);
  pls.width(2.4);
  for (std::size_t i = 0; i < d.curves.size(); ++i) {
    const Rgb c = colour(i);
    pls.scol0(kInk, c.r, c.g, c.b);
    pls.col0(kInk);
    for (const auto& piece : d.curves[i].pieces) line(pls, piece);
  }
  pls.col0(kEstimate);
  pls.width(2.0);
  line(pls, d.ellipse1);
  pls.lsty(2);
  line(pls, d.ellipse2);
  // Line style stays in force until changed, so it goes back to solid before the marker and the
  // frame.
  pls.lsty(1);
  PLFLT x = d.estimate.T - 273.15, y = d.estimate.P / 1000.0;
  pls.ssym(0.0, 2.2);
  pls.poin(1, &x, &y, 17);
  pls.ssym(0.0, 1.0);
  pls.width(1.0);
  pls.col0(kText);
  pls.schr(0.0, 0.95);
  pls.box("bcnst", 0.0, 0, "bcnstv", 0.0, 0);
  pls.schr(0.0, 1.1);
  pls.mtex("b", 2.9, 0.5, 0.5, "T (C)");
  pls.mtex("l", 4.0, 0.5, 0.5, "P (kbar)");

  // The legend: the reactions in their colours, then the estimate.
  pls.vpor(0.64, 0.995, 0.10, 0.86);
  pls.wind(0.0, 100.0, 0.0, 100.0);
  pls.schr(0.0, 0.8);
  // Rows step down by 5 on a scale of 100. With ten curves they run from 97 to 52, and the sigma
  // rows follow at 44 and 39.
  double yy = 97;
  for (std::size_t i = 0; i < d.curves.size(); ++i, yy -= 5) {
    const Rgb c = colour(i);
    pls.scol0(kInk, c.r, c.g, c.b);
    pls.col0(kInk);
    pls.width(2.6);
    pls.join(1.0, yy, 8.0, yy);
    pls.col0(kText);
    const std::string text = std::to_string(i + 1) + "  " + d.curves[i].label;
    pls.ptex(10.0, yy, 1.0, 0.0, 0.0, text.c_str());
  }
  yy -= 3;
  pls.col0(kEstimate);
  pls.width(2.0);
  pls.join(1.0, yy, 8.0, yy);
  pls.col0(kText);
  pls.ptex(10.0, yy, 1.0, 0.0, 0.0, "1 sigma");
  yy -= 5;
  pls.col0(kEstimate);
  pls.lsty(2);
  pls.join(1.0, yy, 8.0, yy);
  pls.lsty(1);
  pls.col0(kText);
  pls.ptex(10.0, yy, 1.0, 0.0, 0.0, "2 sigma");
}

// _Exit ends the process without destructors or exit handlers, so the stream that is in the middle
// of an error is not torn down. The flush comes first because _Exit need not do it.
int onPlplotError(const char* message) {
  std::fprintf(stderr, "kwolan pt: PLplot: %s\n", message);
  std::fflush(stderr);
  std::_Exit(1);
}

// Takes what follows the last dot in any letter case, so "a.PNG" gives pngcairo. The device has to
// be named outright because the temporary file does not end in the figure's suffix.
std::string device(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return "pngcairo";
  if (ext == "pdf") return "pdfcairo";
  if (ext == "svg") return "svg";
  fail("-o " + path + ": the figure's name must end in .png, .pdf or .svg");
}

}  // namespace

// Under the leak sanitizer: the memory that the font configuration library
// and the loader of the plotting library's drivers keep until the process
// ends is not this program's leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libltdl.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--force")) {
    std::cerr << "usage: kwolan-pt-figure DATA FIGURE [--force] (run by kwolan pt -o)\n";
    return 2;
  }
  const std::string out = argv[2];
  const bool force = argc == 4;
  // A bad suffix or an existing figure is reported before the data file is opened.
  const std::string dev = device(out);
  if (!force && std::filesystem::exists(out)) fail("the figure \"" + out + "\" exists already (--force replaces it)");
  const Data d = read(argv[1]);
  // The temporary file sits beside the figure, so the rename stays within one file system; the
  // process id keeps simultaneous runs apart.
  const std::string temporary = out + ".tmp-" + std::to_string(::getpid());
  plsexit(onPlplotError);
  {
    auto pls = std::make_unique<plstream>();
    pls->sdev(dev.c_str());
    pls->sfnam(temporary.c_str());
    // Device, file name, page size and orientation must be set before init, which opens the device
    // with them.
    pls->spage(100.0, 100.0, 1200, 820, 0, 0);
    pls->sori(0);
    pls->scol0(0, 255, 255, 255);
    pls->scol0(kText, 0, 0, 0);
    pls->scol0(kGrid, 215, 215, 215);
    pls->scol0(kEstimate, 0, 0, 0);
    pls->init();
    // Up to six digits are allowed in axis numbers before PLplot changes to a power-of-ten form.
    pls->sxax(6, 0);
    pls->syax(6, 0);
    draw(*pls, d);
  }
  std::error_code ec;
  if (!std::filesystem::exists(temporary, ec)) fail("the figure \"" + out + "\" could not be written");
  std::filesystem::rename(temporary, out, ec);
  if (ec) {
    // This overwrites the rename's error code, which the message does not use.
    std::filesystem::remove(temporary, ec);
    fail("the figure \"" + out + "\" could not be written");
  }
  return 0;
}
