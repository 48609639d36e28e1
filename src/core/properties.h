#pragma once
// What an evaluation yields: the properties of each species and of water at
// the point, and the reaction's properties.
#include <cmath>

#include "core/single.h"
#include "core/species.h"

namespace kw {

// H, S, G (cal/mol), V (cm3/mol), Cp (cal/(mol K)) of one species.
struct SpeciesProps {
  double H = 0, S = 0, G = 0, V = 0, CP = 0;
};

// WPROP: water at (PW, TW), calories per mole.
struct WProp {
  double GW = 0, SW = 0, HW = 0, VW = 0, CPW = 0, FUGW = 0;
};

// WDIEL: dielectric functions of water.
struct WDiel {
  double WQ = 0, WX = 0, WY = 0, WZ = 0;
};

// FIRMSG: the note on the dielectric constant: outside its region the last
// value computed inside it stands (at TFIR, PFIR).
struct FirMsg {
  bool outside = false;  // ILBLNK
  double TFIR = 0, PFIR = 0, EFIR = 0;
};

// The species of one reaction at the last point evaluated, by class and
// number within the class (minerals 1..NMIN as loaded, transition minerals
// after the plain ones).
struct SpeciesValues {
  Arr1<SpeciesProps, MXMIN> minerals;
  Arr1<SpeciesProps, MXAQ> ions;
  Arr1<SpeciesProps, MXGAS> gases;  // V and CP unused
  Arr1<SpeciesProps, MXPART> registered;  // participants of registered kinds, by position
};

// log K from ln K, as every table writes it.
inline double logK(double lnK) { return lnK / sp(2.303f); }

// The reaction's properties at one point.
struct Properties {
  double dCp = 0, dH = 0, dS = 0, dG = 0, dV = 0;
  double lnK = 0;                 // natural logarithm, whatever the report shows
  double waterFugacity = 0;       // bars, when water takes part
  Arr1<double, MXGAS> FUGC;       // fugacity coefficients of the gases 1..NGAS
  bool nearTransition = false;    // TK within 25 K of a 1-bar transition temperature
  bool highPressureWater = false; // liquid water came from the high-pressure model
  FirMsg dielectric;              // the dielectric note as it stands after the point

  bool finite() const {
    return std::isfinite(dH) && std::isfinite(dS) && std::isfinite(dG) && std::isfinite(dV) &&
           std::isfinite(dCp) && std::isfinite(lnK);
  }
};

}  // namespace kw
