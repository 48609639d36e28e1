#pragma once
// What the layout of a diagram's figure and its drawing share: the colour
// indices of the inks, the colour of a reaction, which segments of a curve
// are drawn.
#include <algorithm>
#include <array>
#include <cstddef>

#include "diagram/diagram.h"

namespace kw::diagram::figure {

constexpr int kText = 1, kGrid = 2, kFieldInk = 3, kLimitInk = 4, kInk = 15;
constexpr int kLimitText = -4;  // the colour of a model limit's label

struct Rgb {
  int r, g, b;
};

inline Rgb colour(std::size_t i) {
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
  const int shade = static_cast<int>((i / kPalette.size()) % 3) * 45;  // later rounds darker
  return {std::max(0, c.r - shade), std::max(0, c.g - shade), std::max(0, c.b - shade)};
}

inline bool segmentDrawn(const CurvePoint& a, const CurvePoint& b, bool metastable) {
  return (a.stable && b.stable) || metastable;
}

}  // namespace kw::diagram::figure
