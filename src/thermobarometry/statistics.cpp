/*
 * Dense matrix routines and the chi-square quantile for a least-squares fit, as free functions
 * that share no state. A symmetric positive definite matrix goes through cholesky and then
 * inverseFromCholesky, which ends in transpose and multiply; a general square one goes to inverse.
 * Both factorisations return nothing on a pivot that is too small, so the caller must test the
 * result before using it. chiSquareQuantile inverts lowerGammaP numerically.
 */
#include "thermobarometry/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kw::thermobarometry {

// Works column by column and reads only the diagonal and the lower triangle of a, so symmetry is
// assumed, not checked.
std::optional<Matrix> cholesky(const Matrix& a, double tolerance) {
  const std::size_t n = a.size();
  double largest = 0;
  for (std::size_t i = 0; i < n; ++i) largest = std::max(largest, std::fabs(a[i][i]));
  Matrix l(n, std::vector<double>(n, 0.0));
  for (std::size_t j = 0; j < n; ++j) {
    double d = a[j][j];
    for (std::size_t k = 0; k < j; ++k) d -= l[j][k] * l[j][k];
    // Written as a negated comparison so that a NaN pivot is refused too; an all-zero matrix fails
    // here because 0 > 0 is false.
    if (!(d > tolerance * largest)) return std::nullopt;
    l[j][j] = std::sqrt(d);
    for (std::size_t i = j + 1; i < n; ++i) {
      double s = a[i][j];
      for (std::size_t k = 0; k < j; ++k) s -= l[i][k] * l[j][k];
      l[i][j] = s / l[j][j];
    }
  }
  return l;
}

Matrix inverseFromCholesky(const Matrix& l) {
  const std::size_t n = l.size();
  // L^-1 by forward substitution, then A^-1 = L^-T L^-1.
  Matrix li(n, std::vector<double>(n, 0.0));
  // The inverse of a lower triangular matrix is lower triangular, so column c starts at its
  // diagonal and the sums start at k = c.
  for (std::size_t c = 0; c < n; ++c) {
    li[c][c] = 1.0 / l[c][c];
    for (std::size_t i = c + 1; i < n; ++i) {
      double s = 0;
      for (std::size_t k = c; k < i; ++k) s -= l[i][k] * li[k][c];
      li[i][c] = s / l[i][i];
    }
  }
  return multiply(transpose(li), li);
}

std::optional<Matrix> inverse(const Matrix& a, double tolerance) {
  const std::size_t n = a.size();
  // Scale the columns to unit largest element so that the test of a pivot
  // does not depend on the units of the unknowns.
  std::vector<double> scale(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < n; ++i) scale[j] = std::max(scale[j], std::fabs(a[i][j]));
    if (scale[j] == 0) return std::nullopt;
  }
  Matrix m(n, std::vector<double>(2 * n, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) m[i][j] = a[i][j] / scale[j];
    m[i][n + i] = 1;
  }
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    // For rows (1, 2) and (2, 4) the scaled rows are (0.5, 0.5) and (1, 1); after the first column
    // is cleared the second pivot is 0 and nothing is returned.
    if (!(std::fabs(m[p][c]) > tolerance)) return std::nullopt;
    std::swap(m[p], m[c]);
    const double lead = m[c][c];
    for (double& v : m[c]) v /= lead;
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c || m[r][c] == 0) continue;
      // Copied first, because the loop overwrites m[r][c] when k reaches c.
      const double f = m[r][c];
      for (std::size_t k = 0; k < 2 * n; ++k) m[r][k] -= f * m[c][k];
    }
  }
  // (A S^-1)^-1 = S A^-1: row j of the result divided by scale j.
  Matrix out(n, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) out[i][j] = m[i][n + j] / scale[i];
  return out;
}

Matrix multiply(const Matrix& a, const Matrix& b) {
  const std::size_t n = a.size(), m = b.empty() ? 0 : b.front().size(), inner = b.size();
  Matrix c(n, std::vector<double>(m, 0.0));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < inner; ++k)
      for (std::size_t j = 0; j < m; ++j) c[i][j] += a[i][k] * b[k][j];
  return c;
}

Matrix transpose(const Matrix& a) {
  // An empty matrix has no front row to take the width from.
  if (a.empty()) return {};
  Matrix t(a.front().size(), std::vector<double>(a.size()));
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a[i].size(); ++j) t[j][i] = a[i][j];
  return t;
}

std::vector<double> multiply(const Matrix& a, const std::vector<double>& x) {
  std::vector<double> y(a.size(), 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < x.size(); ++j) y[i] += a[i][j] * x[j];
  return y;
}

// The common factor is formed as a logarithm, since x^a and the gamma function alone can overflow
// for large a.
double lowerGammaP(double a, double x) {
  if (x <= 0) return 0;
  const double logPrefix = a * std::log(x) - x - std::lgamma(a);
  // The series converges quickly below about a + 1, the continued fraction above it.
  if (x < a + 1) {
    // The series (Numerical Recipes 6.2.5).
    double term = 1.0 / a, sum = term;
    for (int n = 1; n < 1000; ++n) {
      term *= x / (a + n);
      sum += term;
      if (std::fabs(term) < std::fabs(sum) * 1e-16) break;
    }
    return sum * std::exp(logPrefix);
  }
  // The continued fraction for Q = 1 - P, by Lentz's method.
  const double tiny = std::numeric_limits<double>::min() / std::numeric_limits<double>::epsilon();
  double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
  for (int i = 1; i < 1000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    // Keeps d and c away from zero, as both are divided by.
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < 1e-16) break;
  }
  return 1 - std::exp(logPrefix) * h;
}

// The distribution function at x is P(dof/2, x/2), so dof must be at least 1 and p a probability.
// For p = 0.95 and dof = 1, hi starts at 2 (about 0.843), doubles to 4 (about 0.954), and
// bisection closes on about 3.841.
double chiSquareQuantile(double p, int dof) {
  const double a = 0.5 * dof;
  double lo = 0, hi = std::max(1.0, 2.0 * dof);
  while (lowerGammaP(a, 0.5 * hi) < p) hi *= 2;
  for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (lowerGammaP(a, 0.5 * mid) < p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace kw::thermobarometry
