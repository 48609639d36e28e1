/*
 * Finds the rank and the integer relations of composition columns by Gauss-Jordan elimination over
 * exact fractions. rank, uniqueRelation and relations turn the columns into a matrix with elements
 * as rows, have reduce bring it to reduced echelon form and read the pivots: their number is the
 * rank, and a column without one yields a relation through relationAt. Fraction products are
 * formed in 128 bits and narrowed back to 64, so a result that does not fit throws OverflowError.
 * commonMultiplier works apart from this, on doubles.
 */
#include "chem/linalg.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace kw::chem {

namespace {

// A fraction in lowest terms with a positive denominator.
struct Q {
  std::int64_t n = 0, d = 1;
};

// INT64_MIN is refused too, so a narrowed value can be negated or given to llabs without overflow.
std::int64_t narrow(__int128 v) {
  if (v > INT64_MAX || v < -INT64_MAX) throw OverflowError("phase compositions too large for exact elimination");
  return static_cast<std::int64_t>(v);
}

// Euclid's algorithm reduces before narrowing, so only the lowest terms must fit: 6/-4 becomes
// -6/4, then -3/2. A zero numerator ends as 0/1. The denominator must not be 0.
Q make(__int128 n, __int128 d) {
  if (d < 0) n = -n, d = -d;
  __int128 a = n < 0 ? -n : n, b = d;
  while (b != 0) {
    const __int128 t = a % b;
    a = b;
    b = t;
  }
  if (a > 1) n /= a, d /= a;
  return {narrow(n), narrow(d)};
}

Q sub(Q a, Q b) {
  return make(static_cast<__int128>(a.n) * b.d - static_cast<__int128>(b.n) * a.d, static_cast<__int128>(a.d) * b.d);
}
Q mul(Q a, Q b) { return make(static_cast<__int128>(a.n) * b.n, static_cast<__int128>(a.d) * b.d); }
Q div(Q a, Q b) { return make(static_cast<__int128>(a.n) * b.d, static_cast<__int128>(a.d) * b.n); }

using QMatrix = std::vector<std::vector<Q>>;  // rows = elements, columns = phases

// Reduced row echelon form in place; returns the pivot column of each row.
std::vector<std::size_t> reduce(QMatrix& m, std::size_t cols) {
  std::vector<std::size_t> pivots;
  std::size_t row = 0;
  for (std::size_t c = 0; c < cols && row < m.size(); ++c) {
    // The first non-zero entry will do as pivot: exact fractions have no rounding that a larger
    // one would reduce.
    std::size_t p = row;
    while (p < m.size() && m[p][c].n == 0) ++p;
    if (p == m.size()) continue;
    std::swap(m[p], m[row]);
    // A copy, because the loop below overwrites m[row][c] with 1 while later entries still need
    // the old value.
    const Q lead = m[row][c];
    for (Q& v : m[row]) v = div(v, lead);
    for (std::size_t r = 0; r < m.size(); ++r) {
      if (r == row || m[r][c].n == 0) continue;
      const Q f = m[r][c];
      for (std::size_t k = 0; k < cols; ++k) m[r][k] = sub(m[r][k], mul(f, m[row][k]));
    }
    pivots.push_back(c);
    ++row;
  }
  return pivots;
}

QMatrix toRows(const IntColumns& columns) {
  const std::size_t elements = columns.empty() ? 0 : columns.front().size();
  QMatrix m(elements, std::vector<Q>(columns.size()));
  for (std::size_t c = 0; c < columns.size(); ++c)
    for (std::size_t e = 0; e < elements; ++e) m[e][c] = {columns[c][e], 1};
  return m;
}

}  // namespace

int rank(const IntColumns& columns) {
  QMatrix m = toRows(columns);
  return static_cast<int>(reduce(m, columns.size()).size());
}

namespace {

// The relation with x[free] = 1, x[pivot(r)] = -m[r][free] and 0 at the
// other free columns, as coprime integers with its first non-zero one
// positive.
std::vector<std::int64_t> relationAt(const QMatrix& m, const std::vector<std::size_t>& pivots, std::size_t n,
                                     std::size_t free) {
  std::vector<Q> x(n, Q{0, 1});
  x[free] = {1, 1};
  // If columns 0 and 1 are pivots and free column 2 holds 2 and 3, x is (-2, -3, 1), which the
  // sign step below turns into (2, 3, -1).
  for (std::size_t r = 0; r < pivots.size(); ++r) x[pivots[r]] = make(-static_cast<__int128>(m[r][free].n), m[r][free].d);
  std::int64_t l = 1;
  for (const Q& q : x) l = narrow(static_cast<__int128>(l) / std::gcd(l, q.d) * q.d);
  std::vector<std::int64_t> out(n);
  std::int64_t g = 0;
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = narrow(static_cast<__int128>(x[i].n) * (l / x[i].d));
    // g cannot stay 0: x[free] is 1, so out[free] is l, at least 1.
    g = std::gcd(g, std::llabs(out[i]));
  }
  std::int64_t sign = 1;
  for (std::int64_t v : out)
    if (v != 0) {
      sign = v < 0 ? -1 : 1;
      break;
    }
  for (std::int64_t& v : out) v = v / g * sign;
  return out;
}

}  // namespace

std::optional<std::vector<std::int64_t>> uniqueRelation(const IntColumns& columns) {
  const std::size_t n = columns.size();
  QMatrix m = toRows(columns);
  const std::vector<std::size_t> pivots = reduce(m, n);
  // One free column means one relation; no columns at all also give nothing, as 0 + 1 is not 0.
  if (pivots.size() + 1 != n) return std::nullopt;
  std::vector<bool> isPivot(n, false);
  for (std::size_t c : pivots) isPivot[c] = true;
  std::size_t free = 0;
  while (isPivot[free]) ++free;
  return relationAt(m, pivots, n, free);
}

std::vector<std::vector<std::int64_t>> relations(const IntColumns& columns) {
  const std::size_t n = columns.size();
  QMatrix m = toRows(columns);
  const std::vector<std::size_t> pivots = reduce(m, n);
  std::vector<bool> isPivot(n, false);
  for (std::size_t c : pivots) isPivot[c] = true;
  std::vector<std::vector<std::int64_t>> basis;
  for (std::size_t free = 0; free < n; ++free)
    if (!isPivot[free]) basis.push_back(relationAt(m, pivots, n, free));
  return basis;
}

std::optional<std::int64_t> commonMultiplier(const std::vector<double>& values, std::int64_t maxDenominator) {
  for (std::int64_t m = 1; m <= maxDenominator; ++m) {
    bool whole = true;
    for (double v : values) {
      const double s = v * static_cast<double>(m);
      // The tolerance grows with values above 1. For 0.5 and 0.25 the multipliers 1 to 3 fail and
      // 4 gives 2 and 1.
      if (std::fabs(s - std::round(s)) > 1e-9 * std::max(1.0, std::fabs(s))) {
        whole = false;
        break;
      }
    }
    if (whole) return m;
  }
  return std::nullopt;
}

}  // namespace kw::chem
