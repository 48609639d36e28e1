// Saturation pressure of water: a three-term correlation up to 314 K and an
// eight-term sum in half-integer powers of (1 - TK/647.25) above it.
#include <cmath>
#include <limits>

#include "core/single.h"
#include "water/water.h"

namespace kw {

namespace {

// Coefficients of the high-temperature sum, PSC(1) to PSC(8).
constexpr double PSC[8] = {sp(-7.8889166f), sp(2.5514255f), sp(-6.716169f),  sp(33.239495f),
                           sp(-105.38479f), sp(174.35319f), sp(-148.39348f), sp(48.631602f)};

}  // namespace

double saturationPressure(double TC, const Trace& trace) {
  // Water at a point and at 1 bar of the same temperature ask for the same
  // pressure one after the other: the last one is kept (a traced call is
  // always computed, for its lines).
  thread_local double lastTC = std::numeric_limits<double>::quiet_NaN();
  thread_local double lastPS = 0.0;
  if (!trace.on() && TC == lastTC) return lastPS;
  if (trace.on()) trace.enter("PSAT");
  const double TK = TC + sp(273.15f);
  double PS;
  if (TK <= 314.0) {
    PS = std::exp(sp(6.3573118f) - sp(8858.843f) / TK + sp(607.56335f) / std::pow(TK, sp(0.6f)));
  } else {
    const double theta = TK / 647.25;
    const double W = 1 - theta;
    // W^1 is W itself (the real power returns it exactly); the other seven
    // powers are real powers. Products would not be bit-identical: W * W
    // differs from the library's pow(W, 2) in the last bit at about one
    // temperature in 1200, W * W * W from pow(W, 3) at one in four
    // (tests/test_psat_powers.cpp compares saturationPressure with the real powers).
    double S = 0;
    S = S + PSC[0] * W;
    for (int I = 2; I <= 8; ++I) S = S + PSC[I - 1] * std::pow(W, (I + 1) / 2.0);
    PS = sp(220.93f) * std::exp(S / theta);
  }
  if (trace.on()) trace.line("      EXITING PSAT");
  lastTC = TC;
  lastPS = PS;
  return PS;
}

}  // namespace kw
