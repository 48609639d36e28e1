// IAPWS-95 as the run's water model: liquid water, steam's fugacity
// coefficient and the dielectric functions at every pressure from the one
// formulation, on the program's reference scale, the dielectric constant on
// its density.
#include <cmath>

#include "core/single.h"
#include "water/dielectric.h"
#include "water/iapws95_conventions.h"
#include "water/water.h"
#include "water/water_model.h"

namespace kw {

void iapws95WaterAt(const StatePoint& at, bool dielectric, WaterMemory& wm, const Notes& notes) {
  Iapws95WaterState& st = std::get<Iapws95WaterState>(wm.state);
  const double TK = at.T + sp(273.15f);
  // every density search from the same start: a point's water does not
  // depend on the points before it (nor on how a run is split in parts)
  Iapws95Memory start;
  const Iapws95State s = iapws95AtPT(at.P, TK, start);
  if (!s.converged) notes.raise(NoteKind::DensityNotConverged, {TK, at.P, s.rho / 1000.0});
  const Iapws95OnScale w = iapws95OnProgramScale(s);
  WProp& p = wm.wprop;
  p.GW = w.G;
  p.HW = w.H;
  p.SW = w.S;
  p.CPW = w.Cp;
  p.VW = w.V;
  p.FUGW = s.fugacityCoefficient * at.P;
  wm.PHIW = s.fugacityCoefficient;

  EpsRec& e = st.epsrec;
  e.DENW = s.rho / 1000.0;
  if (dielectric && inDielectricRegion(at.P, at.T, notes)) {
    const KirkwResult k = iapws95Dielectric(s);
    e.EPSW = k.eps;
    e.DLEDT = k.DLEDT;
    e.D2LEDT = k.D2LEDT;
    e.DLEDP = k.DLEDP;
    e.D2LEDP = k.D2LEDP;
    wm.firmsg = FirMsg{false, at.T, at.P, k.eps};
  } else if (dielectric) {
    wm.firmsg.outside = true;
  }
  wm.wdiel = dielectricFunctions(e);
}

}  // namespace kw
