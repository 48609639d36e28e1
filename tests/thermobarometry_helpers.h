#pragma once
// Assemblages at equilibrium by construction, and Monte Carlo draws of a
// dataset's and the activities' uncertainties, for the tests of the fit.
#include <algorithm>
#include <cmath>
#include <random>

#include "thermobarometry/fit.h"

namespace kw::thermobarometry::testing {

// Sets the activities of the end-members named in `solved` (as many as
// there are reactions) so that every reaction is at equilibrium at P bars
// and T kelvin.
inline void equilibrate(const EndMemberSource& s, Assemblage& a, const std::vector<Reaction>& reactions, double P,
                        double T, const std::vector<std::string>& solved) {
  const double RT = kGasConstant * T;
  std::vector<std::size_t> free;
  for (const auto& name : solved)
    for (std::size_t k = 0; k < a.endMembers.size(); ++k)
      if (a.endMembers[k] == name) free.push_back(k);
  Matrix m(reactions.size(), std::vector<double>(free.size()));
  std::vector<double> rhs(reactions.size(), 0);
  for (std::size_t i = 0; i < reactions.size(); ++i) {
    for (std::size_t k = 0; k < a.endMembers.size(); ++k) {
      const double nu = reactions[i].coefficients[k];
      if (nu == 0) continue;
      rhs[i] -= nu * s.at(a.endMembers[k], P, T).G / RT;
      if (std::find(free.begin(), free.end(), k) == free.end()) rhs[i] -= nu * a.lnActivity[k];
    }
    for (std::size_t f = 0; f < free.size(); ++f) m[i][f] = reactions[i].coefficients[free[f]];
  }
  const std::vector<double> lnA = multiply(*inverse(m), rhs);
  for (std::size_t f = 0; f < free.size(); ++f) a.lnActivity[free[f]] = lnA[f];
}

// The lower factor of a positive semidefinite matrix (a zero column where
// a pivot vanishes).
inline Matrix semidefiniteFactor(const Matrix& c) {
  const std::size_t n = c.size();
  Matrix l(n, std::vector<double>(n, 0));
  for (std::size_t j = 0; j < n; ++j) {
    double d = c[j][j];
    for (std::size_t k = 0; k < j; ++k) d -= l[j][k] * l[j][k];
    if (d <= 1e-9 * std::max(1.0, c[j][j])) continue;
    l[j][j] = std::sqrt(d);
    for (std::size_t i = j + 1; i < n; ++i) {
      double v = c[i][j];
      for (std::size_t k = 0; k < j; ++k) v -= l[i][k] * l[j][k];
      l[i][j] = v / l[j][j];
    }
  }
  return l;
}

struct Spread {
  double sdP = 0, sdT = 0;
};

// The standard deviations of P and T over `draws` fits, each with the
// enthalpies and the ln a drawn from their distributions.
inline Spread monteCarlo(const EndMemberSource& s, const Assemblage& a, const FitOptions& options,
                         const Estimate& nominal, int draws) {
  const std::size_t m = a.endMembers.size();
  Matrix c(m, std::vector<double>(m, 0));
  if (s.hasCovariance())
    for (std::size_t k = 0; k < m; ++k)
      for (std::size_t l = 0; l < m; ++l) c[k][l] = s.enthalpyCovariance(a.endMembers[k], a.endMembers[l]);
  const Matrix factor = semidefiniteFactor(c);
  std::mt19937_64 random(20270103);
  std::normal_distribution<double> normal;
  const auto reactions = independentReactions(s, a.endMembers);
  double sumP = 0, sumT = 0, sumPP = 0, sumTT = 0;
  for (int d = 0; d < draws; ++d) {
    std::vector<double> z(m);
    for (double& v : z) v = normal(random);
    FitOptions o = options;
    o.startP = nominal.P;
    o.startT = nominal.T;
    o.enthalpyShift = multiply(factor, z);
    Assemblage drawn = a;
    for (std::size_t k = 0; k < m; ++k) drawn.lnActivity[k] += a.sdLnActivity[k] * normal(random);
    const Estimate e = fitReactions(s, drawn, reactions, o);
    sumP += e.P - nominal.P;
    sumT += e.T - nominal.T;
    sumPP += (e.P - nominal.P) * (e.P - nominal.P);
    sumTT += (e.T - nominal.T) * (e.T - nominal.T);
  }
  const double n = draws;
  return {std::sqrt((sumPP - sumP * sumP / n) / (n - 1)), std::sqrt((sumTT - sumT * sumT / n) / (n - 1))};
}

}  // namespace kw::thermobarometry::testing
