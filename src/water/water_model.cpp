// The seed's water model: the equation of state up to 10 kbar, the
// high-pressure polynomial above, and the fugacity joined at 10 kbar.
#include "water/water_model.h"

#include "core/species.h"
#include "water/water.h"

namespace kw {

void waterAt(const StatePoint& at, const WaterNeeds& needs, bool alongIsotherm, bool& highPressure, WaterMemory& wm,
             const Notes& notes) {
  if (wm.kind() == WaterModelKind::Iapws95) {
    // one formulation at every pressure: no high-pressure model to switch to
    iapws95WaterAt(at, needs.dielectric, wm, notes);
    return;
  }
  const double P = at.P;
  // the trace shows the dielectric model at every point
  const bool dielectric = needs.dielectric || notes.on();
  if (needs.steam) {
    if (P <= kHighPressure) {
      waterProperties(at, wm, dielectric, notes);
    } else {
      highPressureWaterProperties(at.P, at.T, wm.wprop, notes);
      fugacityAbove10kb(at, alongIsotherm, wm, notes);
    }
    return;
  }
  const bool water = needs.liquid;
  if (!water) highPressure = false;
  if (water && P > kHighPressure && alongIsotherm) highPressure = true;
  if (water && P == kHighPressure) {
    waterProperties(at, wm, dielectric, notes);
  } else if (water) {
    if (!highPressure)
      waterProperties(at, wm, dielectric, notes);
    else
      highPressureWaterProperties(at.P, at.T, wm.wprop, notes);
  } else if (needs.dielectric) {
    waterProperties(at, wm, dielectric, notes);
  }
}

void highPressureFugacity(const StatePoint& at, bool alongIsotherm, WaterMemory& wm, const Notes& notes) {
  if (wm.kind() == WaterModelKind::Iapws95) return;  // computed with the properties
  fugacityAbove10kb(at, alongIsotherm, wm, notes);
}

void startReaction(WaterMemory& wm) {
  if (auto* s = std::get_if<SeedWaterState>(&wm.state)) s->TKFUG = 0;
}

}  // namespace kw
