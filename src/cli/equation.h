#pragma once
// A reaction written as an equation, "2 ANDALUSITE = 2 KYANITE" or
// "BRUCITE = PERICLASE + H2O": coefficients before the names (1 when none is
// written), reactants on the left, products on the right, species by their
// name in the database or by their index number, H2O for liquid water, CO2
// for CARBON DIOXIDE.
#include <string>
#include <string_view>
#include <vector>

#include "database/catalog.h"

namespace kw::cli {

struct Participant {
  double coefficient = 0;                  // negative for reactants
  const db::Species* species = nullptr;    // nullptr: liquid water
  bool water() const { return species == nullptr; }
};

struct Equation {
  std::vector<Participant> participants;  // in the order written
  int minerals = 0, aqueous = 0, gases = 0;  // minerals with transitions count as minerals
  bool water = false;
};

// The species a name stands for (nullptr: liquid water, H2O); UsageError
// when none does (with the closest names the database has) or when the name
// belongs to more than one species (with their index numbers).
const db::Species* resolveSpecies(std::string_view name, const db::Catalog& catalog);

// Reads an equation; UsageError for anything it cannot use.
Equation parseEquation(std::string_view text, const db::Catalog& catalog);

// "NAME (INDEX)" or "H2O (liquid water)", for messages.
std::string describe(const Participant& p);

}  // namespace kw::cli
