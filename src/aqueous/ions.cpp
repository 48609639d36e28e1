/*
 * Evaluates the standard properties of dissolved species from their coefficients and the
 * dielectric functions of water. Both entry points go through ionAt, which holds the equations:
 * ionProperties for a single species, aqueousProperties for a whole reaction. A singular point is
 * only flagged or counted, so callers must look at that before using the numbers.
 */
#include "aqueous/ions.h"

#include <cmath>

#include "core/single.h"

namespace kw {

namespace {

// The reference state of the species model.
struct IonRef {
  double PR, TR, EPSR, YR;
};

// The float literals carry single-precision rounding (298.15f is about 298.149994), so writing
// them as doubles would shift the results slightly.
IonRef ionReference() { return {1.0, sp(298.15f), sp(78.47f), sp(-5.8017e-5f)}; }

IonProps ionAt(const IonRef& ref, const IonData& d, double P, double TK, const WDiel& w) {
  const double PR = ref.PR, TR = ref.TR, EPSR = ref.EPSR, YR = ref.YR;
  const double a1 = d.A1, a2 = d.A2, a3 = d.A3, a4 = d.A4;
  const double th = d.THETA, th2 = d.THETA2, c1 = d.C1, c2 = d.C2, om = d.OMGN;

  const double dP = P - PR;
  const double dP2 = P * P - PR * PR;
  const double dT = TK - TR;
  const double eps = -1.0 / w.WZ;
  const double ratio = (TK - th2) / (TR - th2);
  const double L = std::log(ratio);

  IonProps r;
  // Written as !(ratio > 0.0) so that a NaN is caught too; TR equal to th2 makes the ratio
  // non-finite. The equations below run regardless.
  r.singular = TK == th || TK == th2 || !(ratio > 0.0) || !std::isfinite(ratio);

  r.G = d.G0 - d.S0 * dT - c1 * (TK * std::log(TK / TR) - TK + TR) + c2 * (TK - TR - (TK - th2) * L) +
        (dP2 * ((a2 + a4) * TK - a2 * th) + 2.0 * dP * ((a1 + a3) * TK - a1 * th)) / (2.0 * (TK - th)) -
        om * (YR * dT - 1.0 / EPSR + 1.0 / eps);

  r.H = d.H0 + c1 * dT + c2 * dT + c2 * th2 * L + a1 * dP + a2 * dP2 / 2.0 + a3 * dP * TK / (TK - th2) +
        a4 * dP2 * TK / (2.0 * (TK - th2)) + (a3 * dP + a4 * dP2 / 2.0) * TK * th / ((TK - th) * (TK - th)) +
        om * (w.WZ + 1.0 / EPSR) - om * (w.WY * TK - TR * YR);

  r.S = d.S0 + c1 * std::log(TK / TR) + c2 * L - om * (w.WY - YR) +
        (2.0 * a3 * dP + a4 * dP2) * th / (2.0 * ((TK - th) * (TK - th)));

  r.CP = c1 + c2 * TK / (TK - th2) - TK * th * (a4 * dP2 + 2.0 * a3 * dP) / ((TK - th) * (TK - th) * (TK - th)) -
         om * TK * w.WX;

  r.V = (a1 + a2 * P + a3 * TK / (TK - th) + a4 * P * TK / (TK - th) + om * w.WQ) / sp(0.0239f);
  return r;
}

}  // namespace

IonProps ionProperties(const IonData& d, double P, double TK, const WDiel& w) {
  return ionAt(ionReference(), d, P, TK, w);
}

int aqueousProperties(const Reaction& r, double P, double TK, const WDiel& w, Arr1<SpeciesProps, MXAQ>& out,
         const Notes& tr) {
  tr.enter("IONS");
  const IonRef ref = ionReference();
  int nsing = 0;
  // Species count from 1, and entries of out beyond NAQ keep what they held.
  for (int K = 1; K <= r.rxn.NAQ; ++K) {
    const IonProps p = ionAt(ref, r.iondat(K), P, TK, w);
    SpeciesProps& d = out(K);
    d.G = p.G;
    d.H = p.H;
    d.S = p.S;
    d.CP = p.CP;
    d.V = p.V;
    if (p.singular) ++nsing;
  }
  tr.line("        EXITING IONS");
  return nsing;
}

}  // namespace kw
