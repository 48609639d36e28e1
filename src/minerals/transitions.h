#pragma once
// Minerals with phase transitions: the transition temperatures at pressure P,
// the integration-path code, and the properties of a mineral that leaves its
// first phase between the reference state and (P, TK).
#include <array>

#include "driver/run_state.h"

namespace kw {

// What PATH hands to MINERL and PHTRAN: the transition temperatures TT1..TT5
// at pressure P (K; entries above NTRAN(N) are 0) and the integration-path
// code IPATH, 1 to 15.
struct PathResult {
  std::array<double, MXTRAN> TT{};
  int IPATH = 1;
  double tt(int L) const { return TT.at(static_cast<std::size_t>(L - 1)); }
};

// Temperature (K) of transition L of transition mineral N at pressure P:
// from the slope of the data when it is positive, else from the Clapeyron
// equation with the enthalpy and volume of the transition. A transition with
// no enthalpy or no volume change stays at its 1-bar temperature.
double CLAP(RunState& rs, int N, int L);

// For mineral K with phase transitions: N = N + 1 (its transition-mineral
// number), MINDAT.V(K) = VTM(N), the transition temperatures at P and the
// path code. Sets INEAR when TK lies within 25 K of a 1-bar transition
// temperature; writes the crossed-slopes and three-boundaries lines.
PathResult PATH(RunState& rs, int K, int& N);

// H, S, G, CP and V of mineral K (participant position I, transition-mineral
// number N) at (P, TK) along the path that PATH chose (IPATH 2 to 15).
void PHTRAN(RunState& rs, int I, int K, int N, const PathResult& path);

// The pressure correction of index numbers 1505 and 1557 for the phase-1
// state between the lower pressure PL and P at TK, added to G, S, H and V.
// With PL = 1 bar it is the correction from the reference pressure.
struct MineralState {
  double G = 0, S = 0, H = 0, V = 0;
};
void lowPressureCorrection(double P, double TK, double PL, MineralState& m);

}  // namespace kw
