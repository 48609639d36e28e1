#pragma once
// The standard-state model of a species whose data family brings its own
// parameters and equations: a registered model kind. The reaction holds
// one per participant of that kind; the evaluator asks it for the
// participant's properties and sums them with the others'.
#include "core/model_kind.h"
#include "core/properties.h"

namespace kw {

class StandardStateModel {
 public:
  virtual ~StandardStateModel() = default;
  // G, H in unit() per mole, S and Cp in unit() per mole and kelvin, V in
  // cm3/mol, at P bars and TK kelvin. Carries nothing between calls.
  virtual SpeciesProps at(double P, double TK) const = 0;
  virtual EnergyUnit unit() const = 0;
};

}  // namespace kw
