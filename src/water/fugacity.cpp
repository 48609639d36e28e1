#include "water/fugacity.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/single.h"
#include "water/dielectric.h"
#include "water/water.h"

namespace kw {

namespace {

const std::array<double, 21> GSATT = {
    sp(-56291.f), sp(-56368.f), sp(-56446.f), sp(-56526.f), sp(-56607.f), sp(-56690.f), sp(-56774.f),
    sp(-56860.f), sp(-56947.f), sp(-57036.f), sp(-57126.f), sp(-57217.f), sp(-57310.f), sp(-57405.f),
    sp(-57500.f), sp(-57597.f), sp(-57695.f), sp(-57794.f), sp(-57895.f), sp(-57997.f), sp(-58100.f),
};

const std::array<double, 21> PHSATT = {
    sp(1.f),      sp(0.9998f), sp(0.9996f), sp(0.9994f), sp(0.9991f), sp(0.9988f), sp(0.9984f),
    sp(0.998f),   sp(0.9976f), sp(0.997f),  sp(0.9964f), sp(0.9957f), sp(0.9949f), sp(0.9941f),
    sp(0.9931f),  sp(0.992f),  sp(0.9908f), sp(0.9895f), sp(0.9881f), sp(0.9865f), sp(0.9849f),
};

const std::array<double, 112> PH1T = {
    // 0 C
    sp(0.935f), sp(0.941f), sp(0.946f), sp(0.95f), sp(0.9536f), sp(0.957f), sp(0.9601f), sp(0.9629f),
    sp(0.9656f), sp(0.968f),
    // 50 C
    sp(0.9701f), sp(0.9722f), sp(0.9742f), sp(0.9759f), sp(0.9775f), sp(0.979f), sp(0.9804f),
    sp(0.9818f), sp(0.983f), sp(0.9842f),
    // 100 C
    sp(0.9851f), sp(0.9861f), sp(0.9868f), sp(0.9876f), sp(0.9883f), sp(0.9888f), sp(0.9895f),
    sp(0.99f), sp(0.9905f), sp(0.991f),
    // 150 C
    sp(0.9915f), sp(0.9919f), sp(0.9923f), sp(0.9927f), sp(0.9931f), sp(0.9934f), sp(0.9938f),
    sp(0.9941f), sp(0.9944f), sp(0.9947f),
    // 200 C
    sp(0.995f), sp(0.9952f), sp(0.9955f), sp(0.9957f), sp(0.9958f), sp(0.996f), sp(0.9962f),
    sp(0.9963f), sp(0.9964f), sp(0.9965f),
    // 250 C
    sp(0.9966f), sp(0.9967f), sp(0.9968f), sp(0.9969f), sp(0.997f), sp(0.9971f), sp(0.9972f),
    sp(0.9973f), sp(0.9974f), sp(0.9974f),
    // 300 C
    sp(0.9975f), sp(0.9976f), sp(0.9977f), sp(0.9977f), sp(0.9978f), sp(0.9978f), sp(0.9979f),
    sp(0.998f), sp(0.998f), sp(0.9981f),
    // 350 C
    sp(0.9982f), sp(0.9982f), sp(0.9983f), sp(0.9983f), sp(0.9984f), sp(0.9984f), sp(0.9985f),
    sp(0.9985f), sp(0.9986f), sp(0.9986f),
    // 400 C
    sp(0.9987f), sp(0.9987f), sp(0.9987f), sp(0.9988f), sp(0.9988f), sp(0.9989f), sp(0.9989f),
    sp(0.999f), sp(0.999f), sp(0.999f),
    // 450 C
    sp(0.9991f), sp(0.9991f), sp(0.9992f), sp(0.9992f), sp(0.9992f), sp(0.9992f), sp(0.9992f),
    sp(0.9992f), sp(0.9993f), sp(0.9993f),
    // 500 C
    sp(0.9993f), sp(0.9993f), sp(0.9993f), sp(0.9994f), sp(0.9994f), sp(0.9994f), sp(0.9994f),
    sp(0.9995f), sp(0.9995f), sp(0.9995f),
    // 550 C
    sp(0.9995f), sp(1.f),
};

}  // namespace

std::span<const double> gsattTable() { return GSATT; }
std::span<const double> phsattTable() { return PHSATT; }
std::span<const double> ph1tTable() { return PH1T; }

double interp5(std::span<const double> table, double t) {
  const std::size_t n = table.size();
  if (n == 0) return 0.0;
  if (n == 1) return table[0];
  // The first grid temperature at or above t; the last one when t lies beyond
  // the table (or is not a number).
  std::size_t k = n - 1;
  if (!(t > 0.0)) {
    k = 0;
  } else if (t <= 5.0 * static_cast<double>(n - 1)) {
    k = static_cast<std::size_t>(std::ceil(t / 5.0));
    // the quotient may round across a grid temperature
    while (k > 0 && 5.0 * static_cast<double>(k - 1) >= t) --k;
    while (5.0 * static_cast<double>(k) < t) ++k;
  }
  double tg = 5.0 * static_cast<double>(k);
  if (tg == t) return table[k];
  // Below the first grid temperature the line of the first interval.
  if (k == 0) {
    k = 1;
    tg = 5.0;
  }
  return table[k] + (table[k] - table[k - 1]) / 5.0 * (t - tg);
}

P1Result oneBarReference(double TW, WaterMemory& wm, const Notes& tr) {
  tr.enter("P1");
  P1Result r;
  if (TW >= 100.0) {
    SeedWaterState& st = wm.seed();
    if (const double* g = st.oneBar.find(TW)) {
      r.G1B = *g;
    } else {
      // Water at 1 bar and TW, with a dielectric note of its own: the
      // caller's note stands.
      FirMsg own;
      EpsRec ownEps;
      SeedEquationOfState eos(st.PSEOS);
      const HaarResult h = waterStateAndDielectric(1.0, TW, eos, ownEps, own, tr.on(), tr);
      r.G1B = h.G;
      st.oneBar.add(TW, r.G1B);
    }
    r.F1 = TW > 555.0 ? 1.0 : interp5(PH1T, TW);
  } else {
    const double PS = saturationPressure(TW, tr);
    r.F1 = interp5(PH1T, TW);
    const double GS = interp5(GSATT, TW);
    const double phiS = interp5(PHSATT, TW);
    // The saturated liquid on the equation-of-state scale (J/g), moved from
    // the fugacity of the saturation curve to that of steam at 1 bar.
    r.G1B = (GS * sp(0.232247f) + sp(13072.8f)) - (TW + sp(273.15f)) * std::log(phiS * PS / r.F1) * sp(0.46151f);
  }
  tr.line("      EXITING P1");
  return r;
}

void fugacityAbove10kb(const StatePoint& at, bool reuse, WaterMemory& wm, const Notes& tr) {
  tr.enter("FUGAFN");
  if (at.P <= 10000.0) {
    tr.line("      EXITING FUGAFN");
    return;
  }
  // Join the high-pressure Gibbs energy to the fugacity at 10 kbar.
  const double gwHigh = wm.wprop.GW;
  SeedWaterState& st = wm.seed();
  if (!(reuse && at.TK == st.TKFUG)) waterProperties(StatePoint{10000.0, at.T, at.TK, 10000.0, at.T}, wm, true, tr);
  const FRef& fr = st.fref;
  const double fln = fr.FLNR + (gwHigh - fr.GWREF) / (at.TK * sp(1.9872f));
  wm.wprop.FUGW = fr.F1BAR * std::exp(fln);
  st.TKFUG = at.TK;
  wm.PHIW = wm.wprop.FUGW / at.P;
  tr.line("      EXITING FUGAFN");
}

const double* OneBarCache::find(double t) const {
  if (!std::isfinite(t)) return nullptr;
  const Entry* best = nullptr;
  std::size_t bestAt = 0;
  const std::int64_t b = bucket(t);
  for (std::int64_t k = b - 1; k <= b + 1; ++k) {
    const auto it = byBucket_.find(k);
    if (it == byBucket_.end()) continue;
    for (std::size_t i : it->second) {
      const Entry& e = entries_[i];
      if (std::abs(e.t - t) <= sp(0.0001f) && (!best || i < bestAt)) {
        best = &e;
        bestAt = i;
      }
    }
  }
  return best ? &best->g : nullptr;
}

void OneBarCache::add(double t, double g) {
  // a temperature that is not a number can never be found again
  if (!std::isfinite(t)) return;
  if (entries_.size() >= kCapacity) {
    entries_.clear();
    byBucket_.clear();
  }
  byBucket_[bucket(t)].push_back(entries_.size());
  entries_.push_back({t, g});
}

std::int64_t OneBarCache::bucket(double t) {
  // buckets twice as wide as the tolerance: a match lies in the bucket of t
  // or in one beside it; far temperatures share the outermost buckets
  const double b = std::floor(t / 0.0002);
  if (b > 1.0e15) return std::int64_t{1000000000000000};
  if (b < -1.0e15) return -std::int64_t{1000000000000000};
  return static_cast<std::int64_t>(b);
}

}  // namespace kw
