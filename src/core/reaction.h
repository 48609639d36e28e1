#pragma once
// A loaded reaction: its title, participants with their coefficients and
// species data by class, counts and options. Nothing in it changes while the
// reaction is evaluated.
#include <memory>

#include "core/species.h"
#include "core/standard_state.h"

namespace kw {

// What the equilibrium-temperature search solves for (MODEQ).
enum class SearchKind {
  Plain = 1,  // ln K of the solids equals a target
  Gas = 2,    // one gas at a fraction of the total pressure
  Fluid = 3,  // a CO2-H2O fluid of given XCO2
};

// RXN: composition of the reaction. Participant positions: plain minerals
// 1..NMIN-NTR, aqueous species up to NLAQ, gases up to NLGAS, transition
// minerals after them, participants of registered kinds (NREG) after those,
// water last.
struct Rxn {
  int NMIN = 0, NAQ = 0, NGAS = 0, IWAT = 0;
  int NREG = 0;
  int NLAQ = 0, NLGAS = 0;
  int IP10 = 0;
  int NTOT = 0;
};

// MODES: options of the reaction as entered and loaded.
struct Modes {
  int ITEQ = 0, MODEQ = 0, IECHO = 0;
  double PFRAC = 0, CGAS = 0, CSTM = 0;
};

struct Reaction {
  Rxn rxn;
  Modes modes;
  SpecRecord SPEC;
  Arr1<MineralData, MXMIN> mindat;
  TrnDat trndat;
  Arr1<IonData, MXAQ> iondat;
  Arr1<GasData, MXGAS> gasdat;
  // Participants of a registered kind: their models, by position.
  Arr1<std::shared_ptr<const StandardStateModel>, MXPART> models;
  EnergyUnit unit = EnergyUnit::Calorie;  // of every energy of the reaction
  WaterModelKind waterModel = WaterModelKind::Default;  // the water model it is evaluated with

  bool hasWater() const { return rxn.IWAT == 1; }
  int plainMinerals() const { return rxn.NMIN - trndat.NTR; }
  // Steam among the gases.
  bool hasSteam() const {
    for (int I = plainMinerals() + rxn.NAQ + 1; I <= rxn.NLGAS; ++I)
      if (SPEC.KIND(I) == ModelKind::Steam) return true;
    return false;
  }
  SearchKind searchKind() const { return static_cast<SearchKind>(modes.MODEQ); }
};

}  // namespace kw
