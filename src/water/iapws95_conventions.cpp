// IAPWS-95 water on the program's reference scales, and its dielectric
// constant from the program's dielectric function.
#include "water/iapws95_conventions.h"

#include "core/single.h"
#include "core/state.h"

namespace kw {

using namespace iapws95;

namespace {

constexpr double kCalorie = 4.184;  // J
constexpr double kTr = 298.15;      // K

// Helgeson-convention reference values of liquid water at 298.15 K and 1 bar
// (cal) and the IAPWS-95 values h M, s M, g M there that they replace
// (iapws95_constants.csv of the water data folder).
constexpr double kHelgesonH = -68316.76, kIapwsH = 451.75437;
constexpr double kHelgesonS = 16.7123, kIapwsS = 1.581072;
constexpr double kHelgesonG = -56687.71, kIapwsG = -19.64228;
constexpr double kOffsetH = kCalorie * (kHelgesonH - kIapwsH);  // J
constexpr double kOffsetS = kCalorie * (kHelgesonS - kIapwsS);  // J/K
constexpr double kOffsetG = kCalorie * (kHelgesonG - kIapwsG);  // J

// The IAPWS-95 state at the default water model's reference state.
const Iapws95State& programReference() {
  static const Iapws95State r = [] {
    Iapws95Memory m;
    return iapws95AtPT(1.0, StatePoint::reference().TK, m);
  }();
  return r;
}

}  // namespace

Iapws95OnScale iapws95OnProgramScale(const Iapws95State& s) {
  const Iapws95State& r = programReference();
  Iapws95OnScale o;
  o.H = (s.H - r.H) / kCalorie + kProgramReferenceH;
  o.S = (s.S - r.S) / kCalorie + kProgramReferenceS;
  // G - H + T S is the same at every state as at the reference.
  o.G = o.H - s.T * o.S + (kProgramReferenceG - kProgramReferenceH + r.T * kProgramReferenceS);
  o.Cp = s.Cp / kCalorie;
  o.V = s.V;
  return o;
}

Iapws95OnScale iapws95OnHelgesonScale(const Iapws95State& s) {
  Iapws95OnScale o;
  o.H = s.H + kOffsetH;
  o.S = s.S + kOffsetS;
  o.G = s.G + kOffsetG - kOffsetS * (s.T - kTr);
  o.Cp = s.Cp;
  o.V = s.V;
  return o;
}

Iapws95OnScale iapws95OnHollandPowellScale(const Iapws95State& s) {
  Iapws95OnScale o = iapws95OnHelgesonScale(s);
  o.G = o.H - s.T * o.S;
  o.V = s.V / 10.0;
  return o;
}

KirkwResult iapws95Dielectric(const Iapws95State& s) {
  const Iapws95Root root = s.phase == Iapws95Phase::Vapour   ? Iapws95Root::Vapour
                           : s.phase == Iapws95Phase::Liquid ? Iapws95Root::Liquid
                                                             : Iapws95Root::Stable;
  const double hT = 0.01;        // K
  const double hP = 1e-3 * s.P;  // bar
  Iapws95Memory m{s.rho};
  const Iapws95State tUp = iapws95AtPT(s.P, s.T + hT, root, m);
  const Iapws95State tDown = iapws95AtPT(s.P, s.T - hT, root, m);
  const Iapws95State pUp = iapws95AtPT(s.P + hP, s.T, root, m);
  const Iapws95State pDown = iapws95AtPT(s.P - hP, s.T, root, m);
  const double dalphadT = (tUp.alpha - tDown.alpha) / (2.0 * hT);
  const double dbetadP = (pUp.kappaT - pDown.kappaT) / (2.0 * hP);
  return dielectricDerivatives(s.T - sp(273.15f), s.rho / 1000.0, s.alpha, s.kappaT, dalphadT, dbetadP);
}

}  // namespace kw
