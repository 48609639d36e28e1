/*
 * Finds the cheapest mix of phases for a given element budget with GLPK's simplex, and measures
 * how far a given assemblage lies above it. The constraint matrix is loaded once per system;
 * minimize replaces only the row bounds and the objective, so calls share one problem object and
 * its basis. excess first shifts the energies with fittedPotentials and then calls minimize.
 */
#include "diagram/stability.h"

#include <glpk.h>

#include <algorithm>
#include <cmath>

namespace kw::diagram {

struct GibbsMinimizer::Impl {
  // Only a reference is kept, so the system must outlive the minimizer and keep its phases and
  // elements.
  const ChemicalSystem& system;
  glp_prob* lp = nullptr;
  glp_smcp parm{};

  explicit Impl(const ChemicalSystem& s) : system(s) {
    glp_term_out(GLP_OFF);  // the library reports through its caller only
    lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    const int rows = static_cast<int>(s.elements.size()), cols = static_cast<int>(s.phases.size());
    if (rows > 0) glp_add_rows(lp, rows);
    if (cols > 0) glp_add_cols(lp, cols);
    // GLPK counts from 1, so each array starts with an unused entry, and the number of
    // coefficients passed below is one less than the size.
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0.0};
    for (int c = 1; c <= cols; ++c) {
      glp_set_col_bnds(lp, c, GLP_LO, 0.0, 0.0);
      for (int r = 1; r <= rows; ++r) {
        const double a = s.counts[c - 1][r - 1];
        if (a == 0) continue;
        ia.push_back(r), ja.push_back(c), ar.push_back(a);
      }
    }
    glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    // Without the presolver the simplex starts from the current basis, which is useful when
    // successive problems differ little.
    parm.presolve = GLP_OFF;
  }
  ~Impl() { glp_delete_prob(lp); }
};

GibbsMinimizer::GibbsMinimizer(const ChemicalSystem& system) : impl_(std::make_unique<Impl>(system)) {}
GibbsMinimizer::~GibbsMinimizer() = default;

GibbsMinimizer::Result GibbsMinimizer::minimize(const std::vector<double>& bulkAmounts, const std::vector<double>& G) {
  const ChemicalSystem& s = impl_->system;
  glp_prob* lp = impl_->lp;
  const std::size_t rows = s.elements.size(), cols = s.phases.size();
  for (std::size_t r = 0; r < rows; ++r) {
    double b = 0;
    for (std::size_t c = 0; c < cols; ++c) b += bulkAmounts[c] * s.counts[c][r];
    // Fixed rows make element amounts balance exactly. Two moles of a phase with 3 O and one mole
    // of a phase with 2 O fix the oxygen row at 8.
    glp_set_row_bnds(lp, static_cast<int>(r + 1), GLP_FX, b, b);
  }
  for (std::size_t c = 0; c < cols; ++c) glp_set_obj_coef(lp, static_cast<int>(c + 1), G[c]);
  Result out;
  if (glp_simplex(lp, &impl_->parm) != 0) {
    // a basis left bad by an earlier problem: start from the standard one
    glp_std_basis(lp);
    if (glp_simplex(lp, &impl_->parm) != 0) return out;
  }
  // An infeasible or unbounded program leaves `solved` false and `amounts` empty.
  if (glp_get_status(lp) != GLP_OPT) return out;
  out.solved = true;
  out.G = glp_get_obj_val(lp);
  for (std::size_t c = 0; c < cols; ++c) out.amounts.push_back(glp_get_col_prim(lp, static_cast<int>(c + 1)));
  return out;
}

namespace {

// Chemical potentials of the elements that best fit G of the phases with a
// non-zero amount (least squares by normal equations, with a small ridge for
// elements the assemblage does not fix).
std::vector<double> fittedPotentials(const ChemicalSystem& s, const std::vector<double>& amounts,
                                     const std::vector<double>& G) {
  const std::size_t m = s.elements.size();
  std::vector<std::vector<double>> A(m, std::vector<double>(m + 1, 0.0));
  double scale = 0;
  for (std::size_t k = 0; k < s.phases.size(); ++k) {
    if (amounts[k] == 0) continue;
    for (std::size_t a = 0; a < m; ++a) {
      for (std::size_t b = 0; b < m; ++b) A[a][b] += s.counts[k][a] * s.counts[k][b];
      A[a][m] += s.counts[k][a] * G[k];
    }
  }
  for (std::size_t a = 0; a < m; ++a) scale = std::max(scale, A[a][a]);
  // The ridge keeps pivots away from zero for elements absent from the assemblage; their
  // right-hand side is zero too, so their potential comes out as 0. Its size follows the largest
  // diagonal: 25 gives 2.5e-8.
  for (std::size_t a = 0; a < m; ++a) A[a][a] += 1e-9 * std::max(scale, 1.0);
  for (std::size_t c = 0; c < m; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < m; ++r)
      if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
    std::swap(A[p], A[c]);
    if (A[c][c] == 0) continue;
    // Rows above the pivot are cleared as well as those below, so each potential is read straight
    // off the diagonal without back substitution.
    for (std::size_t r = 0; r < m; ++r) {
      if (r == c) continue;
      const double f = A[r][c] / A[c][c];
      for (std::size_t k = c; k <= m; ++k) A[r][k] -= f * A[c][k];
    }
  }
  std::vector<double> mu(m, 0.0);
  for (std::size_t a = 0; a < m; ++a) mu[a] = A[a][a] == 0 ? 0.0 : A[a][m] / A[a][a];
  return mu;
}

}  // namespace

// The shift takes the same total, element amounts times potentials, from every assemblage of this
// bulk. The difference returned is therefore unchanged, while large formation energies no longer
// swamp it.
double GibbsMinimizer::excess(const std::vector<double>& amounts, const std::vector<double>& G) {
  const ChemicalSystem& s = impl_->system;
  const std::vector<double> mu = fittedPotentials(s, amounts, G);
  std::vector<double> shifted(G.size());
  for (std::size_t k = 0; k < G.size(); ++k) {
    double fit = 0;
    for (std::size_t a = 0; a < mu.size(); ++a) fit += s.counts[k][a] * mu[a];
    shifted[k] = G[k] - fit;
  }
  double own = 0;
  for (std::size_t k = 0; k < G.size(); ++k) own += amounts[k] * shifted[k];
  const Result r = minimize(amounts, shifted);
  // An unsolved program also yields 0, which a caller cannot tell from an assemblage at the
  // minimum.
  if (!r.solved) return 0.0;
  // The assemblage is itself a candidate of the program, so a negative difference can only be
  // numerical error.
  return std::max(0.0, own - r.G);
}

}  // namespace kw::diagram
