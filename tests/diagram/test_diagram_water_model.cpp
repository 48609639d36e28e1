// The diagrams' Gibbs energies with the water model of the options.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "database/catalog.h"
#include "diagram/model.h"

namespace kw::diagram {
namespace {

// Compares H2O, phase 0, under the default water model and IAPWS-95, with periclase, phase 1, as a
// control that the choice of water model must leave exactly unchanged.
TEST(DiagramWaterModel, Iapws95GivesTheDenserWaterOnTheSameReference) {
  const db::Catalog cat = db::Catalog::load(std::string(KWOLAN_SOURCE_DIR) + "/data/magic.dat");
  const ChemicalSystem system = resolvePhases(cat, {"H2O", "PERICLASE"});
  ModelEnergies seed(cat, system, std::nullopt);
  ModelEnergies iapws(cat, system, std::nullopt, WaterModelKind::Iapws95);
  EXPECT_NEAR(seed.gibbs(0, 1.0, 25.0), iapws.gibbs(0, 1.0, 25.0), 1e-6);
  // Since dG/dP = V, the denser water gains less Gibbs energy up to 10 kbar.
  EXPECT_GT(seed.gibbs(0, 10000.0, 25.0) - iapws.gibbs(0, 10000.0, 25.0), 1.0);
  EXPECT_EQ(seed.gibbs(1, 10000.0, 25.0), iapws.gibbs(1, 10000.0, 25.0));
}

}  // namespace
}  // namespace kw::diagram
