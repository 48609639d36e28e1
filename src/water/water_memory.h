#pragma once
// What the water model keeps from one call to the next, for the whole run.
#include "driver/arrays.h"

namespace kw {

// Density and dielectric constant of water at the last state (EPSREC).
struct EpsRec {
  double DENW = 0, EPSW = 0, DLEDT = 0, D2LEDT = 0, DLEDP = 0, D2LEDP = 0;
};

// Reference values of the last WATER call, for the fugacity above 10 kbar.
struct FRef {
  double GWREF = 0, FLNR = 0, F1BAR = 0;
};

constexpr int MXCACHE = 175;

struct WaterMemory {
  EpsRec epsrec;
  double PSEOS = 0;  // saturation pressure of the density solver's last call at or below 647.25 K
  // cache of 1-bar Gibbs energies (J/g) by temperature (degrees C)
  int NCACHE = 0;
  Arr1<double, MXCACHE> TCACHE, GCACHE;
  FRef fref;
  double TKFUG = 0;  // TK of the last fugacity computed above 10 kbar
};

}  // namespace kw
