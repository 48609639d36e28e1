/*
 * Fits P, T and optionally one ln activity so that the affinities of a set of reactions come as
 * near to zero as their uncertainties allow. fitAssemblage finds the independent reactions and
 * passes them to fitReactions, which picks a start, iterates damped Gauss-Newton steps, and
 * derives uncertainties and fit statistics at the end point. Problem supplies affinities,
 * derivatives and covariance at a given point, and its list of unknowns fixes the order of matrix
 * columns throughout. leaveOneOut repeats the fit with one end-member removed at a time to find
 * those that spoil the agreement.
 */
#include "thermobarometry/fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace kw::thermobarometry {

namespace {

// The range the iteration stays in.
constexpr double kMinP = 1, kMaxP = 1e5, kMinT = 250, kMaxT = 2500;

enum class Unknown { P, T, LnA };

struct Point {
  double P = 0, T = 0, lnA = 0;
};

// The reactions' affinities, their derivatives by the unknowns and their
// covariance at one point.
struct Linearised {
  // One entry for each reaction, in the order of the reactions given to Problem.
  std::vector<double> affinity, dV, dS, lnK;
  Matrix jacobian;    // reaction x unknown
  Matrix covariance;  // reaction x reaction
};

// Evaluates the reactions at a point. It keeps references to its constructor arguments, so the
// caller's objects must outlive it; the enthalpy covariance is read once because it does not
// change with P or T.
class Problem {
 public:
  Problem(const EndMemberSource& source, const Assemblage& assemblage, const std::vector<Reaction>& reactions,
          const FitOptions& options)
      : source_(source), assemblage_(assemblage), reactions_(reactions), options_(options) {
    // P comes before T and T before ln a. The columns of the Jacobian and of the final covariance
    // follow this order, and the P-T correlation relies on it.
    if (!options.P) unknowns_.push_back(Unknown::P);
    if (!options.T) unknowns_.push_back(Unknown::T);
    if (options.fittedActivity) unknowns_.push_back(Unknown::LnA);
    covarianceUsed_ = options.useCovariance && source.hasCovariance();
    const std::size_t m = assemblage.endMembers.size();
    enthalpy_.assign(m, std::vector<double>(m, 0));
    // Half the symmetric matrix is asked for and mirrored. Without covariance data it stays zero,
    // and the uncertainty comes from sd(ln a) alone.
    if (covarianceUsed_)
      for (std::size_t k = 0; k < m; ++k)
        for (std::size_t l = k; l < m; ++l)
          enthalpy_[k][l] = enthalpy_[l][k] =
              source.enthalpyCovariance(assemblage.endMembers[k], assemblage.endMembers[l]);
  }

  const std::vector<Unknown>& unknowns() const { return unknowns_; }
  bool covarianceUsed() const { return covarianceUsed_; }

  Linearised at(const Point& x) const {
    const std::size_t m = assemblage_.endMembers.size(), n = reactions_.size();
    std::vector<EndMemberState> states(m);
    std::vector<double> lnA = assemblage_.lnActivity;
    if (options_.fittedActivity) lnA[*options_.fittedActivity] = x.lnA;
    for (std::size_t k = 0; k < m; ++k) {
      // End-members with a zero coefficient in every reaction are not asked of the source, so it
      // need not give usable values for them.
      if (!involved(k)) continue;
      states[k] = source_.at(assemblage_.endMembers[k], x.P, x.T);
      // Since G = H - TS, a shift in enthalpy moves G by the same amount at any P and T.
      if (!options_.enthalpyShift.empty()) states[k].G += options_.enthalpyShift[k];
    }
    const double RT = kGasConstant * x.T;
    Linearised out;
    out.affinity.assign(n, 0);
    out.dV.assign(n, 0);
    out.dS.assign(n, 0);
    out.lnK.assign(n, 0);
    out.jacobian.assign(n, std::vector<double>(unknowns_.size(), 0));
    for (std::size_t i = 0; i < n; ++i) {
      const auto& nu = reactions_[i].coefficients;
      double dG = 0;
      for (std::size_t k = 0; k < m; ++k) {
        if (nu[k] == 0) continue;
        dG += nu[k] * states[k].G;
        out.dS[i] += nu[k] * states[k].S;
        out.dV[i] += nu[k] * states[k].V;
        out.lnK[i] += nu[k] * lnA[k];
      }
      out.affinity[i] = dG + RT * out.lnK[i];
      for (std::size_t u = 0; u < unknowns_.size(); ++u) {
        switch (unknowns_[u]) {
          case Unknown::P: out.jacobian[i][u] = out.dV[i]; break;
          // The derivative of dG + RT lnK by T, with dG/dT = -dS and the activities held constant.
          // For P, only dG changes, at the rate dV.
          case Unknown::T: out.jacobian[i][u] = -out.dS[i] + kGasConstant * out.lnK[i]; break;
          case Unknown::LnA: out.jacobian[i][u] = RT * nu[*options_.fittedActivity]; break;
        }
      }
    }
    // The activity part scales with (RT)^2, so the covariance changes with T and is rebuilt at
    // each point.
    out.covariance = affinityCovariance(RT);
    return out;
  }

 private:
  bool involved(std::size_t k) const {
    for (const auto& r : reactions_)
      if (r.coefficients[k] != 0) return true;
    return false;
  }

  // Carries the end-members' covariance c over to the reactions: v[i][j] sums nu_i[k] nu_j[l]
  // c[k][l]. For one reaction with coefficients -1 and 1 and independent variances 4 and 9, v is
  // 13. Reactions that share an end-member come out correlated.
  Matrix affinityCovariance(double RT) const {
    const std::size_t m = assemblage_.endMembers.size(), n = reactions_.size();
    // Of the end-members' G: the enthalpy covariance, plus (RT)^2 var(ln a)
    // on the diagonal.
    Matrix c = enthalpy_;
    for (std::size_t k = 0; k < m; ++k) {
      // A fitted activity is an unknown, not a measurement, so its sd must not also count as an
      // error.
      const bool fitted = options_.fittedActivity && *options_.fittedActivity == k;
      if (!fitted) c[k][k] += RT * RT * assemblage_.sdLnActivity[k] * assemblage_.sdLnActivity[k];
    }
    Matrix v(n, std::vector<double>(n, 0));
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j)
        for (std::size_t k = 0; k < m; ++k) {
          if (reactions_[i].coefficients[k] == 0) continue;
          for (std::size_t l = 0; l < m; ++l)
            v[i][j] += reactions_[i].coefficients[k] * reactions_[j].coefficients[l] * c[k][l];
        }
    return v;
  }

  const EndMemberSource& source_;
  const Assemblage& assemblage_;
  const std::vector<Reaction>& reactions_;
  const FitOptions& options_;
  bool covarianceUsed_ = false;
  Matrix enthalpy_;  // the covariance of the end-members' enthalpies
  std::vector<Unknown> unknowns_;
};

// Solves L y = b from the top row down, for a lower triangular l with a nonzero diagonal. With L =
// [[2, 0], [1, 3]] and b = (4, 8), y is (2, (8 - 2) / 3) = (2, 2). When L is the Cholesky factor
// of V, the squared norm of y is b^T V^-1 b, which is how the code weights misfits.
std::vector<double> forward(const Matrix& l, const std::vector<double>& b) {
  std::vector<double> y(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    double s = b[i];
    for (std::size_t k = 0; k < i; ++k) s -= l[i][k] * y[k];
    y[i] = s / l[i][i];
  }
  return y;
}

double squaredNorm(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x * x;
  return s;
}

std::string unknownNames(const std::vector<Unknown>& unknowns, const Assemblage& a, const FitOptions& o) {
  std::string s;
  for (std::size_t u = 0; u < unknowns.size(); ++u) {
    if (u) s += ", ";
    // LnA is in the list just when fittedActivity is set, so the dereference is valid.
    s += unknowns[u] == Unknown::P ? "P" : unknowns[u] == Unknown::T ? "T" : "ln a(" + a.endMembers[*o.fittedActivity] + ")";
  }
  return s;
}

// The weights: the Cholesky factor of the affinities' covariance, or
// InputError naming a reaction without uncertainty.
Matrix weightFactor(const Linearised& lin, const std::vector<Reaction>& reactions, const Assemblage& a) {
  // When factoring fails, a reaction whose own variance is not positive is looked for first, as
  // that gives the more precise message. Writing the test as !(x > 0) catches NaN too.
  if (auto l = cholesky(lin.covariance)) return *l;
  for (std::size_t i = 0; i < reactions.size(); ++i)
    if (!(lin.covariance[i][i] > 0))
      throw InputError("reaction " + reactionText(reactions[i], a.endMembers) +
                       " has no uncertainty (no enthalpy covariance and sd(ln a) 0 for all its end-members): "
                       "give sd(ln a) for its end-members");
  throw InputError("the reactions' uncertainties are linearly dependent: give sd(ln a) for more end-members");
}

// Moves x by a scaled step and holds each unknown inside its range. clamp returns the bound
// itself, which lets fitReactions detect a result at the edge by exact comparison.
Point apply(Point x, const std::vector<Unknown>& unknowns, const std::vector<double>& dx, double scale) {
  for (std::size_t u = 0; u < unknowns.size(); ++u) {
    switch (unknowns[u]) {
      case Unknown::P: x.P = std::clamp(x.P + scale * dx[u], kMinP, kMaxP); break;
      case Unknown::T: x.T = std::clamp(x.T + scale * dx[u], kMinT, kMaxT); break;
      case Unknown::LnA: x.lnA = std::clamp(x.lnA + scale * dx[u], -50.0, 5.0); break;
    }
  }
  return x;
}

// The Gauss-Newton step at x (with the weights of x), limited in size.
std::vector<double> step(const Linearised& lin, const Matrix* factor, const std::vector<Unknown>& unknowns,
                         const std::string& names) {
  const std::size_t n = lin.affinity.size(), m = unknowns.size();
  std::vector<double> dx(m, 0);
  const auto singular = [&] {
    return InputError("the fit is singular: the reactions do not determine " + names +
                      " (they are parallel in them); fix P or T, or add end-members");
  };
  // A null factor means no weighting. With as many reactions as unknowns all affinities can reach
  // zero together, and weights would not move that solution.
  if (!factor) {
    // As many reactions as unknowns: Newton on the affinities themselves.
    const auto inv = inverse(lin.jacobian);
    if (!inv) throw singular();
    const auto d = multiply(*inv, lin.affinity);
    for (std::size_t u = 0; u < m; ++u) dx[u] = -d[u];
  } else {
    // Multiplies the Jacobian by L^-1 column by column, and the affinities likewise below. The
    // normal equations of these scaled values are those of the weighted problem, (J^T V^-1 J) dx =
    // -J^T V^-1 r.
    Matrix wj(n, std::vector<double>(m));
    for (std::size_t u = 0; u < m; ++u) {
      std::vector<double> col(n);
      for (std::size_t i = 0; i < n; ++i) col[i] = lin.jacobian[i][u];
      col = forward(*factor, col);
      for (std::size_t i = 0; i < n; ++i) wj[i][u] = col[i];
    }
    const auto wr = forward(*factor, lin.affinity);
    const Matrix wjt = transpose(wj);
    const auto inv = inverse(multiply(wjt, wj));
    if (!inv) throw singular();
    const auto d = multiply(*inv, multiply(wjt, wr));
    for (std::size_t u = 0; u < m; ++u) dx[u] = -d[u];
  }
  // At most 5 kbar, 150 K and 2 in ln a at once.
  double shrink = 1;
  // One common factor shortens the whole step, so its direction is kept: 10000 bar with 60 K
  // becomes 5000 bar with 30 K. The 1e-300 avoids dividing by zero when a component does not move.
  for (std::size_t u = 0; u < m; ++u) {
    const double limit = unknowns[u] == Unknown::P ? 5000 : unknowns[u] == Unknown::T ? 150 : 2;
    // An inverse can exist and still give infinite or NaN steps; those are reported as singular
    // too.
    if (!std::isfinite(dx[u])) throw singular();
    shrink = std::min(shrink, limit / std::max(std::fabs(dx[u]), 1e-300));
  }
  for (double& v : dx) v *= shrink;
  return dx;
}

// Without a factor this is the plain sum of squared affinities, so values with and without weights
// are on different scales.
double objective(const Linearised& lin, const Matrix* factor) {
  return factor ? squaredNorm(forward(*factor, lin.affinity)) : squaredNorm(lin.affinity);
}

// A coarse search for the start: the grid point of least weighted misfit.
Point startPoint(const Problem& problem, const FitOptions& o, Point x) {
  // A fixed value or a start given by the caller is left alone; only the remaining coordinates are
  // searched.
  const bool findP = !o.P && !o.startP, findT = !o.T && !o.startT;
  if (!findP && !findT) return x;
  double best = INFINITY;
  Point bestX = x;
  // For a coordinate that is not searched the limit equals the first value, so its loop runs once
  // and the value goes unused.
  for (double P = 1000; P <= (findP ? 30000 : 1000); P += 2000)
    for (double T = 473.15; T <= (findT ? 1473.15 : 473.15); T += 100) {
      Point y = x;
      if (findP) y.P = P;
      if (findT) y.T = T;
      const Linearised lin = problem.at(y);
      const auto factor = cholesky(lin.covariance);
      const double f = factor ? objective(lin, &*factor) : objective(lin, nullptr);
      // Points where the dataset gives no finite energy are passed over. If no point qualifies,
      // the start passed in is returned.
      if (std::isfinite(f) && f < best) best = f, bestX = y;
    }
  return bestX;
}

}  // namespace

Estimate fitReactions(const EndMemberSource& source, const Assemblage& assemblage,
                      const std::vector<Reaction>& reactions, const FitOptions& options) {
  // Problem refers to these arguments and unknowns refers into problem, so all of them must stay
  // alive and unchanged during the fit.
  Problem problem(source, assemblage, reactions, options);
  const auto& unknowns = problem.unknowns();
  const std::string names = unknownNames(unknowns, assemblage, options);
  const std::size_t n = reactions.size(), m = unknowns.size();
  if (m == 0) throw InputError("nothing to fit: P and T are both fixed");
  if (n < m)
    throw InputError("the fit is singular: " + std::to_string(n) + " independent reaction" + (n == 1 ? "" : "s") +
                     " for " + std::to_string(m) + " unknowns (" + names + "); fix P or T, or add end-members");
  Point x;
  // A fixed value wins over a suggested start, and that over the default. Fixed coordinates keep
  // this value because apply moves unknowns only.
  x.P = options.P.value_or(options.startP.value_or(5000));
  x.T = options.T.value_or(options.startT.value_or(873.15));
  if (options.fittedActivity) x.lnA = assemblage.lnActivity[*options.fittedActivity];
  x = startPoint(problem, options, x);

  Estimate e;
  const bool weighted = n > m;
  bool converged = false;
  for (e.iterations = 1; e.iterations <= 200 && !converged; ++e.iterations) {
    const Linearised lin = problem.at(x);
    std::optional<Matrix> factor;
    if (weighted) factor = weightFactor(lin, reactions, assemblage);
    const Matrix* f = factor ? &*factor : nullptr;
    const std::vector<double> dx = step(lin, f, unknowns, names);
    // Both f0 and the trial values below use the factor from x. With fresh weights a trial could
    // look better just because its uncertainties are larger.
    const double f0 = objective(lin, f);
    double scale = 1;
    Point next = apply(x, unknowns, dx, scale);
    // Halves the step until the misfit no longer rises, 40 times at most. A NaN or infinite trial
    // counts as a failure, which backs the point out of regions where the dataset gives no value.
    for (int halve = 0; halve < 40; ++halve) {
      const double f1 = objective(problem.at(next), f);
      if (std::isfinite(f1) && f1 <= f0) break;
      scale *= 0.5;
      next = apply(x, unknowns, dx, scale);
    }
    // Coordinates that are not being fitted do not move, so their tests pass at once and the
    // others decide.
    converged = std::fabs(next.P - x.P) < 1e-7 && std::fabs(next.T - x.T) < 1e-9 &&
                std::fabs(next.lnA - x.lnA) < 1e-12;
    x = next;
  }
  if (!converged)
    throw InputError("the fit does not converge (" + names + ") within 1 bar to 100 kbar and 250 to 2500 K");

  for (Unknown u : unknowns) {
    // Only fitted coordinates are tested; a P or T that the caller fixed at a limit is accepted.
    const bool atBound = u == Unknown::P ? (x.P == kMinP || x.P == kMaxP) : u == Unknown::T && (x.T == kMinT || x.T == kMaxT);
    if (atBound) {
      char where[96];
      std::snprintf(where, sizeof where, "%.1f bar, %.2f C", x.P, x.T - 273.15);
      throw InputError(std::string("the fit runs out of the range 1 bar to 100 kbar, 250 to 2500 K (at ") + where +
                       "): the reactions meet nowhere inside it");
    }
  }
  // Evaluated again because the last lin in the loop belongs to the point before the final step.
  const Linearised lin = problem.at(x);
  for (double r : lin.affinity)
    if (!std::isfinite(r)) throw InputError("the dataset gives no finite Gibbs energy at the estimate");
  // The covariance of the unknowns: (J^T V^-1 J)^-1, or J^-1 V J^-T for as
  // many reactions as unknowns (V may then be singular).
  Matrix cov;
  // Stays zero when there are as many reactions as unknowns, so the contributions and chi-square
  // are then zero.
  std::vector<double> weighted_r(n, 0);
  if (weighted) {
    const Matrix vinv = inverseFromCholesky(weightFactor(lin, reactions, assemblage));
    const Matrix jt = transpose(lin.jacobian);
    const auto inv = inverse(multiply(multiply(jt, vinv), lin.jacobian));
    if (!inv) throw InputError("the fit is singular at the estimate (" + names + ")");
    cov = *inv;
    // This is V^-1 r. Multiplying its entries by those of r and adding up gives chi-square; with
    // correlated reactions a single contribution can be negative.
    weighted_r = multiply(vinv, lin.affinity);
  } else {
    const auto jinv = inverse(lin.jacobian);
    if (!jinv) throw InputError("the fit is singular at the estimate (" + names + ")");
    cov = multiply(multiply(*jinv, lin.covariance), transpose(*jinv));
  }
  e.P = x.P;
  e.T = x.T;
  e.lnA = x.lnA;
  e.covarianceUsed = problem.covarianceUsed();
  for (std::size_t u = 0; u < m; ++u) {
    // Rounding can leave a tiny negative variance, whose root would be NaN.
    const double sd = std::sqrt(std::max(0.0, cov[u][u]));
    (unknowns[u] == Unknown::P ? e.sdP : unknowns[u] == Unknown::T ? e.sdT : e.sdLnA) = sd;
  }
  // With both P and T free they are columns 0 and 1. A zero sd would divide by zero, so corr is
  // then left as it was.
  if (!options.P && !options.T && e.sdP > 0 && e.sdT > 0) e.corr = cov[0][1] / (e.sdP * e.sdT);
  e.dof = static_cast<int>(n - m);
  for (std::size_t i = 0; i < n; ++i) {
    ReactionFit rf;
    rf.reaction = reactions[i];
    rf.text = reactionText(reactions[i], assemblage.endMembers);
    rf.affinity = lin.affinity[i];
    rf.sd = std::sqrt(std::max(0.0, lin.covariance[i][i]));
    rf.contribution = lin.affinity[i] * weighted_r[i];
    rf.dV = lin.dV[i];
    rf.dS = lin.dS[i];
    rf.lnK = lin.lnK[i];
    e.chiSquare += rf.contribution;
    e.reactions.push_back(std::move(rf));
  }
  // Without spare reactions there is nothing to test, and these fields keep their initial values.
  // Otherwise, chi-square 4 with 2 degrees of freedom gives sigmaFit 1.41, below the limit of
  // about sqrt(5.99 / 2) = 1.73, and passes.
  if (e.dof > 0) {
    e.sigmaFit = std::sqrt(std::max(0.0, e.chiSquare) / e.dof);
    e.sigmaFitLimit = std::sqrt(chiSquareQuantile(0.95, e.dof) / e.dof);
    e.passes = e.sigmaFit <= e.sigmaFitLimit;
  }
  return e;
}

Estimate fitAssemblage(const EndMemberSource& source, const Assemblage& assemblage, const FitOptions& options) {
  const std::vector<Reaction> reactions = independentReactions(source, assemblage.endMembers);
  if (reactions.empty())
    throw InputError("the end-members " + [&] {
      std::string s;
      for (std::size_t k = 0; k < assemblage.endMembers.size(); ++k) s += (k ? ", " : "") + assemblage.endMembers[k];
      return s;
    }() + " give no reaction (their compositions are independent): add end-members");
  return fitReactions(source, assemblage, reactions, options);
}

// Gives one row for each end-member, in their order, so a suspect's index serves for both lists.
// full must be the fit of the same assemblage and options, as it supplies the starting point and
// the sigmaFit to beat.
Diagnostic leaveOneOut(const EndMemberSource& source, const Assemblage& assemblage, const FitOptions& options,
                       const Estimate& full) {
  Diagnostic d;
  double best = full.dof > 0 ? full.sigmaFit : 0;
  for (std::size_t k = 0; k < assemblage.endMembers.size(); ++k) {
    LeftOut row;
    row.endMember = assemblage.endMembers[k];
    if (options.fittedActivity && *options.fittedActivity == k) {
      row.why = "its activity is fitted";
      d.rows.push_back(std::move(row));
      continue;
    }
    Assemblage rest;
    FitOptions o = options;
    // Shifts are matched to end-members by position, so the list is rebuilt without entry k.
    o.enthalpyShift.clear();
    for (std::size_t l = 0; l < assemblage.endMembers.size(); ++l) {
      if (l == k) continue;
      // The fitted index must follow the shortened list: with end-member 1 left out, a fitted
      // index of 3 becomes 2.
      if (options.fittedActivity && *options.fittedActivity == l) o.fittedActivity = rest.endMembers.size();
      rest.endMembers.push_back(assemblage.endMembers[l]);
      rest.lnActivity.push_back(assemblage.lnActivity[l]);
      rest.sdLnActivity.push_back(assemblage.sdLnActivity[l]);
      if (!options.enthalpyShift.empty()) o.enthalpyShift.push_back(options.enthalpyShift[l]);
    }
    // Starting from the full fit also skips the grid search, since both starts are then given.
    o.startP = full.P;
    o.startT = full.T;
    try {
      const std::vector<Reaction> reactions = independentReactions(source, rest.endMembers);
      const std::size_t unknowns = (o.P ? 0 : 1) + (o.T ? 0 : 1) + (o.fittedActivity ? 1 : 0);
      // Tested here so that the row gets a short reason in place of the longer message from
      // fitReactions.
      if (reactions.size() < unknowns) {
        row.why = "leaves " + std::to_string(reactions.size()) + " reaction" + (reactions.size() == 1 ? "" : "s") +
                  " for " + std::to_string(unknowns) + " unknown" + (unknowns == 1 ? "" : "s");
        d.rows.push_back(std::move(row));
        continue;
      }
      row.estimate = fitReactions(source, rest, reactions, o);
      row.determined = true;
      // A fit without spare reactions has no meaningful sigmaFit and must not lower best.
      if (row.estimate.dof > 0) best = std::min(best, row.estimate.sigmaFit);
    } catch (const InputError& e) {
      // A removal that cannot be fitted is recorded with its reason, and the remaining end-members
      // are still tried.
      row.why = e.what();
    }
    d.rows.push_back(std::move(row));
  }
  // Removals that leave the same reactions give the same fit to rounding.
  if (full.dof > 0 && best < full.sigmaFit * (1 - 1e-6))
    for (std::size_t k = 0; k < d.rows.size(); ++k) {
      const LeftOut& row = d.rows[k];
      // Near ties are all listed. If the full fit has 2.0 and the rows 1.2, 1.2000001 and 1.8, the
      // cut is about 1.2000012 and the first two are suspects.
      if (row.determined && row.estimate.dof > 0 && row.estimate.sigmaFit <= best * (1 + 1e-6) + 1e-9)
        d.suspects.push_back(k);
    }
  return d;
}

}  // namespace kw::thermobarometry
