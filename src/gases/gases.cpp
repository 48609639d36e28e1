#include "gases/gases.h"

#include <cmath>

#include "fortio/single.h"
#include "gases/fugacity.h"
#include "gases/kerjak.h"
#include "minerals/minerals.h"

namespace kw {

double FCOEFF(RunState& rs, double TK, double P, int INX) {
  const Trace tr = rs.trace();
  tr.line(" ENTERING FCOEFF INX, T& P= ", {INX, TK, P});
  Modes& md = rs.modes;
  double phi = 1.0;
  // Pure CO2 and steam below these limits lie in the Redlich-Kwong regions.
  const bool rk1 = P < 600.0 && TK < 640.0;
  const bool rk2 = P < 200.0 && TK < 685.0;
  const bool kjT = 598.0 < TK && TK < sp(1323.15f);
  if (P < 100.0) {
    phi = 1.0;
  } else if (INX == 3) {
    phi = H2COEF(P, TK, tr);
  } else if (INX == 5) {
    if (md.MODEQ != 3) md.XCO2 = 1.0;
    if (rk1 || rk2) {
      phi = REDKW(TK, P, critTemp(5), critPres(5), 5, tr);
    } else if (kjT) {
      const KerjakResult k = KERJAK(TK, P, md.XCO2, &rs.io.console, tr);
      // Within rounding of 1050 C the fluid is not computed: CO2 then takes
      // the Redlich-Kwong value it has just above the fluid's range.
      phi = k.status == KerjakStatus::AboveRange ? REDKW(TK, P, critTemp(5), critPres(5), 5, tr) : k.G1;
      md.PHI1 = phi;
    } else {
      phi = REDKW(TK, P, critTemp(5), critPres(5), 5, tr);
    }
  } else if (INX == 1) {
    if (md.MODEQ != 3) md.XCO2 = 0.0;
    if (rk1 || rk2 || kjT) {
      const KerjakResult k = KERJAK(TK, P, md.XCO2, &rs.io.console, tr);
      phi = k.G2;  // 1.0 where the fluid is not computed
      md.PHI2 = phi;
    } else {
      phi = REDKW(TK, P, critTemp(1), critPres(1), 1, tr);  // no constants: 1.0
    }
  } else if (INX >= 1 && INX <= 9) {
    phi = REDKW(TK, P, critTemp(INX), critPres(INX), INX, tr);
  } else {
    phi = 1.0;
  }
  // A coefficient is always a finite positive number; no model yields
  // anything else in its range, and outside it the gas is taken as ideal.
  if (!std::isfinite(phi) || !(phi > 0.0)) phi = 1.0;
  tr.line("      EXITING FCOEFF");
  return phi;
}

void GAS(RunState& rs) {
  const Trace tr = rs.trace();
  tr.enter("GAS");
  const double TR = sp(298.15f);
  const double TK = rs.state.TK;
  const double P = rs.state.P;
  const int base = rs.rxn.NMIN - rs.trndat.NTR + rs.rxn.NAQ;
  for (int K = 1; K <= rs.rxn.NGAS; ++K) {
    GasEntry& g = rs.gasdat(K);
    const double cpt = CPTINT(g.A, g.B, g.C, g.D, g.E, TR, TK);
    const double cpi = CPINT(g.A, g.B, g.C, g.D, g.E, TR, TK);
    g.S = g.S0 + cpt;
    g.H = g.H0 + cpi;
    g.G = g.G0 - (TK - TR) * g.S0 - TK * CPTINT(g.A, g.B, g.C, g.D, g.E, TR, TK) +
          CPINT(g.A, g.B, g.C, g.D, g.E, TR, TK);
    const int idxg = rs.SPEC.IDX(base + K);
    if (rs.modes.MODEQ != 3 && idxg == 1301) {
      rs.FUGC(K) = rs.PHIW;
      rs.modes.PHI1 = rs.PHIW;
    } else {
      const double phi = FCOEFF(rs, TK, P, idxg - 1300);
      rs.FUGC(K) = phi;
      if (rs.modes.MODEQ == 2) rs.modes.PHI1 = phi;
    }
  }
  tr.line("      EXITING GAS");
}

}  // namespace kw
