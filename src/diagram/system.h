#pragma once
// The chemical system of a diagram: its phases with their formulas, and
// their compositions as exact integer columns over the elements.
#include <cstdint>
#include <string>
#include <vector>

#include "diagram/linalg.h"

namespace kw::diagram {

// Where the Gibbs energy of a phase comes from.
enum class PhaseSource {
  Mineral,     // a mineral of the database (with or without transitions)
  Water,       // liquid water (or steam) of the water model at P(H2O) = P
  Gas,         // a gas of the database, pure at P
  FluidCO2,    // CO2 of a CO2-H2O fluid of fixed composition at P
  FluidH2O,    // H2O of the same fluid
};

struct Phase {
  std::string name;     // as the user or the database writes it
  std::string formula;  // as the database writes it
  PhaseSource source = PhaseSource::Mineral;
  int index = 0;        // database index number; 0 for liquid water
  std::string abbreviation;  // the dataset's short name for figures, when it has one
};

struct ChemicalSystem {
  std::vector<Phase> phases;
  std::vector<std::string> elements;  // in order of first appearance
  // Element counts per formula unit, each element's row scaled to integers
  // (a row scale leaves every linear relation as it is).
  IntColumns columns;
  // The counts per formula unit, unscaled: counts[phase][element].
  std::vector<std::vector<double>> counts;
  int rank = 0;
};

// Reads the formulas and builds the columns. Throws chem::FormulaError
// naming the phase when a formula cannot be read, std::invalid_argument for
// a charged formula or counts that are no simple fractions.
ChemicalSystem makeSystem(std::vector<Phase> phases);

}  // namespace kw::diagram
