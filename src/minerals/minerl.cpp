// Mineral properties at P and TK: the heat-capacity integrals from the
// reference state, the constant-volume pressure term, and quartz's
// low-pressure correction.
#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "minerals/minerals.h"
#include "minerals/transitions.h"

namespace kw {

namespace {
constexpr double PR = 1.0;  // reference pressure, bars
}  // namespace

void lowPressureCorrection(double P, double TK, double PL, MineralState& m) {
  const double TR = sp(298.15f);
  const double f = sp(0.023901488f);  // cm3 bar -> cal
  constexpr double k = 0.025974025974025976;  // 1/38.5 K per bar
  const double a = sp(549.82f);
  const double s = sp(25.3638f);
  const double v = sp(0.6588f);
  const double c = sp(-0.00004973f);
  constexpr double Tq = 848.0;

  const double dT = TK - TR;
  const double dP = P - PR;
  const double D = dP * k - TR + Tq;
  const double L = std::log((a + k * P) / (a + k * PL));

  // First-order terms.
  const double G1 = s * dT * L * f;
  const double S1 = -s * L * f;
  const double V1 = v * dT / D;
  m.G = m.G + G1;
  m.S = m.S + S1;
  m.H = m.H + TK * S1 + G1;
  m.V = m.V + V1;

  // Second-order terms; at TK = TR the entropy terms take their limits.
  double V2 = 0, G2 = 0, G3 = 0, S2 = 0, S3 = 0;
  if (TK != TR && P != PR && P != PL) {
    V2 = c * dP - c * dP * dT / D;
    G2 = L * (dT / k) * c * f;
    G3 = ((P - PL) * k - a * L) * (-c * dT / (k * k)) * f;
    S2 = -G2 / dT;
    S3 = -G3 / dT;
  } else if (TK == TR) {
    V2 = c * dP;
    S2 = -(c / k) * L * f;
    S3 = ((P - PL) * k - a * L) * (c / (k * k)) * f;
  } else if (P != PR) {  // P = PL: the volume term alone
    V2 = c * dP - c * dP * dT / D;
  }
  const double G4 = ((P * P - PL * PL) / 2.0 + (P - PL)) * c * f;

  m.G = m.G + G2 + G3 + G4;
  m.S = m.S + S2 + S3;
  m.H = m.H + TK * (S2 + S3) + G2 + G3 + G4;
  m.V = m.V + V2;
}

bool mineralProperties(const Reaction& r, double P, double TK, Arr1<SpeciesProps, MXMIN>& out, const Notes& tr) {
  tr.enter("MINERL");
  const double TR = sp(298.15f);
  const double f = sp(0.023901488f);
  bool near = false;

  const CpSpan span(TR, TK);
  int N = 0;  // running transition-mineral number
  const int nmin = std::min(r.rxn.NMIN, MXMIN);
  for (int K = 1; K <= nmin; ++K) {
    const int I = r.SPEC.IMPOS(K);
    // A mineral the database did not supply has no position: it is taken as
    // a plain mineral with whatever its record holds.
    const ModelKind kind = (I >= 1 && I <= MXPART) ? r.SPEC.KIND(I) : ModelKind::Mineral;
    const MineralData& d = r.mindat(K);
    SpeciesProps& m = out(K);
    if (isTransitionKind(kind)) {
      const PathResult path = transitionPath(r.trndat, P, TK, N, m, near, tr);
      if (path.IPATH != 1) {
        transitionMineralProperties(r, P, TK, I, K, N, path, m, tr);
        continue;
      }
    }

    const double V = m.V;
    const double I1 = heatCapacityIntegral(d.A, d.B, d.C, d.D, d.E, span);
    const double J1 = heatCapacityOverTIntegral(d.A, d.B, d.C, d.D, d.E, span);
    m.H = d.H0 + I1 + V * (P - PR) * f;
    m.S = d.S0 + J1;
    m.G = d.G0 - (TK - TR) * d.S0 - TK * J1 + I1 + V * (P - PR) * f;
    m.CP = heatCapacity(d.A, d.B, d.C, d.D, d.E, span);

    if (kind == ModelKind::QuartzMineral || kind == ModelKind::QuartzTransitions ||
        kind == ModelKind::QuartzAlphaBeta) {
      // The volume as loaded: VTM of the transition mineral (the mineral's
      // own volume when it was not taken as one).
      MineralState q{m.G, m.S, m.H, N >= 1 ? r.trndat.VTM(N) : m.V};
      lowPressureCorrection(P, TK, PR, q);
      m.G = q.G;
      m.S = q.S;
      m.H = q.H;
      m.V = q.V;
    }
  }
  tr.line("      EXITING MINERL");
  return near;
}

}  // namespace kw
