#pragma once
// How the standard-state properties of a participant are computed: its model
// kind, held in the reaction's record of the participant. The database layer
// chooses the kind of every species it loads; the models and the evaluator
// act on the kind alone.
#include <cstdint>

namespace kw {

enum class ModelKind : std::uint8_t {
  None = 0,           // a position no species fills
  Mineral,            // Maier-Kelley heat capacity, constant volume
  QuartzMineral,      // a mineral with quartz's built-in low-pressure correction
  TransitionMineral,  // phases with transitions at pressure-dependent boundaries
  QuartzTransitions,  // quartz: the first transition's volume change is built in
  QuartzAlphaBeta,    // quartz: the alpha-beta boundary is built in as well
  Aqueous,            // an aqueous species on the dielectric functions of water
  Steam,              // H2O gas: the water model's or the fluid's fugacity
  CarbonDioxide,      // CO2 gas: its own Redlich-Kwong form or the fluid's
  Hydrogen,           // H2 gas: the closed-form fugacity coefficient
  RedlichKwongGas,    // a gas with Redlich-Kwong fugacity from critical constants
  IdealGas,           // a gas whose fugacity coefficient is 1
  Water,              // liquid water: the water model of the run
  Registered,         // a model with its own parameters and equations (StandardStateModel)
};

inline bool isTransitionKind(ModelKind k) {
  return k == ModelKind::TransitionMineral || k == ModelKind::QuartzTransitions || k == ModelKind::QuartzAlphaBeta;
}
inline bool isMineralKind(ModelKind k) {
  return k == ModelKind::Mineral || k == ModelKind::QuartzMineral || isTransitionKind(k);
}
inline bool isGasKind(ModelKind k) {
  return k == ModelKind::Steam || k == ModelKind::CarbonDioxide || k == ModelKind::Hydrogen ||
         k == ModelKind::RedlichKwongGas || k == ModelKind::IdealGas;
}

// The unit of the energies of a reaction's data: the seed's data are in
// calories, the later datasets in joules.
enum class EnergyUnit : std::uint8_t { Calorie, Joule };

// The water models a run can use.
enum class WaterModelKind : std::uint8_t {
  Default,  // the program's equation of state, and the high-pressure polynomial above 10 kbar
  Iapws95,  // IAPWS-95 (Wagner and Pruss 2002) at every pressure
};

inline const char* energyUnitName(EnergyUnit u) { return u == EnergyUnit::Joule ? "J" : "CAL"; }

}  // namespace kw
