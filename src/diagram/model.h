#pragma once
// Diagrams on the species database: phases named as in the database, their
// Gibbs energies from the program's models, and the whole diagram in one
// call (the entry point for callers other than the command line).
#include <optional>
#include <string>
#include <vector>

#include "core/reaction.h"
#include "database/catalog.h"
#include "diagram/diagram.h"
#include "evaluator/memory.h"

namespace kw::diagram {

// The phases of a diagram by name: a mineral or gas of the database by its
// name (any case) or index number; H2O for water (liquid water or steam of
// the water model at P(H2O) = P) and CO2 for gas 1305. With a CO2 fraction
// xco2, H2O, STEAM (1301), CO2 and CARBON DIOXIDE (1305) are the two
// components of a CO2-H2O fluid of that fixed composition at P. Throws
// DiagramError with one line: an unknown name (with the closest names), an
// aqueous species, a phase named twice, a formula that cannot be read,
// xco2 outside (0, 1).
ChemicalSystem resolvePhases(const db::Catalog& catalog, const std::vector<std::string>& names,
                             std::optional<double> xco2 = std::nullopt);

// Molar Gibbs energies by the evaluator, one one-phase reaction per phase:
// minerals and liquid water as the tables compute them; a gas pure at P adds
// RT ln(phi P), a fluid component RT ln(x phi P) with its fraction x and
// its fugacity coefficient in the fluid (the equilibrium-temperature
// search's fluid kind).
class ModelEnergies : public PhaseEnergies {
 public:
  ModelEnergies(const db::Catalog& catalog, const ChemicalSystem& system, std::optional<double> xco2,
                WaterModelKind water = WaterModelKind::Default);
  std::size_t size() const override { return phases_.size(); }
  double gibbs(std::size_t k, double P, double T) override;
  // The CO2 fraction of the fluid from now on.
  void setFraction(double xco2);
  // ln a of the first phases (the others pure): each G takes RT ln a.
  void setActivities(const std::vector<double>& lnActivity);

 private:
  struct One {
    PhaseSource source = PhaseSource::Mineral;
    Reaction reaction;
    EvalMemory memory;
    int gasSlot = 0;       // FUGC position of the phase's own gas
    double fraction = 1;   // mole fraction in the fluid
  };
  std::vector<One> phases_;
  std::optional<double> xco2_;
  std::vector<double> lnActivity_;  // of each phase (0: pure)
};

// The diagram of the named phases with the program's models.
Diagram build(const db::Catalog& catalog, const std::vector<std::string>& names, const Window& window,
              std::optional<double> xco2 = std::nullopt, const BuildOptions& options = {});

// The isobaric T-XCO2 section of the named phases at P bars: the window's
// P range is that of the CO2 fraction of the fluid (within 0 to 1), whose
// components H2O and CO2 must be among the phases. Each point's P in the
// result is its fraction (Diagram::isobar holds P).
Diagram buildSection(const db::Catalog& catalog, const std::vector<std::string>& names, double P, const Window& window,
                     BuildOptions options = {});

// One reaction of a diagram as a loaded reaction of the program (minerals,
// gases, liquid water with their coefficients), for the tables and the
// equilibrium-temperature search.
Reaction loadedReaction(const db::Catalog& catalog, const Diagram& d, std::size_t reaction,
                        std::optional<double> xco2 = std::nullopt);

}  // namespace kw::diagram
