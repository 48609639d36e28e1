#pragma once
// What the water model keeps from one call to the next, for the whole run:
// the last results, which every caller reads, and the state the model in
// use carries, shaped by that model.
#include <cstdint>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/model_kind.h"
#include "core/properties.h"
#include "water/iapws95.h"

namespace kw {

// Density and dielectric constant of water at the last state (EPSREC).
struct EpsRec {
  double DENW = 0, EPSW = 0, DLEDT = 0, D2LEDT = 0, DLEDP = 0, D2LEDP = 0;
};

// Reference values of the last waterProperties call, for the fugacity above 10 kbar.
struct FRef {
  double GWREF = 0, FLNR = 0, F1BAR = 0;
};

// Gibbs energies of water at 1 bar (J/g) by temperature (degrees C). A
// temperature within 0.0001 degrees of one already held takes its value (the
// earliest held, where two are that close). It holds at most kCapacity
// temperatures: the one that would exceed them starts it afresh, so that its
// memory does not grow with the number of temperatures a run visits.
class OneBarCache {
 public:
  static constexpr std::size_t kCapacity = 4096;
  // The value held for t, or nullptr.
  const double* find(double t) const;
  void add(double t, double g);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    double t, g;
  };
  static std::int64_t bucket(double t);
  std::vector<Entry> entries_;                               // in the order added
  std::unordered_map<std::int64_t, std::vector<std::size_t>> byBucket_;
};

// What the seed's equation of state carries between calls.
struct SeedWaterState {
  EpsRec epsrec;
  double PSEOS = 0;  // saturation pressure of the density solver's last call at or below 647.25 K
  OneBarCache oneBar;
  FRef fref;
  double TKFUG = 0;  // TK of the last fugacity computed above 10 kbar
};

// What the IAPWS-95 model carries between calls: the last dielectric values
// (its density searches start afresh at every point).
struct Iapws95WaterState {
  EpsRec epsrec;
};

struct WaterMemory {
  WaterMemory() = default;
  explicit WaterMemory(WaterModelKind kind) {
    if (kind == WaterModelKind::Iapws95) state = Iapws95WaterState{};
  }

  // The last results, which stand until a later call replaces them.
  WProp wprop;
  WDiel wdiel;
  FirMsg firmsg;
  double PHIW = 0;  // fugacity coefficient of water
  // The carried state of the water model in use; the model is the one whose
  // state is held.
  std::variant<SeedWaterState, Iapws95WaterState> state;

  WaterModelKind kind() const {
    return std::holds_alternative<Iapws95WaterState>(state) ? WaterModelKind::Iapws95 : WaterModelKind::Default;
  }

  SeedWaterState& seed() { return std::get<SeedWaterState>(state); }
  const SeedWaterState& seed() const { return std::get<SeedWaterState>(state); }
  // The carried saturation pressure of a density solver that has one, or
  // nullptr.
  double* carriedSaturationPressure() {
    auto* s = std::get_if<SeedWaterState>(&state);
    return s ? &s->PSEOS : nullptr;
  }
};

}  // namespace kw
