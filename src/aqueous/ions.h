#pragma once
// Standard partial molal properties of the aqueous species at P, TK.
#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"

namespace kw {

// Properties of one species at P (bars), TK (K) from its coefficients and the
// dielectric functions of water.
struct IonProps {
  double G = 0, H = 0, S = 0, CP = 0, V = 0;
  // The equations are singular at this point: TK equals THETA or THETA2, or
  // (TK - THETA2)/(298.15 - THETA2) is not positive. The values are left as
  // the equations give them (they may be infinite or NaN).
  bool singular = false;
};
IonProps ionProperties(const IonData& d, double P, double TK, const WDiel& w);

// H, S, G, V, CP of the reaction's aqueous species 1..NAQ at P (bars), TK (K)
// from their coefficients and the dielectric functions of water, into out.
// Returns the number of species whose equations were singular at the point
// (0 for every valid data set).
// Historical name: IONS.
int aqueousProperties(const Reaction& r, double P, double TK, const WDiel& w, Arr1<SpeciesProps, MXAQ>& out,
         const Notes& notes = {});

}  // namespace kw
