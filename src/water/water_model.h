#pragma once
// The water model of a run, as the evaluator asks for it: liquid water, steam
// and the dielectric functions at a point, whichever equation of state the
// run's water memory holds the state of.
#include "core/notes.h"
#include "core/state.h"
#include "water/water_memory.h"

namespace kw {

// What a reaction needs of water at a point.
struct WaterNeeds {
  bool steam = false;       // steam among the gases: water's fugacity coefficient
  bool liquid = false;      // liquid water takes part
  bool dielectric = false;  // aqueous species take part
};

// Water at the point into wm's last results. highPressure is the reaction's
// flag that liquid water comes from the high-pressure model; along an
// isotherm it is set above 10 kbar and the fugacity's 10 kbar reference is
// reused.
void waterAt(const StatePoint& at, const WaterNeeds& needs, bool alongIsotherm, bool& highPressure, WaterMemory& wm,
             const Notes& notes = {});

// The fugacity of liquid water above 10 kbar, from the high-pressure model's
// Gibbs energy of the last call.
void highPressureFugacity(const StatePoint& at, bool alongIsotherm, WaterMemory& wm, const Notes& notes = {});

// The IAPWS-95 model's call (the water memory holds its state); the
// dielectric values only with `dielectric`.
void iapws95WaterAt(const StatePoint& at, bool dielectric, WaterMemory& wm, const Notes& notes = {});

// Whether liquid water above 10 kbar comes from a model of its own (the
// default model's polynomial) rather than from the model of lower pressures.
inline bool switchesAbove10kb(const WaterMemory& wm) { return wm.kind() == WaterModelKind::Default; }

// A reaction starts: no 10 kbar reference of an earlier reaction is reused.
void startReaction(WaterMemory& wm);

}  // namespace kw
