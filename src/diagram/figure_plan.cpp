// The figure of a diagram laid out before it is drawn: which reactions, the
// page, the legend and the place of every label.
#include "diagram/painter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>

#include "diagram/figure_style.h"

namespace kw::diagram::figure {

namespace {

constexpr double kPlotHeight = 225, kLeftMargin = 30, kBottomMargin = 26, kLegendWidth = 128;

bool isFluid(const Phase& p) { return p.source != PhaseSource::Mineral; }

// The dataset's abbreviation, else "Forsterite" from FORSTERITE; names
// with digits (H2O) as written.
std::string displayName(const Phase& p) {
  if (!p.abbreviation.empty()) return p.abbreviation;
  const std::string& name = p.name;
  if (std::any_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return name;
  std::string s = name;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(s[i - 1])))
      s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

std::string reactionLabel(const Diagram& d, std::size_t r) {
  const UnivariantReaction& u = d.reactions[r];
  auto side = [&](int sign) {
    std::string s;
    for (std::size_t i = 0; i < u.phases.size(); ++i) {
      const std::int64_t c = u.coef[i] * sign;
      if (c <= 0) continue;
      s += (s.empty() ? "" : " + ") + (c != 1 ? std::to_string(c) + " " : std::string()) +
           displayName(d.system.phases[u.phases[i]]);
    }
    return s;
  };
  return side(-1) + " = " + side(1);
}

// The lines of a field's label: with a fluid, the assemblages with the
// fluid, the fluid left out (the figure's note says so).
// Both components of a CO2-H2O fluid among the phases.
bool mixedFluid(const Diagram& d) {
  return std::count_if(d.system.phases.begin(), d.system.phases.end(), [](const Phase& p) {
           return p.source == PhaseSource::FluidCO2 || p.source == PhaseSource::FluidH2O;
         }) == 2;
}

std::vector<std::string> fieldLines(const Diagram& d, const Field& f) {
  const bool fluid = std::any_of(d.system.phases.begin(), d.system.phases.end(), isFluid);
  // a CO2-H2O fluid is there when both its components are
  const bool mixed = mixedFluid(d);
  auto withFluid = [&](const std::vector<std::size_t>& a) {
    const auto n = std::count_if(a.begin(), a.end(), [&](std::size_t k) { return isFluid(d.system.phases[k]); });
    return mixed ? n >= 2 : n >= 1;
  };
  std::vector<std::string> out;
  for (int pass = 0; pass < 2 && out.empty(); ++pass)
    for (const auto& a : f.assemblages) {
      if (pass == 0 && fluid && !withFluid(a)) continue;
      std::string line;
      for (std::size_t k : a) {
        if (pass == 0 && fluid && isFluid(d.system.phases[k]) && a.size() > 1) continue;
        line += (line.empty() ? "" : " + ") + displayName(d.system.phases[k]);
      }
      if (!line.empty()) out.push_back(line);
    }
  return out;
}

// Width of a text in mm (the advances of the sans-serif font of the cairo
// devices, measured on its renderings).
double textWidth(const std::string& t, double scale) {
  double em = 0;
  for (char c : t) {
    const unsigned char u = static_cast<unsigned char>(c);
    em += std::isupper(u) ? 0.92 : std::islower(u) ? 0.76 : std::isdigit(u) ? 0.83 : c == ' ' ? 0.42 : 0.76;
  }
  return em * kCharMm * scale;
}

// The text in lines no wider than `width`, broken after the separator.
std::vector<std::string> wrap(const std::string& text, double width, double scale, const std::string& sep,
                              const std::string& indent = "") {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(sep, start);
    end = end == std::string::npos ? text.size() : end + sep.size();
    const std::string piece = text.substr(start, end - start);
    if (!line.empty() && textWidth(line + piece, scale) > width) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
      line = indent;
    }
    line += piece;
    start = end;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A point of the diagram (its T and P, or XCO2 in a section) to mm of the
// plot: T across and P up; in a T-XCO2 section XCO2 across and T up.
struct Mapping {
  const Window& w;
  Box plot;
  bool section = false;
  template <class Point>
  double x(const Point& a) const {
    return section ? plot.x0 + (a.P - w.Pmin) / (w.Pmax - w.Pmin) * (plot.x1 - plot.x0)
                   : plot.x0 + (a.T - w.Tmin) / (w.Tmax - w.Tmin) * (plot.x1 - plot.x0);
  }
  template <class Point>
  double y(const Point& a) const {
    return section ? plot.y0 + (a.T - w.Tmin) / (w.Tmax - w.Tmin) * (plot.y1 - plot.y0)
                   : plot.y0 + (a.P - w.Pmin) / (w.Pmax - w.Pmin) * (plot.y1 - plot.y0);
  }
};

void chooseReactions(const Diagram& d, const FigureOptions& o, Plan& p) {
  std::vector<bool> any(d.reactions.size(), false), stable(d.reactions.size(), false);
  for (const Curve& c : d.curves) {
    any[c.reaction] = true;
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i)
      stable[c.reaction] = stable[c.reaction] || (c.points[i].stable && c.points[i + 1].stable);
  }
  const std::size_t withCurves = static_cast<std::size_t>(std::count(any.begin(), any.end(), true));
  p.metastable = o.metastable == FigureOptions::Metastable::Draw ||
                 (o.metastable == FigureOptions::Metastable::Auto && withCurves <= kMostMetastable);
  for (std::size_t r = 0; r < d.reactions.size(); ++r)
    if (p.metastable ? any[r] : stable[r]) p.drawn.push_back(r);
  for (std::size_t i = 0; i < d.invariants.size(); ++i)
    if (d.invariants[i].stable || (o.metastablePoints && p.metastable)) p.points.push_back(i);
  std::string n = p.metastable ? "solid: stable, dashed: metastable" : "the stable halves of the curves";
  n += o.metastablePoints && p.metastable ? "; invariant points: stable filled, metastable hollow"
                                          : "; dots: stable invariant points";
  if (std::any_of(d.system.phases.begin(), d.system.phases.end(), isFluid)) n += "; fields: the assemblages with the fluid";
  if (!d.boundaries.empty()) n += "; grey: model limits";
  if (!o.note.empty()) n += "; " + o.note;
  if (!p.metastable && o.metastable == FigureOptions::Metastable::Auto)
    n += "; the metastable halves of the " + std::to_string(withCurves) +
         " reactions with curves are left out (--metastable draws them)";
  p.notes = wrap(n, p.W - 40, 0.85, "; ");
  std::string t;
  for (const Phase& ph : d.system.phases) t += (t.empty() ? "" : ", ") + displayName(ph);
  if (d.isobar) t += " at " + std::to_string(static_cast<long>(std::lround(*d.isobar))) + " bar";
  p.title = wrap(t, p.W - 40, 1.25, ", ");
}

// The page: the title and notes on top, the plot, the legend beside it when
// its lines fit there (or as `forceBeside` says), else in columns under it.
bool layOut(Plan& p, std::size_t keys, const std::vector<std::string>& keyTexts, int forceBeside = -1) {
  p.entries.resize(p.drawn.size() + keys);
  p.entryColour.resize(p.drawn.size());
  p.entryColour.resize(p.drawn.size() + keys, -1);
  for (std::size_t k = 0; k < keys; ++k) {
    // an assemblage a line where it fits, else broken between words
    std::vector<std::string>& e = p.entries[p.drawn.size() + k];
    e.clear();
    for (const std::string& l : wrap(keyTexts[k], kLegendWidth - 14, p.legendScale, "; ", "   "))
      for (const std::string& m : wrap(l, kLegendWidth - 14, p.legendScale, " ", "     ")) e.push_back(m);
  }
  std::size_t lines = 0;
  for (const auto& e : p.entries) lines += e.size();
  const double top = 6 + static_cast<double>(p.title.size()) * 1.25 * kCharMm * 1.55 +
                     static_cast<double>(p.notes.size()) * 0.85 * kCharMm * 1.55 + 6;
  const double pitch = 1.7 * kCharMm * p.legendScale;
  const bool beside = forceBeside >= 0 ? forceBeside == 1 : static_cast<double>(lines) * pitch <= kPlotHeight + kBottomMargin - 8;
  double legendHeight = 0;
  if (beside) {
    p.columns = 1;
    p.plot = {kLeftMargin, 0, p.W - kLegendWidth - 12, kPlotHeight};
  } else {
    p.columns = std::max(1, static_cast<int>((p.W - 8) / kLegendWidth));
    // whole entries to a column: the fewest rows that the columns hold
    const std::size_t columns = static_cast<std::size_t>(p.columns);
    std::size_t rows = (lines + columns - 1) / columns;
    for (;; ++rows) {
      std::size_t col = 0, used = 0;
      for (const auto& e : p.entries) {
        if (used > 0 && used + e.size() > rows) ++col, used = 0;
        used += e.size();
      }
      if (col < columns) break;
    }
    p.legendRows = rows;
    legendHeight = static_cast<double>(rows) * pitch + 6;
    p.plot = {kLeftMargin, 0, p.W - 12, kPlotHeight};
  }
  p.H = top + kPlotHeight + kBottomMargin + legendHeight;
  p.heightPixels = static_cast<int>(std::ceil(p.H / kMmPerPixel));
  p.H = p.heightPixels * kMmPerPixel;
  p.plot.y1 = p.H - top;
  p.plot.y0 = p.plot.y1 - kPlotHeight;
  if (beside) {
    p.legend = {p.plot.x1 + 8, p.plot.y0 - kBottomMargin + 8, p.W - 2, p.plot.y1};
  } else {
    p.legend = {4, 2, p.W - 4, p.plot.y0 - kBottomMargin + 4};
  }
  return beside;
}

// The owner of the metastable halves' lines: a field label may cross them
// where it fits nowhere else.
constexpr int kMetastableLine = -3;

// The place of every label, in free space where there is any.
class Placer {
 public:
  Placer(const Diagram& d, Plan& p) : d_(d), p_(p), map_{d.window, p.plot, d.isobar.has_value()}, space_(Box{p.plot.x0 + 0.6, p.plot.y0 + 0.6, p.plot.x1 - 0.6, p.plot.y1 - 0.6}) {}

  std::vector<std::string> run() {
    for (std::size_t ci = 0; ci < d_.curves.size(); ++ci) {
      const Curve& c = d_.curves[ci];
      for (std::size_t i = 0; i + 1 < c.points.size(); ++i)
        if (segmentDrawn(c.points[i], c.points[i + 1], p_.metastable))
          space_.addLine(map_.x(c.points[i]), map_.y(c.points[i]), map_.x(c.points[i + 1]),
                         map_.y(c.points[i + 1]),
                         c.points[i].stable && c.points[i + 1].stable ? static_cast<int>(ci) : kMetastableLine);
    }
    for (const ModelBoundary& b : d_.boundaries)
      for (const auto& piece : b.pieces)
        for (std::size_t i = 0; i + 1 < piece.size(); ++i)
          space_.addLine(map_.x(piece[i]), map_.y(piece[i]), map_.x(piece[i + 1]), map_.y(piece[i + 1]), -2);
    for (std::size_t i : p_.points) {
      const InvariantPoint& ip = d_.invariants[i];
      space_.addLabel(Box::around(map_.x(ip), map_.y(ip), 2.4, 2.4));
    }
    for (std::size_t i : p_.points) pointLabel(i);
    curveLabels();
    for (const ModelBoundary& b : d_.boundaries) limitLabel(b);
    return fieldLabels();
  }

 private:
  bool put(const Box& b, bool lines, int except = FreeSpace::kNoOwner) {
    if (!space_.free(b, lines, except)) return false;
    space_.addLabel(b);
    return true;
  }

  void pointLabel(std::size_t i) {
    const InvariantPoint& ip = d_.invariants[i];
    const std::string t = "I" + std::to_string(i + 1);
    const double s = 0.68, w = textWidth(t, s) + 0.4, h = kCharMm * s * 1.1;
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < 8; ++k) {
        const double a = std::numbers::pi / 4 * k + std::numbers::pi / 8, r = 2.0 + std::max(w, h) / 2;
        const double x = map_.x(ip) + r * std::cos(a), y = map_.y(ip) + r * std::sin(a);
        if (put(Box::around(x, y, w, h), pass == 0)) {
          p_.labels.push_back({x, y, s, t, -1});
          return;
        }
      }
  }

  // "model limit (H2O)" beside the middle of a boundary's longest piece.
  void limitLabel(const ModelBoundary& b) {
    const std::vector<PT>* longest = nullptr;
    for (const auto& piece : b.pieces)
      if (!longest || piece.size() > longest->size()) longest = &piece;
    if (!longest || longest->empty()) return;
    const PT& mid = (*longest)[longest->size() / 2];
    const std::string t = "model limit (" + displayName(d_.system.phases[b.phase]) + ")";
    const double s = 0.6, w = textWidth(t, s) + 0.6, h = kCharMm * s * 1.1;
    const bool upright = b.along == (map_.section ? ModelBoundary::Along::P : ModelBoundary::Along::T);
    const double bw = upright ? h : w, bh = upright ? w : h;
    for (int pass = 0; pass < 2; ++pass)
      for (double side : {-1.0, 1.0})
        for (double shift : {0.0, 0.5, -0.5, 1.0, -1.0}) {
          const double x = map_.x(mid) + (upright ? side * (bw / 2 + 1.0) : shift * bw);
          const double y = map_.y(mid) + (upright ? shift * bh : side * (bh / 2 + 1.0));
          if (put(Box::around(x, y, bw, bh), pass == 0)) {
            Text text{x, y, s, t, kLimitText};
            text.upright = upright;
            p_.labels.push_back(text);
            return;
          }
        }
  }

  // Runs of drawn segments of each curve: a label at the middle of each run
  // long enough, else of the reaction's longest run, beside the curve.
  void curveLabels() {
    struct Run {
      std::size_t curve, from, to;
      double length;
      bool stable;
    };
    std::vector<std::vector<Run>> runs(d_.reactions.size());
    auto stableAt = [](const Curve& c, std::size_t i) { return c.points[i].stable && c.points[i + 1].stable; };
    for (std::size_t ci = 0; ci < d_.curves.size(); ++ci) {
      const Curve& c = d_.curves[ci];
      for (std::size_t i = 0; i + 1 < c.points.size();) {
        if (!segmentDrawn(c.points[i], c.points[i + 1], p_.metastable)) {
          ++i;
          continue;
        }
        const bool stable = stableAt(c, i);
        std::size_t j = i;
        double len = 0;
        while (j + 1 < c.points.size() && segmentDrawn(c.points[j], c.points[j + 1], p_.metastable) &&
               stableAt(c, j) == stable) {
          len += std::hypot(map_.x(c.points[j + 1]) - map_.x(c.points[j]), map_.y(c.points[j + 1]) - map_.y(c.points[j]));
          ++j;
        }
        runs[c.reaction].push_back({ci, i, j, len, stable});
        i = j;
      }
    }
    // the stable runs first, the longest first; a metastable run only for a
    // reaction that is nowhere stable
    for (std::size_t r : p_.drawn) {
      auto& rr = runs[r];
      std::sort(rr.begin(), rr.end(), [](const Run& a, const Run& b) {
        return a.stable != b.stable ? a.stable : a.length > b.length;
      });
      bool any = false;
      for (std::size_t k = 0; k < rr.size(); ++k)
        if ((rr[k].stable || !rr.front().stable) && (rr[k].length >= 25 || k == 0))
          any = label(r, rr[k].curve, rr[k].from, rr[k].to, rr[k].length, false) || any;
      if (!any && !rr.empty()) label(r, rr[0].curve, rr[0].from, rr[0].to, rr[0].length, true);
    }
  }

  bool label(std::size_t r, std::size_t ci, std::size_t from, std::size_t to, double length, bool relaxed) {
    const Curve& c = d_.curves[ci];
    const std::string t = std::to_string(r + 1);
    const double s = 0.8, w = textWidth(t, s) + 0.6, h = kCharMm * s * 1.05;
    std::vector<double> along{0.5};
    for (double f = 0.05; f < 0.5; f += 0.05) along.push_back(0.5 - f), along.push_back(0.5 + f);
    for (int pass = relaxed ? 1 : 0; pass < (relaxed ? 3 : 1); ++pass)
      for (double f : along) {
        // the point at the fraction f of the run's length
        double goal = f * length, acc = 0;
        for (std::size_t i = from; i < to; ++i) {
          const double xa = map_.x(c.points[i]), ya = map_.y(c.points[i]);
          const double xb = map_.x(c.points[i + 1]), yb = map_.y(c.points[i + 1]);
          const double seg = std::hypot(xb - xa, yb - ya);
          if (acc + seg < goal && i + 1 < to) {
            acc += seg;
            continue;
          }
          const double u = seg > 0 ? std::clamp((goal - acc) / seg, 0.0, 1.0) : 0.0;
          const double x = xa + u * (xb - xa), y = ya + u * (yb - ya);
          const double nx = seg > 0 ? -(yb - ya) / seg : 0, ny = seg > 0 ? (xb - xa) / seg : 1;
          const double off = 0.9 + 0.5 * std::fabs(nx) * w + 0.5 * std::fabs(ny) * h;
          for (double side : {1.0, -1.0}) {
            const double cx = x + side * nx * off, cy = y + side * ny * off;
            // over no line, over none but its own curve's, over lines
            if (put(Box::around(cx, cy, w, h), pass < 2, pass == 1 ? static_cast<int>(ci) : FreeSpace::kNoOwner)) {
              p_.labels.push_back({cx, cy, s, t, static_cast<int>(r)});
              return true;
            }
          }
          break;
        }
      }
    return false;
  }

  // Each field's label inside it, the largest font that fits; a letter,
  // explained under the legend, where none does.
  std::vector<std::string> fieldLabels() {
    std::vector<std::size_t> order(d_.fields.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto room = [&](std::size_t i) { return d_.fields[i].spots.empty() ? 0.0 : d_.fields[i].spots.front().room; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return room(a) > room(b); });
    std::vector<std::string> keys;
    for (std::size_t i : order) {
      const Field& f = d_.fields[i];
      std::vector<std::string> lines = fieldLines(d_, f);
      if (lines.empty()) continue;
      // fields that differ only without the fluid: the assemblages without
      // it that tell them apart
      // (not with a CO2-H2O fluid, which is everywhere)
      std::vector<const Field*> twins;
      for (const Field& g : d_.fields)
        if (!mixedFluid(d_) && &g != &f && g.assemblages != f.assemblages && fieldLines(d_, g) == lines)
          twins.push_back(&g);
      for (const auto& a : twins.empty() ? std::vector<std::vector<std::size_t>>{} : f.assemblages) {
        if (std::any_of(a.begin(), a.end(), [&](std::size_t k) { return isFluid(d_.system.phases[k]); })) continue;
        const bool shared = std::all_of(twins.begin(), twins.end(), [&](const Field* g) {
          return std::find(g->assemblages.begin(), g->assemblages.end(), a) != g->assemblages.end();
        });
        if (shared) continue;
        std::string l = "no fluid:";
        for (std::size_t k : a) l += (l.size() > 9 ? " + " : " ") + displayName(d_.system.phases[k]);
        lines.push_back(l);
      }
      std::vector<PT> spots;
      for (const Field::Spot& s : f.spots) spots.push_back(s.at);
      if (spots.empty()) spots.push_back({f.P, f.T});
      if (!fieldText(lines, spots)) {
        std::string text;
        for (const std::string& l : lines) text += (text.empty() ? "" : "; ") + l;
        const std::string key = keyName(keys.size());
        keys.push_back(key + "  " + text);
        fieldKey(key, spots);
      }
    }
    return keys;
  }

  static std::string keyName(std::size_t k) {
    std::string s;
    for (std::size_t v = k;; v = v / 26 - 1) {
      s.insert(s.begin(), static_cast<char>('a' + v % 26));
      if (v < 26) break;
    }
    return s;
  }

  bool fieldText(const std::vector<std::string>& lines, const std::vector<PT>& spots) {
    for (double s : {0.9, 0.75, 0.62, 0.5}) {
      double w = 0;
      for (const std::string& l : lines) w = std::max(w, textWidth(l, s));
      const double pitch = 1.4 * kCharMm * s, h = pitch * static_cast<double>(lines.size());
      for (int pass = 0; pass < 2; ++pass)  // over no line, then over the metastable halves only
        for (const PT& at : spots)
          for (double dy : {0.0, 0.3, -0.3, 0.45, -0.45})  // the box holds the spot
            for (double dx : {0.0, 0.25, -0.25, 0.45, -0.45}) {
              const double x = map_.x(at) + dx * w, y = map_.y(at) + dy * h;
              if (!put(Box::around(x, y, w + 1.0, h + 0.6), true, pass == 0 ? FreeSpace::kNoOwner : kMetastableLine)) continue;
              double yy = y + pitch * (static_cast<double>(lines.size()) - 1) / 2;
              for (const std::string& l : lines) {
                p_.labels.push_back({x, yy, s, l, -2});
                yy -= pitch;
              }
              return true;
            }
    }
    return false;
  }

  void fieldKey(const std::string& key, const std::vector<PT>& spots) {
    const double s = 0.65, w = textWidth(key, s) + 0.6, h = kCharMm * s * 1.1;
    for (int pass = 0; pass < 2; ++pass)
      for (const PT& at : spots)
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}}) {
          const double x = map_.x(at) + dx * w, y = map_.y(at) + dy * h;
          if (put(Box::around(x, y, w, h), pass == 0)) {
            p_.labels.push_back({x, y, s, key, -2});
            return;
          }
        }
    const PT& at = spots.front();  // every field has its label, if need be on a line
    p_.labels.push_back({map_.x(at), map_.y(at), s, key, -2});
  }

  const Diagram& d_;
  Plan& p_;
  Mapping map_;
  FreeSpace space_;
};

}  // namespace

Plan plan(const Diagram& d, const FigureOptions& o) {
  Plan p;
  chooseReactions(d, o, p);
  for (std::size_t k = 0; k < p.drawn.size(); ++k) {
    const std::size_t r = p.drawn[k];
    p.entries.push_back(wrap(std::to_string(r + 1) + "  " + reactionLabel(d, r), kLegendWidth - 14, p.legendScale, " ", "     "));
  }
  // the field keys join the legend, which may move the plot: placed again
  // until their number holds, then the labels moved with the plot
  std::vector<std::string> keys;
  int beside = -1;
  Box placedOn;
  for (int pass = 0; pass < 3; ++pass) {
    const std::size_t before = keys.size();
    p.entries.resize(p.drawn.size());
    beside = layOut(p, keys.size(), keys, pass == 2 ? beside : -1) ? 1 : 0;
    p.labels.clear();
    placedOn = p.plot;
    keys = Placer(d, p).run();
    if (keys.size() == before) break;
  }
  p.entries.resize(p.drawn.size());
  layOut(p, keys.size(), keys, beside);
  for (Text& t : p.labels) t.y += p.plot.y0 - placedOn.y0;
  for (std::size_t k = 0; k < p.drawn.size(); ++k) p.entryColour[k] = static_cast<int>(p.drawn[k]);
  return p;
}

}  // namespace kw::diagram::figure
