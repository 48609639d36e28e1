// Reactions among an assemblage's end-members and the average P-T fit, on a
// small dataset of constant entropies and volumes whose answers are known
// in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "chem/linalg.h"
#include "thermobarometry/activities.h"
#include "thermobarometry/fit.h"
#include "thermobarometry/statistics.h"
#include "thermobarometry_helpers.h"

namespace kw::thermobarometry {
namespace {

// Constants of one end-member. V is per bar, so that (P - 1) V adds directly to H: for ky at 8000
// bar it is 7999 * 4.414, about 35308.
struct Row {
  const char* formula;
  double H, S, V;
};

// G = H - T S + (P - 1) V with S and V constant.
class LinearSource : public EndMemberSource {
 public:
  // Without covariances the map stays empty, which is how hasCovariance tells the two kinds of
  // source apart.
  explicit LinearSource(bool withCovariance = true) {
    rows_ = {{"ky", {"Al2SiO5", -2592970, 83.5, 4.414}},     {"sill", {"Al2SiO5", -2585790, 95.4, 4.986}},
             {"and", {"Al2SiO5", -2588670, 92.7, 5.153}},    {"gr", {"Ca3Al2Si3O12", -6643010, 255, 12.535}},
             {"an", {"CaAl2Si2O8", -4232690, 200.5, 10.079}}, {"q", {"SiO2", -910720, 41.43, 2.269}},
             {"wo", {"CaSiO3", -1634060, 82.5, 3.993}},        {"H2O", {"H2O", -241810, 188.8, 2.5}}};
    if (withCovariance) {
      // Entries with the same name twice are variances, the squares of the enthalpy sd. Mixed
      // pairs must be stored with the lesser name first, because the lookup sorts its names that
      // way; a pair stored as gr, an would never be found.
      cov_[{"ky", "ky"}] = 500.0 * 500.0;
      cov_[{"sill", "sill"}] = 520.0 * 520.0;
      cov_[{"and", "and"}] = 510.0 * 510.0;
      cov_[{"ky", "sill"}] = 200000;
      cov_[{"gr", "gr"}] = 1200.0 * 1200.0;
      cov_[{"an", "an"}] = 900.0 * 900.0;
      cov_[{"an", "gr"}] = 400000;
      cov_[{"q", "q"}] = 400.0 * 400.0;
      cov_[{"wo", "wo"}] = 700.0 * 700.0;
      cov_[{"gr", "wo"}] = -150000;
    }
  }
  std::string name() const override { return "linear"; }
  // An unknown name gives an empty result here, whereas at() and row() throw on one.
  std::optional<chem::Composition> composition(const std::string& e) const override {
    const auto it = rows_.find(e);
    if (it == rows_.end()) return std::nullopt;
    return chem::parseFormula(it->second.formula);
  }
  // The enthalpy returned includes (P - 1) V, as V does not depend on T, so G = H - T S holds
  // among the returned values at each pressure.
  EndMemberState at(const std::string& e, double P, double T) const override {
    const Row& r = rows_.at(e);
    return {r.H - T * r.S + (P - 1) * r.V, r.H + (P - 1) * r.V, r.S, r.V};
  }
  bool hasCovariance() const override { return !cov_.empty(); }
  // Symmetric in its arguments. A pair with no entry counts as uncorrelated, and an end-member
  // with no entry, such as H2O, as having no enthalpy uncertainty.
  double enthalpyCovariance(const std::string& a, const std::string& b) const override {
    const auto it = cov_.find(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
    return it == cov_.end() ? 0.0 : it->second;
  }
  const Row& row(const std::string& e) const { return rows_.at(e); }

 private:
  std::map<std::string, Row> rows_;
  std::map<std::pair<std::string, std::string>, double> cov_;
};

// An activity of exactly 1 stands for a pure phase: its logarithm is 0 and it gets no uncertainty.
// The order of the input is kept, so tests can address end-members by position.
Assemblage assemblage(const std::vector<std::pair<std::string, double>>& a, double sd = 0.1) {
  Assemblage out;
  for (const auto& [name, value] : a) {
    out.endMembers.push_back(name);
    out.lnActivity.push_back(std::log(value));
    out.sdLnActivity.push_back(value == 1 ? 0.0 : sd);
  }
  return out;
}

TEST(Thermobarometry, IndependentReactionsSpanTheNullSpace) {
  const LinearSource s;
  struct Case {
    std::vector<std::string> endMembers;
    std::vector<std::string> texts;
  };
  // The compositions span three independent components (CaO, Al2O3, SiO2) once Ca, Al and Si are
  // all present, so six end-members leave 6 - 3 = 3 reactions. The texts also fix the order of the
  // reactions and which side each end-member is on.
  const std::vector<Case> cases = {
      {{"gr", "an", "ky", "q"}, {"gr + 2 ky + q = 3 an"}},
      {{"ky", "sill", "and"}, {"ky = sill", "ky = and"}},
      {{"an", "gr", "ky", "sill", "q"}, {"ky = sill", "3 an = gr + 2 ky + q"}},
      {{"gr", "an", "ky", "q", "wo", "sill"}, {"ky = sill", "an = ky + wo", "gr + q = an + 2 wo"}},
      {{"gr", "q"}, {}},
  };
  for (const auto& c : cases) {
    const auto r = independentReactions(s, c.endMembers);
    ASSERT_EQ(r.size(), c.texts.size()) << c.endMembers.front();
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(reactionText(r[i], c.endMembers), c.texts[i]);
  }
  // Every relation of the basis is one: the columns times it vanish.
  const chem::IntColumns columns = {{1, 0, 2}, {0, 1, 1}, {1, 1, 3}, {2, 1, 5}};
  const auto basis = chem::relations(columns);
  // The third entry of each column is twice the first plus the second, so the rank is 2 and four
  // columns leave 4 - 2 = 2 relations.
  ASSERT_EQ(basis.size(), 2u);
  for (const auto& b : basis)
    for (std::size_t e = 0; e < 3; ++e) {
      // Integer arithmetic makes the check exact, with no tolerance.
      std::int64_t sum = 0;
      for (std::size_t k = 0; k < columns.size(); ++k) sum += b[k] * columns[k][e];
      EXPECT_EQ(sum, 0);
    }
}

// One reaction at a fixed P: T where ΔH + (P - 1) ΔV - T ΔS + RT ln Q = 0,
// and its sd the affinity's sd over |d(affinity)/dT|.
TEST(Thermobarometry, OneReactionAtFixedPressureIsItsEquilibriumTemperature) {
  const LinearSource s;
  const Assemblage a = assemblage({{"gr", 0.2}, {"an", 0.6}, {"ky", 1}, {"q", 1}});
  FitOptions o;
  // Fixing P leaves T as the only unknown, so the single reaction determines it with no degrees of
  // freedom left.
  o.P = 8000;
  const Estimate e = fitAssemblage(s, a, o);
  const double dH = 3 * s.row("an").H - s.row("gr").H - 2 * s.row("ky").H - s.row("q").H;
  const double dS = 3 * s.row("an").S - s.row("gr").S - 2 * s.row("ky").S - s.row("q").S;
  const double dV = 3 * s.row("an").V - s.row("gr").V - 2 * s.row("ky").V - s.row("q").V;
  const double lnK = 3 * std::log(0.6) - std::log(0.2);
  // ky and q have activity 1 and drop out of ln K. Here dH = 41600, dS = 138.07, dV = 6.605 and ln
  // K is about 0.077, which gives T near 687 K.
  const double T = (dH + 7999 * dV) / (dS - kGasConstant * lnK);
  EXPECT_NEAR(e.T, T, 1e-4);
  EXPECT_EQ(e.P, 8000);
  const double RT = kGasConstant * T;
  // Each variance is weighted by its squared coefficient. The an-gr covariance enters with 2 * 3 *
  // (-1), hence the minus sign. The last term is the activities' share, 0.1 squared for an and gr
  // only. The resulting sd of T is about 24 K.
  const double var = 9 * 900.0 * 900.0 + 1200.0 * 1200.0 - 2 * 3 * 400000 + 4 * 500.0 * 500.0 + 400.0 * 400.0 +
                     RT * RT * (9 * 0.01 + 0.01);
  EXPECT_NEAR(e.sdT, std::sqrt(var) / std::fabs(-dS + kGasConstant * lnK), 1e-9 * e.sdT);
  EXPECT_EQ(e.dof, 0);
  EXPECT_EQ(e.sigmaFit, 0);
}

// An assemblage at equilibrium at 6 kbar and 650 C by construction: the fit
// returns that point with sigma-fit 0; one activity moved shifts the
// estimate towards its reaction's moved curve, and leaving that end-member
// out finds it; the sd agree with a Monte Carlo of the uncertainties.
TEST(Thermobarometry, AssemblageAtEquilibriumByConstruction) {
  const LinearSource s;
  Assemblage a = assemblage({{"ky", 0.9}, {"gr", 0.3}, {"an", 0.3}, {"q", 1}, {"sill", 1}, {"and", 1}, {"wo", 1}});
  const auto reactions = independentReactions(s, a.endMembers);
  ASSERT_EQ(reactions.size(), 4u);
  const double P = 6000, T = 923.15;
  testing::equilibrate(s, a, reactions, P, T, {"q", "sill", "and", "wo"});
  // Equilibrium must be reached with activities no greater than 1, or the assemblage would not be
  // a possible one.
  for (double lnA : a.lnActivity) ASSERT_LE(lnA, 0);
  const Estimate e = fitAssemblage(s, a, {});
  EXPECT_NEAR(e.P, P, 1e-3);
  EXPECT_NEAR(e.T, T, 1e-5);
  // Four reactions less the two unknowns P and T.
  EXPECT_EQ(e.dof, 2);
  EXPECT_LT(e.sigmaFit, 1e-6);
  EXPECT_TRUE(e.passes);

  const testing::Spread mc = testing::monteCarlo(s, a, {}, e, 10000);
  // The sampling error of an sd from 10000 draws is below 1 percent, so the 10 percent mostly
  // allows for the fit not being linear.
  EXPECT_NEAR(mc.sdP / e.sdP, 1, 0.1) << mc.sdP << " " << e.sdP;
  EXPECT_NEAR(mc.sdT / e.sdT, 1, 0.1) << mc.sdT << " " << e.sdT;

  // "and" is in one reaction of the set only (ky = and).
  const std::size_t k = 5;
  // The loop has no bound of its own: it ends because "and" takes part in one of the reactions.
  std::size_t j = 0;
  while (reactions[j].coefficients[k] == 0) ++j;
  Assemblage moved = a;
  moved.lnActivity[k] += std::log(0.7);
  const Estimate f = fitAssemblage(s, moved, {});
  // The change this activity makes to the affinity of reaction j at the original point, about 2740
  // J per unit of coefficient. The next value is the change made by the shift of P and T; opposite
  // signs mean that the estimate moved to offset it.
  const double before = kGasConstant * T * reactions[j].coefficients[k] * std::log(0.7);
  const double along = f.reactions[j].dV * (f.P - P) + (-f.reactions[j].dS + kGasConstant * f.reactions[j].lnK) * (f.T - T);
  EXPECT_LT(along * before, 0) << "the estimate moves away from the moved curve";
  EXPECT_GT(f.sigmaFit, 0.5);
  const Diagnostic d = leaveOneOut(s, moved, {}, f);
  // Without "and" the other three reactions still cross at the original point, since none of their
  // activities was touched. That is why its row recovers P and T.
  EXPECT_EQ(d.suspects, std::vector<std::size_t>{k});
  EXPECT_NEAR(d.rows[k].estimate.P, P, 1e-3);
  EXPECT_NEAR(d.rows[k].estimate.T, T, 1e-5);
}

TEST(Thermobarometry, ActivitiesAsGiven) {
  const Activities a = parseActivities("alm=0.45,gr=0.05,ky=1", "--activity");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[1].first, "gr");
  // gr + 2 ky + q = 3 an, names in another case.
  const double lnQ = lnQuotient({{"GR", -1}, {"KY", -2}, {"Q", -1}, {"AN", 3}}, {{"an", 0.4}, {"gr", 0.05}}, true);
  // KY and Q have no activity given and add nothing, as if they were 1. The result is about 0.247.
  EXPECT_DOUBLE_EQ(lnQ, 3 * std::log(0.4) - std::log(0.05));
  EXPECT_EQ(defaultSdLnActivity(1), 0);
  EXPECT_DOUBLE_EQ(defaultSdLnActivity(std::exp(-2)), 0.25);
  // The given sd replaces the default for gr alone.
  const Assemblage m = makeAssemblage(a, parseSdLnActivity("gr=0.3", "--sd-ln-a"));
  EXPECT_EQ(m.sdLnActivity[1], 0.3);
  EXPECT_DOUBLE_EQ(m.sdLnActivity[0], defaultSdLnActivity(0.45));
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"alm=1.5", "--activity: the activity of alm (1.5) is outside (0, 1]"},
      {"alm=-0.1", "--activity: the activity of alm (-0.1) is outside (0, 1]"},
      {"alm=0", "--activity: the activity of alm (0) is outside (0, 1]"},
      {"alm=x", "--activity: the value of alm \"x\" is not a number"},
      {"alm", "--activity: \"alm\" is not NAME=VALUE"},
      {"alm=0.5,alm=0.4", "--activity: alm is given twice"},
  };
  for (const auto& [text, message] : bad) {
    try {
      parseActivities(text, "--activity");
      ADD_FAILURE() << text;
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // An activity for a name outside the reaction is refused, as is an sd for a name outside the
  // assemblage.
  EXPECT_THROW(lnQuotient({{"ky", -1}, {"sill", 1}}, {{"and", 0.5}}), InputError);
  EXPECT_THROW(makeAssemblage(a, parseSdLnActivity("py=0.1", "--sd-ln-a")), InputError);
}

TEST(Thermobarometry, ChiSquareQuantilesAtNinetyFivePercent) {
  // Tabulated values of the chi-square distribution.
  const std::vector<std::pair<int, double>> table = {{1, 3.841459}, {2, 5.991465}, {3, 7.814728}, {10, 18.307038}};
  // For two degrees of freedom the quantile has a closed form, -2 ln(0.05) = 5.991465.
  for (const auto& [dof, q] : table) EXPECT_NEAR(chiSquareQuantile(0.95, dof), q, 1e-5) << dof;
}

TEST(Thermobarometry, BadInputIsRefusedNamingIt) {
  const LinearSource s;
  const LinearSource bare(false);
  struct Case {
    const EndMemberSource* source;
    Assemblage a;
    FitOptions o;
    std::string message;
  };
  FitOptions none, water;
  // Position 7 is H2O in the last case. No other end-member there contains hydrogen, so H2O is in
  // no reaction and its activity cannot be determined.
  water.fittedActivity = 7;
  const std::vector<Case> cases = {
      {&s, assemblage({{"gr", 0.2}, {"kya", 1}}), none, "end-member \"kya\" is not in dataset linear"},
      {&s, assemblage({{"gr", 0.2}, {"q", 1}}), none, "give no reaction"},
      {&s, assemblage({{"gr", 0.2}, {"an", 0.6}, {"ky", 1}, {"q", 1}}), none,
       "the fit is singular: 1 independent reaction for 2 unknowns (P, T)"},
      {&bare, assemblage({{"ky", 1}, {"sill", 1}, {"and", 1}, {"q", 1}, {"gr", 0.2}, {"an", 0.5}}), none,
       "reaction ky = sill has no uncertainty"},
      {&s, assemblage({{"ky", 1}, {"sill", 1}, {"and", 1}, {"q", 1}, {"gr", 0.2}, {"an", 0.5}, {"wo", 0.1}, {"H2O", 1}}),
       water, "the fit is singular: the reactions do not determine P, T, ln a(H2O)"},
  };
  for (const auto& c : cases) {
    try {
      fitAssemblage(*c.source, c.a, c.o);
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // The message must also fit on one line.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kw::thermobarometry
