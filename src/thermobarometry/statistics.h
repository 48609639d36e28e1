#pragma once
// The small dense linear algebra and the statistics of the fit.
#include <optional>
#include <vector>

namespace kw::thermobarometry {

// A square or rectangular matrix, row by row.
using Matrix = std::vector<std::vector<double>>;

// The lower Cholesky factor L of a symmetric matrix (A = L L^T); nothing
// when A is not positive definite (a pivot at or below `tolerance` times
// the largest diagonal element).
std::optional<Matrix> cholesky(const Matrix& a, double tolerance = 1e-13);

// The inverse of a symmetric positive definite matrix from its Cholesky
// factor.
Matrix inverseFromCholesky(const Matrix& l);

// The inverse of a small square matrix by Gauss-Jordan elimination with
// partial pivoting; nothing when it is singular (a pivot below `tolerance`
// times the largest element of its column, after scaling the columns).
std::optional<Matrix> inverse(const Matrix& a, double tolerance = 1e-12);

Matrix multiply(const Matrix& a, const Matrix& b);
Matrix transpose(const Matrix& a);
std::vector<double> multiply(const Matrix& a, const std::vector<double>& x);

// The regularised lower incomplete gamma function P(a, x).
double lowerGammaP(double a, double x);

// The value the chi-square distribution with `dof` degrees of freedom
// stays below with probability p.
double chiSquareQuantile(double p, int dof);

}  // namespace kw::thermobarometry
