// Minerals with phase transitions: boundaries in the P-T plane (transitionTemperature), the
// choice of the integration path (transitionPath), the properties along that path
// (transitionMineralProperties), and the separator lines of the tables (DOTZ).
#include "minerals/transitions.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "minerals/minerals.h"

namespace kw {

namespace {

constexpr double PR = 1.0;  // reference pressure, bars

// Number of transitions of mineral N that the routines look at: 1 to 5.
int transitionCount(const TrnDat& td, int N) { return std::clamp(td.NTRAN(N), 1, MXTRAN); }

}  // namespace

double transitionTemperature(const TrnDat& td, double P, int N, int L, const Notes& tr) {
  tr.enter("CLAP");
  const double f = sp(0.023901488f);
  // A transition number outside the record uses the data of transition 1.
  if (L < 1 || L > MXTRAN) L = 1;

  double TTP;
  if (L < 2 && td.SLOPE(N, L) == 0 && td.VTR(N, 1) == 0) {
    TTP = td.TTR(N, 1);
  } else if (td.SLOPE(N, L) > 0) {
    TTP = td.TTR(N, L) + (P - 1.0) * (1.0 / td.SLOPE(N, L));
  } else if (L >= 2 && td.SLOPE(N, L) == 0 && td.VTR(N, L) == 0) {
    TTP = td.TTR(N, L);
  } else if (td.HTR(N, L) == 0 || td.VTR(N, L) == 0) {
    // The Clapeyron quotient has no value: the boundary keeps its 1-bar
    // temperature.
    TTP = td.TTR(N, L);
  } else {
    const double DS = td.HTR(N, L) / td.TTR(N, L);
    const double DV = td.VTR(N, L) * f;
    const double r = static_cast<double>(static_cast<float>(1.0 / (DS / DV)));  // dT/dP, K per bar
    TTP = td.TTR(N, L) + (P - 1.0) * r;
  }
  tr.line("      EXITNG CLAP");
  return TTP;
}

PathResult transitionPath(const TrnDat& td, double P, double TK, int& N, SpeciesProps& m, bool& near, const Notes& tr) {
  tr.enter("PATH");
  N = N + 1;
  m.V = td.VTM(N);

  PathResult r;
  const int NT = transitionCount(td, N);
  for (int L = 1; L <= NT; ++L) {
    double TT = td.TTR(N, L);
    if (td.VTR(N, L) > 0 || td.SLOPE(N, L) > 0) TT = transitionTemperature(td, P, N, L, tr);
    r.TT[L - 1] = TT;
    if (L >= 2 && !(TT > r.TT[L - 2]))
      tr.raise(NoteKind::SlopesCrossed);
    if (std::abs(TK - td.TTR(N, L)) < 25.0) near = true;
  }

  // Which transitions the 1-bar integration crosses (TK against TTR) and
  // which boundaries the pressure integration crosses back (TK against TT).
  auto TTR = [&](int L) { return td.TTR(N, L); };
  auto TT = [&](int L) { return r.TT[L - 1]; };
  bool three = false;  // a third boundary would have to be crossed back
  int IPATH;
  if (TK <= TTR(1)) {
    IPATH = 1;
  } else if (TT(1) >= TK) {
    if (NT == 1 || TTR(2) >= TK) {
      IPATH = 2;
    } else {
      IPATH = 6;
      three = NT >= 3 && TTR(3) < TK;
    }
  } else if (NT == 1 || TTR(2) > TK) {
    IPATH = 3;
  } else if (TT(2) >= TK) {
    if (NT == 2 || TTR(3) >= TK) {
      IPATH = 5;
    } else {
      IPATH = 9;
      three = NT >= 4 && TTR(4) < TK;
    }
  } else if (NT == 2 || TTR(3) > TK) {
    IPATH = 4;
  } else if (TT(3) >= TK) {
    if (NT == 3 || TTR(4) >= TK) {
      IPATH = 8;
    } else {
      IPATH = 12;
      three = NT >= 5 && TTR(5) < TK;
    }
  } else if (NT == 3 || TTR(4) > TK) {
    IPATH = 7;
  } else if (TT(4) >= TK) {
    IPATH = (NT == 4 || TTR(5) >= TK) ? 11 : 15;
  } else if (NT == 4 || TTR(5) > TK) {
    IPATH = 10;
  } else {
    IPATH = TT(5) >= TK ? 14 : 13;
  }
  if (three) tr.raise(NoteKind::ThreeBoundaries);
  r.IPATH = IPATH;
  tr.line("      EXITING PATH");
  return r;
}

namespace {

// n, the number of transitions the 1-bar integration crosses, and C, the
// boundaries the pressure integration crosses back (inC[L]).
struct PathPlan {
  int n = 0;
  std::array<bool, MXTRAN + 1> inC{};
};

PathPlan planOf(int IPATH) {
  PathPlan p;
  auto set = [&p](int n, int c1, int c2) {
    p.n = n;
    if (c1) p.inC[c1] = true;
    if (c2) p.inC[c2] = true;
  };
  switch (IPATH) {
    case 2: set(1, 1, 0); break;
    case 3: set(1, 0, 0); break;
    case 4: set(2, 0, 0); break;
    case 5: set(2, 2, 0); break;
    case 6: set(2, 1, 2); break;
    case 7: set(3, 0, 0); break;
    case 8: set(3, 3, 0); break;
    case 9: set(3, 2, 3); break;
    case 10: set(4, 0, 0); break;
    case 11: set(4, 4, 0); break;
    case 12: set(4, 3, 4); break;
    case 13: set(5, 0, 0); break;
    case 14: set(5, 5, 0); break;
    case 15: set(5, 4, 5); break;
    default: break;  // phase 1 throughout
  }
  return p;
}

struct CpCoef {
  double a, b, c, d, e;
};

}  // namespace

void transitionMineralProperties(const Reaction& r, double P, double TK, int I, int K, int N, const PathResult& path, SpeciesProps& m,
            const Notes& tr) {
  tr.enter("PHTRAN");
  const TrnDat& td = r.trndat;
  const MineralData& d = r.mindat(K);
  const ModelKind kind = r.SPEC.KIND(I);
  const double TR = sp(298.15f);
  const double f = sp(0.023901488f);
  const int IPATH = path.IPATH;
  const PathPlan plan = planOf(IPATH);
  const int n = plan.n;
  const auto& inC = plan.inC;

  // Heat-capacity coefficients of phase j; phase 1 is the mineral's own.
  auto phase = [&](int j) -> CpCoef {
    if (j == 1) return {d.A, d.B, d.C, d.D, d.E};
    return {td.TRA(N, j - 1), td.TRB(N, j - 1), td.TRC(N, j - 1), td.TRD(N, j - 1), td.TRE(N, j - 1)};
  };
  auto DS = [&](int L) { return td.HTR(N, L) / td.TTR(N, L); };

  // Boundary pressures: where boundary L reaches TK on the isotherm. A
  // boundary that pressure has not moved (met only at TK = TTR) is met at
  // the current point.
  std::array<double, MXTRAN + 1> PB{}, GX{};
  for (int L = 1; L <= n; ++L) {
    if (!inC[L]) continue;
    const double span = path.tt(L) - td.TTR(N, L);
    PB[L] = span == 0 ? P : PR + (P - PR) * (TK - td.TTR(N, L)) / span;
    GX[L] = (1.0 - TK / td.TTR(N, L)) * td.HTR(N, L);
  }

  // Pressure terms: the phase at P' along the isotherm has the volume VTM
  // plus the volume changes of the transitions below it.
  const double VP = m.V * (P - PR) * f;
  double vsum = 0;
  for (int L = 1; L <= n; ++L) vsum += td.VTR(N, L) * ((inC[L] ? PB[L] : P) - PR);
  double VTP = f * vsum;

  // Heat-capacity integrals at 1 bar, phase by phase.
  double SI = 0, SJ = 0;
  double lo = TR;
  for (int j = 1; j <= n + 1; ++j) {
    const double hi = j <= n ? td.TTR(N, j) : TK;
    const CpCoef c = phase(j);
    const CpSpan span(lo, hi);
    SI += heatCapacityIntegral(c.a, c.b, c.c, c.d, c.e, span);
    SJ += heatCapacityOverTIntegral(c.a, c.b, c.c, c.d, c.e, span);
    lo = hi;
  }

  // Quartz: the fixed volume change of the first transition, and for the
  // alpha-beta kind the built-in alpha-beta boundary.
  const bool quartzRule =
      (kind == ModelKind::QuartzTransitions || kind == ModelKind::QuartzAlphaBeta) && (IPATH == 2 || IPATH == 3);
  const bool alphaBeta = quartzRule && kind == ModelKind::QuartzAlphaBeta;
  const bool fixedFirst = quartzRule && kind == ModelKind::QuartzTransitions;
  const double DV1 = sp(1.032f);
  constexpr double HQ = 290.0;                 // cal
  constexpr double DSQ = 0.3419811320754717;  // 290/848 cal/K
  const double PBQ = (TK - 848.0) * 38.5 + 1.0;
  const bool beta = P <= PBQ;  // alpha-beta kind: the upper phase at P
  if (quartzRule) {
    if (fixedFirst)
      VTP = IPATH == 2 ? f * DV1 * (PB[1] - PR) : f * DV1 * (P - PR);
    else
      VTP = beta ? f * DV1 * (P - PR) : f * DV1 * (PBQ - PR);
  }

  double G = d.G0 - (TK - TR) * d.S0 - TK * SJ + SI + VP + VTP;
  for (int L = 1; L <= n; ++L) {
    if (L == 1 && alphaBeta)
      G = G - (beta ? (TK - td.TTR(N, 1)) * DSQ : 0.0);
    else
      G = G - DS(L) * (TK - td.TTR(N, L));
  }
  for (int L = 1; L <= n; ++L)
    if (inC[L]) G = G + (TK * DS(L) - td.HTR(N, L) + GX[L]);
  if (alphaBeta && !beta) G = G + (HQ - TK * DSQ);

  double H = d.H0 + SI + VP + VTP;
  for (int L = 1; L <= n; ++L) H = H + (inC[L] ? GX[L] : td.HTR(N, L));
  if (alphaBeta) H = H + HQ;

  double S = d.S0 + SJ;
  for (int L = 1; L <= n; ++L)
    if (!inC[L]) S = S + DS(L);
  if (alphaBeta && beta) S = S + DSQ;

  const CpCoef top = phase(n + 1);
  m.CP = heatCapacity(top.a, top.b, top.c, top.d, top.e, TR, TK);

  double V = td.VTM(N);
  for (int L = 1; L <= n; ++L)
    if (!inC[L]) V = V + td.VTR(N, L);

  MineralState q{G, S, H, V};
  if (quartzRule) {
    if (fixedFirst) {
      if (IPATH == 3) q.V = td.VTM(N) + DV1;
      else lowPressureCorrection(P, TK, PB[1], q);
    } else if (beta) {
      q.V = td.VTM(N) + DV1;
    } else {  // back in the lower phase at P
      q.V = td.VTM(N);
      q.H = q.H - TK * HQ / 848.0;
      lowPressureCorrection(P, TK, PBQ, q);
    }
  }
  m.G = q.G;
  m.S = q.S;
  m.H = q.H;
  m.V = q.V;
  tr.line("      EXITNG PHTRAN");
}

}  // namespace kw
