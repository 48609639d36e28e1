// The seed's water model: the equation of state up to 10 kbar, the
// high-pressure polynomial above, and the fugacity joined at 10 kbar.
#include "water/water_model.h"

#include "core/species.h"
#include "water/water.h"

namespace kw {

void waterAt(const StatePoint& at, const WaterNeeds& needs, bool alongIsotherm, bool& highPressure, WaterMemory& wm,
             const Notes& notes) {
  const double P = at.P;
  // the trace shows the dielectric model at every point
  const bool dielectric = needs.dielectric || notes.on();
  if (needs.steam) {
    if (P <= kHighPressure) {
      WATER(at, wm, dielectric, notes);
    } else {
      HYDRFN(at.P, at.T, wm.wprop, notes);
      FUGAFN(at, alongIsotherm, wm, notes);
    }
    return;
  }
  const bool water = needs.liquid;
  if (!water) highPressure = false;
  if (water && P > kHighPressure && alongIsotherm) highPressure = true;
  if (water && P == kHighPressure) {
    WATER(at, wm, dielectric, notes);
  } else if (water) {
    if (!highPressure)
      WATER(at, wm, dielectric, notes);
    else
      HYDRFN(at.P, at.T, wm.wprop, notes);
  } else if (needs.dielectric) {
    WATER(at, wm, dielectric, notes);
  }
}

void highPressureFugacity(const StatePoint& at, bool alongIsotherm, WaterMemory& wm, const Notes& notes) {
  FUGAFN(at, alongIsotherm, wm, notes);
}

void startReaction(WaterMemory& wm) {
  if (auto* s = std::get_if<SeedWaterState>(&wm.state)) s->TKFUG = 0;
}

}  // namespace kw
