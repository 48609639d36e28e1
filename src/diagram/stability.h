#pragma once
// Which assemblage has the lowest Gibbs energy for a bulk composition: a
// small linear program over the amounts of the phases (GLPK's simplex).
#include <memory>
#include <vector>

#include "diagram/system.h"

namespace kw::diagram {

class GibbsMinimizer {
 public:
  explicit GibbsMinimizer(const ChemicalSystem& system);
  ~GibbsMinimizer();
  GibbsMinimizer(const GibbsMinimizer&) = delete;
  GibbsMinimizer& operator=(const GibbsMinimizer&) = delete;

  // The lowest Gibbs energy of the bulk (moles of each phase's formula
  // unit, summed into element amounts) over all phases, whose molar Gibbs
  // energies are G. Nothing when the program has no optimum.
  struct Result {
    bool solved = false;
    double G = 0;
    std::vector<double> amounts;  // of each phase at the optimum
  };
  Result minimize(const std::vector<double>& bulkAmounts, const std::vector<double>& G);

  // How far the assemblage `amounts` (moles of each phase) lies above the
  // lowest Gibbs energy of its own bulk composition, in calories: 0 when it
  // is the minimum. The energies are shifted by a linear function of the
  // composition fitted to the assemblage first, so that the program works
  // on differences of the order of reaction energies.
  double excess(const std::vector<double>& amounts, const std::vector<double>& G);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kw::diagram
