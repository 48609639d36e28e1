/*
 * Finds balanced reactions by trying subsets of the phases and asking uniqueRelation for the one
 * relation among their composition columns. Phase indices and coefficients stay in parallel
 * vectors, which reversing and printing rely on.
 */
#include "diagram/reactions.h"

#include <bit>
#include <stdexcept>

namespace kw::diagram {

std::int64_t UnivariantReaction::coefficientOf(std::size_t phase) const {
  for (std::size_t i = 0; i < phases.size(); ++i)
    if (phases[i] == phase) return coef[i];
  return 0;
}

std::vector<UnivariantReaction> enumerateReactions(const ChemicalSystem& system) {
  const std::size_t n = system.phases.size();
  if (n > kMaxPhases)
    throw std::invalid_argument("at most " + std::to_string(kMaxPhases) + " phases (" + std::to_string(n) +
                                " given)");
  const unsigned maxSize = static_cast<unsigned>(system.rank) + 1;
  std::vector<UnivariantReaction> out;
  // Any rank + 2 columns have at least two independent relations, so larger sets cannot qualify.
  // With rank 2 and four phases, sizes 2 and 3 give 6 + 4 = 10 subsets.
  for (unsigned size = 2; size <= maxSize && size <= n; ++size) {
    for (std::uint32_t mask = 1; mask < (1u << n); ++mask) {
      if (static_cast<unsigned>(std::popcount(mask)) != size) continue;
      UnivariantReaction r;
      IntColumns cols;
      for (std::size_t k = 0; k < n; ++k)
        if (mask & (1u << k)) {
          r.phases.push_back(k);
          cols.push_back(system.columns[k]);
        }
      const auto rel = uniqueRelation(cols);
      if (!rel) continue;
      // A zero coefficient means that the relation belongs to a smaller subset, which an earlier
      // size has already reported.
      bool all = true;
      for (std::int64_t c : *rel) all = all && c != 0;
      if (!all) continue;
      r.coef = *rel;
      out.push_back(std::move(r));
    }
  }
  return out;
}

void reverse(UnivariantReaction& r) {
  for (std::int64_t& c : r.coef) c = -c;
}

std::string reactionText(const UnivariantReaction& r, const ChemicalSystem& system) {
  // Multiplying by the sign makes the wanted side positive: coefficients -2, 1, 1 print as "2 A =
  // B + C".
  auto side = [&](int sign) {
    std::string s;
    for (std::size_t i = 0; i < r.phases.size(); ++i) {
      const std::int64_t c = r.coef[i] * sign;
      if (c <= 0) continue;
      if (!s.empty()) s += " + ";
      if (c != 1) s += std::to_string(c) + " ";
      s += system.phases[r.phases[i]].name;
    }
    return s;
  };
  return side(-1) + " = " + side(1);
}

}  // namespace kw::diagram
