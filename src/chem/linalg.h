#pragma once
// Exact linear algebra on the small integer matrices of phase compositions:
// rank, the one linear relation among a set of columns, and a basis of all
// of them.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kw::chem {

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

// A basis of every linear relation among the columns (their null space):
// one relation for each column that is not a pivot of the reduced echelon
// form, in column order, non-zero at that column and 0 at every other such
// column, as coprime integers with the first non-zero one positive. Empty
// when the columns are independent.
std::vector<std::vector<std::int64_t>> relations(const IntColumns& columns);

// The smallest positive integer m <= maxDenominator for which m * x is an
// integer (within 1e-9) for every x, or nothing.
std::optional<std::int64_t> commonMultiplier(const std::vector<double>& values, std::int64_t maxDenominator = 1000);

}  // namespace kw::chem
