// IAPWS-95 water on the program's reference scales.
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

}  // namespace kw
