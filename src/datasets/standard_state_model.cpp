/*
 * Asks the dataset for the end-member's properties and repacks them field by field, with V turned
 * from J/bar into cm3/mol.
 */
#include "datasets/standard_state_model.h"

namespace kw::datasets {

SpeciesProps DatasetEndMember::at(double P, double TK) const {
  const Properties p = set_->properties(*e_, P, TK);
  constexpr double kCubicCentimetresPerJoulePerBar = 10;
  SpeciesProps s;
  s.G = p.G;
  s.H = p.H;
  s.S = p.S;
  s.V = p.V * kCubicCentimetresPerJoulePerBar;
  s.CP = p.Cp;
  return s;
}

}  // namespace kw::datasets
