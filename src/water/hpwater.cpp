// Liquid water above 10 kilobars: an empirical polynomial for its Gibbs free
// energy in P (bars) and T (degrees C), on the reference scale of waterProperties.
#include <array>
#include <cstddef>

#include "core/single.h"
#include "water/water.h"

namespace kw {

namespace {

// Coefficients (cal/mol), pressure power outer, temperature power inner.
const std::array<double, 15> HPC = {
    sp(-56130.074f),      sp(-15.285559f),      sp(-0.026092451f),  sp(1.71405e-05f),   sp(-6.012699e-09f),
    sp(0.38101798f),      sp(0.0001375239f),    sp(3.5988858e-08f), sp(-1.6860893e-11f), sp(-2.1167698e-06f),
    sp(-1.5586868e-09f),  sp(-2.7916588e-14f),  sp(2.0266445e-11f), sp(6.632958e-15f),  sp(-8.322557e-17f),
};

double ipow(double x, int k) {
  double r = 1.0;
  for (int m = 0; m < k; ++m) r *= x;
  return r;
}

}  // namespace

void highPressureWaterProperties(double P, double T, WProp& w, const Notes& tr) {
  tr.enter("HYDRFN");
  double g = 0, dgdt = 0, dgdp = 0;
  int n = 0;
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 6 - i; ++j) {
      const double c = HPC[static_cast<std::size_t>(n++)];
      const int pp = i - 1;  // power of P
      const int pt = j - 1;  // power of T
      g += c * ipow(P, pp) * ipow(T, pt);
      if (pt >= 1) dgdt += pt * c * ipow(P, pp) * ipow(T, pt - 1);
      if (pp >= 1) dgdp += pp * c * ipow(P, pp - 1) * ipow(T, pt);
    }
  }
  w.GW = g;
  w.SW = -dgdt;
  w.HW = w.GW + (T + sp(273.15f)) * w.SW - sp(298.15f) * (sp(16.707f) - sp(-38.9995f));
  w.VW = dgdp / sp(0.0239f);
  tr.line("      EXITING HYDRFN");
}

}  // namespace kw
