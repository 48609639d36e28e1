// The water driver: water at the current state point in calories per mole on
// the program's reference scale, the dielectric functions for the aqueous
// species, and the fugacity of water.
#include <cmath>
#include <cstdint>

#include "core/single.h"
#include "water/dielectric.h"
#include "water/fugacity.h"
#include "water/water.h"

namespace kw {

namespace {

// (cal/mol) per (J/g): molar mass 18.0153 g/mol times 0.23900573 cal/J.
constexpr double CF = 4.3057600991010645;
// Offsets from the equation-of-state scale to the program's scale.
constexpr double SOFF = 3.5158000886440277;   // J/(g K)
constexpr double HOFF = -15970.763999938965;  // J/g
constexpr double GOFF = -13073.485000610352;  // J/g

}  // namespace

WDiel dielectricFunctions(const EpsRec& e) {
  WDiel d;
  if (e.EPSW != 0.0) {
    const double r = 1.0 / e.EPSW;
    d.WQ = e.DLEDP * r;
    d.WX = (e.D2LEDT - e.DLEDT * e.DLEDT) * r;
    d.WY = e.DLEDT * r;
    d.WZ = -r;
  }
  return d;
}

bool inDielectricRegion(double PW, double TW, const Trace& trace) {
  if (PW > 5000.0) return false;
  if (TW > 600.0) return false;
  if (TW < 374.0) return !(PW < saturationPressure(TW, trace));
  return !(PW < 250.0);
}

HaarResult SeedEquationOfState::at(double TK, double P, const Trace& tr) { return haarGallagherKell(TK, P, PSEOS_, tr); }

HaarResult waterStateAndDielectric(double PW, double TW, WaterEquationOfState& eos, EpsRec& eps, FirMsg& fir, bool dielectric,
                  const Notes& tr) {
  tr.enter("PTSORT");
  const double TK = TW + sp(273.15f);
  const HaarResult h = eos.at(TK, PW, tr);
  if (!h.converged) tr.raise(NoteKind::DensityNotConverged, {TK, PW, h.rho});
  eps.DENW = h.rho;
  if (!dielectric) {
    // nobody reads it: the last dielectric values stand
  } else if (inDielectricRegion(PW, TW, tr)) {
    const KirkwResult k = dielectricDerivatives(TW, h.rho, h.alpha, h.beta, h.dalphadT, h.dbetadP, tr);
    eps.EPSW = k.eps;
    eps.DLEDT = k.DLEDT;
    eps.D2LEDT = k.D2LEDT;
    eps.DLEDP = k.DLEDP;
    eps.D2LEDP = k.D2LEDP;
    fir.TFIR = TW;
    fir.PFIR = PW;
    fir.EFIR = k.eps;
    fir.outside = false;
  } else {
    fir.outside = true;
  }
  tr.line("      EXITING PTSORT, ILBLNK= ", {std::int64_t{fir.outside ? 1 : 0}});
  return h;
}

void waterProperties(const StatePoint& at, WaterMemory& wm, bool dielectric, const Notes& tr) {
  tr.enter("WATER");
  SeedWaterState& st = wm.seed();
  EpsRec& e = st.epsrec;
  SeedEquationOfState eos(st.PSEOS);
  const HaarResult h = waterStateAndDielectric(at.P, at.T, eos, e, wm.firmsg, dielectric, tr);

  // Dielectric functions; outside the region from the values kept from the
  // last point inside it. Before any dielectric constant has been computed
  // in the run they stay zero.
  wm.wdiel = dielectricFunctions(e);

  WProp& w = wm.wprop;
  w.SW = (h.S + SOFF) * CF;
  w.HW = (h.H + HOFF) * CF;
  w.GW = (h.G + GOFF) * CF;
  w.CPW = h.CP * CF;
  w.VW = sp(18.0153f) / e.DENW;

  // Fugacity from the Gibbs energy difference to steam at 1 bar.
  const P1Result ref = oneBarReference(at.T, wm, tr);
  const double fln = (h.G - ref.G1B) / (at.TK * sp(0.46151f));
  st.fref.GWREF = w.GW;
  st.fref.FLNR = fln;
  st.fref.F1BAR = ref.F1;
  w.FUGW = std::exp(fln) * ref.F1;
  wm.PHIW = w.FUGW / at.P;
  tr.line("      EXITING WATER");
}

}  // namespace kw
