#include "gases/gases.h"

#include <cmath>

#include "core/single.h"
#include "gases/fugacity.h"
#include "gases/kerjak.h"
#include "minerals/minerals.h"

namespace kw {

double fugacityCoefficient(int MODEQ, double TK, double P, const GasData& g, ModelKind kind, GasMemory& md, const Notes& tr) {
  tr.line(" ENTERING FCOEFF INX, T& P= ", {g.INX, TK, P});
  double phi = 1.0;
  // Pure CO2 and steam below these limits lie in the Redlich-Kwong regions.
  const bool rk1 = P < 600.0 && TK < 640.0;
  const bool rk2 = P < 200.0 && TK < 685.0;
  const bool kjT = 598.0 < TK && TK < sp(1323.15f);
  if (P < 100.0) {
    phi = 1.0;
  } else if (kind == ModelKind::Hydrogen) {
    phi = hydrogenFugacityCoefficient(P, TK, tr);
  } else if (kind == ModelKind::CarbonDioxide) {
    if (MODEQ != 3) md.XCO2 = 1.0;
    if (rk1 || rk2) {
      phi = redlichKwong(TK, P, g.TCRIT, g.PCRIT, RedlichKwongForm::CarbonDioxide, tr);
    } else if (kjT) {
      const KerjakResult k = kerrickJacobsFluid(TK, P, md.XCO2, tr);
      // Within rounding of 1050 C the fluid is not computed: CO2 then takes
      // the Redlich-Kwong value it has just above the fluid's range.
      phi = k.status == KerjakStatus::AboveRange
                ? redlichKwong(TK, P, g.TCRIT, g.PCRIT, RedlichKwongForm::CarbonDioxide, tr)
                : k.G1;
      md.PHI1 = phi;
    } else {
      phi = redlichKwong(TK, P, g.TCRIT, g.PCRIT, RedlichKwongForm::CarbonDioxide, tr);
    }
  } else if (kind == ModelKind::Steam) {
    if (MODEQ != 3) md.XCO2 = 0.0;
    if (rk1 || rk2 || kjT) {
      const KerjakResult k = kerrickJacobsFluid(TK, P, md.XCO2, tr);
      phi = k.G2;  // 1.0 where the fluid is not computed
      md.PHI2 = phi;
    } else {
      phi = redlichKwong(TK, P, g.TCRIT, g.PCRIT, RedlichKwongForm::Critical, tr);  // no constants: 1.0
    }
  } else if (kind == ModelKind::RedlichKwongGas) {
    phi = redlichKwong(TK, P, g.TCRIT, g.PCRIT, RedlichKwongForm::Critical, tr);
  } else {
    phi = 1.0;
  }
  // A coefficient is always a finite positive number; no model yields
  // anything else in its range, and outside it the gas is taken as ideal.
  if (!std::isfinite(phi) || !(phi > 0.0)) phi = 1.0;
  tr.line("      EXITING FCOEFF");
  return phi;
}

void gasProperties(const Reaction& r, double P, double TK, double PHIW, GasMemory& gm, Arr1<SpeciesProps, MXGAS>& out,
         Arr1<double, MXGAS>& FUGC, const Notes& tr) {
  tr.enter("GAS");
  const double TR = sp(298.15f);
  const int MODEQ = r.modes.MODEQ;
  const int base = r.rxn.NMIN - r.trndat.NTR + r.rxn.NAQ;
  const CpSpan span(TR, TK);
  for (int K = 1; K <= r.rxn.NGAS; ++K) {
    const GasData& g = r.gasdat(K);
    SpeciesProps& v = out(K);
    const double cpt = heatCapacityOverTIntegral(g.A, g.B, g.C, g.D, g.E, span);
    const double cpi = heatCapacityIntegral(g.A, g.B, g.C, g.D, g.E, span);
    v.S = g.S0 + cpt;
    v.H = g.H0 + cpi;
    v.G = g.G0 - (TK - TR) * g.S0 - TK * cpt + cpi;
    const ModelKind kind = r.SPEC.KIND(base + K);
    if (MODEQ != 3 && kind == ModelKind::Steam) {
      FUGC(K) = PHIW;
      gm.PHI1 = PHIW;
    } else {
      const double phi = fugacityCoefficient(MODEQ, TK, P, g, kind, gm, tr);
      FUGC(K) = phi;
      if (MODEQ == 2) gm.PHI1 = phi;
    }
  }
  tr.line("      EXITING GAS");
}

}  // namespace kw
