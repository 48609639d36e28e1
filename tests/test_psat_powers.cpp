// The saturation pressure must give, bit for bit, what the sum with seven
// real powers of W = 1 - TK/647.25 gives: that sum is kept here as the
// reference and compared over a dense grid of temperatures of the
// high-temperature branch (314 K to 647.25 K), its edges, and points either
// side of them. It guards any rewrite of the powers: products are not the
// real powers of the C library here (W * W differs from pow(W, 2) in the last
// bit at about one temperature in 1200 of the branch, W * W * W from
// pow(W, 3) at one in four), so PSAT keeps std::pow for all seven.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/single.h"
#include "water/water.h"

namespace kw {
namespace {

// The exponents 1.5, 2, ..., 4.5 out of the compiler's sight, so that every
// power is the library's real power (a constant 2.0 would be folded to W * W).
volatile double kExponent[9] = {0, 0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5};

// PSAT with every power of W from 1.5 to 4.5 a real power.
double formerPSAT(double TC) {
  static constexpr double PSC[8] = {sp(-7.8889166f), sp(2.5514255f), sp(-6.716169f),  sp(33.239495f),
                                    sp(-105.38479f), sp(174.35319f), sp(-148.39348f), sp(48.631602f)};
  const double TK = TC + sp(273.15f);
  if (TK <= 314.0) return std::exp(sp(6.3573118f) - sp(8858.843f) / TK + sp(607.56335f) / std::pow(TK, sp(0.6f)));
  const double theta = TK / 647.25;
  const double W = 1 - theta;
  double S = 0;
  S = S + PSC[0] * W;
  for (int I = 2; I <= 8; ++I) S = S + PSC[I - 1] * std::pow(W, static_cast<double>(kExponent[I]));
  return sp(220.93f) * std::exp(S / theta);
}

std::uint64_t bits(double x) {
  std::uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

// Temperatures (degrees C) whose TK = TC + 273.15 lies in or next to the
// branch: 10^6 + 1 evenly spaced, then 64 neighbours in steps of one unit in
// the last place either side of both edges and of a few round temperatures.
std::vector<double> temperatures() {
  const double T0 = 314.0 - sp(273.15f), T1 = 647.25 - sp(273.15f);
  std::vector<double> tc;
  const int n = 1000000;
  for (int i = 0; i <= n; ++i) tc.push_back(T0 + (T1 - T0) * i / n);
  for (double edge : {T0, T1, 50.0, 100.0, 200.0, 300.0, 350.0, 373.0, 374.0}) {
    double up = edge, down = edge;
    for (int k = 0; k < 64; ++k) {
      tc.push_back(up);
      tc.push_back(down);
      up = std::nextafter(up, 1e9);
      down = std::nextafter(down, -1e9);
    }
  }
  return tc;
}

TEST(PsatPowers, BitIdenticalToTheRealPowers) {
  long compared = 0, branch = 0, differ = 0;
  for (double TC : temperatures()) {
    const double now = saturationPressure(TC), before = formerPSAT(TC);
    ++compared;
    const double TK = TC + sp(273.15f);
    if (TK > 314.0 && TK <= 647.25) ++branch;
    if (bits(now) != bits(before)) {
      if (++differ <= 10) ADD_FAILURE() << "TC " << TC << ": " << now << " against " << before;
    }
  }
  EXPECT_EQ(differ, 0) << "of " << compared;
  EXPECT_GT(branch, 1000000);
}

// The temperatures nearest both edges of the branch, and the first ones
// past them.
TEST(PsatPowers, Edges) {
  const double T0 = 314.0 - sp(273.15f), T1 = 647.25 - sp(273.15f);
  EXPECT_EQ(bits(saturationPressure(T0)), bits(formerPSAT(T0)));
  EXPECT_EQ(bits(saturationPressure(T1)), bits(formerPSAT(T1)));
  EXPECT_EQ(bits(saturationPressure(std::nextafter(T0, 1e9))), bits(formerPSAT(std::nextafter(T0, 1e9))));
  EXPECT_EQ(bits(saturationPressure(std::nextafter(T1, -1e9))), bits(formerPSAT(std::nextafter(T1, -1e9))));
}

}  // namespace
}  // namespace kw
