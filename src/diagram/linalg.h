#pragma once
// Exact linear algebra on the small integer matrices of phase compositions:
// rank and the one linear relation among a set of columns.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kw::diagram {

// Element counts of phases, one column per phase: columns[phase][element].
using IntColumns = std::vector<std::vector<std::int64_t>>;

// Numbers that outgrow 64 bits during elimination (compositions far larger
// than any mineral's).
class OverflowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rank of the columns.
int rank(const IntColumns& columns);

// When the columns have exactly one linear relation (a null space of
// dimension one), its coefficients as coprime integers with the first
// non-zero one positive; otherwise nothing.
std::optional<std::vector<std::int64_t>> uniqueRelation(const IntColumns& columns);

// The smallest positive integer m <= maxDenominator for which m * x is an
// integer (within 1e-9) for every x, or nothing.
std::optional<std::int64_t> commonMultiplier(const std::vector<double>& values, std::int64_t maxDenominator = 1000);

}  // namespace kw::diagram
