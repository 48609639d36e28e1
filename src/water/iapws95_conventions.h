#pragma once
// IAPWS-95 water on the program's reference scales, and its dielectric
// constant from the program's dielectric function.
//
//   iapws95OnProgramScale      calories, on the scale of the program's default
//                              water model: G, H and S at 25 C and 1 bar are
//                              that model's (waterProperties: the HGK
//                              equation of state plus its offsets), so
//                              that reactions under either model share one
//                              reference;
//   iapws95OnHelgesonScale     joules, apparent properties of formation of
//                              liquid water (Helgeson convention: H and G from
//                              the elements at 298.15 K and 1 bar, third-law S,
//                              the reference values of SUPCRT92's water);
//   iapws95OnHollandPowellScale joules, the same H and S with G = H - T S (the
//                              convention of the Holland-Powell and Berman
//                              datasets), V in J/bar;
//   iapws95Dielectric          the dielectric constant and its logarithmic
//                              derivatives (dielectricDerivatives) at the
//                              IAPWS-95 density;
//   iapws95DielectricArcherWang the Archer and Wang (1990) dielectric constant.
#include "water/dielectric.h"
#include "water/iapws95.h"

namespace kw {

struct Iapws95OnScale {
  double G = 0, H = 0;  // cal/mol (program scale) or J/mol
  double S = 0, Cp = 0; // cal/(mol K) or J/(mol K)
  double V = 0;         // cm3/mol (program and Helgeson scales) or J/bar (Holland-Powell)
};

// The default water model's G, H, S (cal/mol, cal/(mol K)) at its
// reference state, 25 C (TK = 25 + 273.15 in single precision) and 1 bar.
namespace iapws95 {
constexpr double kProgramReferenceG = -56689.287646558383;
constexpr double kProgramReferenceH = -68315.320704576618;
constexpr double kProgramReferenceS = 16.716777733746795;
}  // namespace iapws95

Iapws95OnScale iapws95OnProgramScale(const Iapws95State& s);
Iapws95OnScale iapws95OnHelgesonScale(const Iapws95State& s);
Iapws95OnScale iapws95OnHollandPowellScale(const Iapws95State& s);

// dielectricDerivatives at the state's density and temperature: eps from
// dielectricConstant at rho in g/cm3, with alpha and kappaT of the state and
// their derivatives along the isobar and the isotherm
// (iapws95ResponseDerivatives).
KirkwResult iapws95Dielectric(const Iapws95State& s);

// The dielectric constant of Archer and Wang (1990) at the state's density,
// temperature and pressure (T above 215 K), should a second dielectric model
// be wanted.
double iapws95DielectricArcherWang(const Iapws95State& s);

}  // namespace kw
