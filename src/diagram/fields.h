#pragma once
// The fields of a diagram: the stable assemblages at a point are the faces
// of the lower hull of the phases' Gibbs energies over their compositions;
// a field is a connected region where they stay the same.
#include <cstddef>
#include <vector>

#include "diagram/diagram.h"

namespace kw::diagram {

// The lower hull of G over the compositions, face by face. A face is a set
// of `rank` phases of independent compositions (a simplex) whose plane of
// chemical potentials no other phase lies below; phases within the
// tolerance of the plane belong to the face too.
class LowerHull {
 public:
  LowerHull(const ChemicalSystem& system, double tolerance);

  // The largest sets of phases that coexist at the lowest Gibbs energy of
  // their summed composition, each sorted, the list sorted. `faces` holds
  // the simplices found at the last call: they are tried first, and when
  // every one of them still holds, the hull is the same.
  std::vector<std::vector<std::size_t>> assemblages(const std::vector<double>& G, std::vector<int>& faces) const;

  // The same, given the last call's faces and assemblages in `last`: when
  // its faces all still hold, its assemblages are returned as they are.
  struct Last {
    std::vector<int> faces;
    std::vector<std::vector<std::size_t>> sets;
  };
  const std::vector<std::vector<std::size_t>>& assemblages(const std::vector<double>& G, Last& last) const;

 private:
  bool holds(int simplex, const std::vector<double>& G, std::vector<std::size_t>* face) const;

  std::size_t n_ = 0;
  int rank_ = 0;
  double tolerance_ = 0;
  std::vector<std::vector<double>> reduced_;  // each phase's composition on `rank_` independent elements
  struct Simplex {
    std::vector<std::size_t> phases;
    std::vector<double> inverse;  // rank x rank: chemical potentials from the phases' G
  };
  std::vector<Simplex> simplices_;
};

// G of each phase at the nodes of the grid (G[phase][node], NaN where a
// model has no value); G between the nodes is interpolated where it is
// nearly linear, else taken from `energies`. The fields of
// a raster of n x n pixels over the window, each with its label spots;
// every field however thin (a pixel), once (its pieces together).
std::vector<Field> fieldRegions(const ChemicalSystem& system, const Grid& grid,
                                      const std::vector<std::vector<double>>& G, PhaseEnergies& energies,
                                      double tolerance, int n);

}  // namespace kw::diagram
