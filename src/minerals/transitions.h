#pragma once
// Minerals with phase transitions: the transition temperatures at pressure P,
// the integration-path code, and the properties of a mineral that leaves its
// first phase between the reference state and (P, TK).
#include <array>

#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"

namespace kw {

// What transitionPath hands to mineralProperties and transitionMineralProperties: the transition temperatures TT1..TT5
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
// Historical name: CLAP.
double transitionTemperature(const TrnDat& td, double P, int N, int L, const Notes& notes = {});

// For a mineral with phase transitions: N = N + 1 (its transition-mineral
// number), m.V = VTM(N), the transition temperatures at P and the path code.
// Sets near when TK lies within 25 K of a 1-bar transition temperature;
// raises the crossed-slopes and three-boundaries notes.
// Historical name: PATH.
PathResult transitionPath(const TrnDat& td, double P, double TK, int& N, SpeciesProps& m, bool& near,
                const Notes& notes = {});

// H, S, G, CP and V (into m) of mineral K of the reaction (participant
// position I, transition-mineral number N) at (P, TK) along the path that
// transitionPath chose (IPATH 2 to 15).
// Historical name: PHTRAN.
void transitionMineralProperties(const Reaction& r, double P, double TK, int I, int K, int N, const PathResult& path, SpeciesProps& m,
            const Notes& notes = {});

// Quartz's low-pressure correction for the phase-1
// state between the lower pressure PL and P at TK, added to G, S, H and V.
// With PL = 1 bar it is the correction from the reference pressure.
struct MineralState {
  double G = 0, S = 0, H = 0, V = 0;
};
void lowPressureCorrection(double P, double TK, double PL, MineralState& m);

}  // namespace kw
