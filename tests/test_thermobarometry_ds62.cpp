// The average P-T on ds62: a reaction's equilibrium temperature at its
// activities, an assemblage at equilibrium at 6 kbar and 650 C by
// construction, and the Monte Carlo of its uncertainties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "datasets_helper.h"
#include "teqsearch/root.h"
#include "thermobarometry/thermobarometry.h"
#include "thermobarometry_helpers.h"

namespace kw::thermobarometry {
namespace {

const EndMemberSource& ds62() {
  static const std::unique_ptr<EndMemberSource> s = openDataset("hp62", {shippedDatasetDirectory()});
  return *s;
}

double affinity(const Assemblage& a, const Reaction& r, double P, double T) {
  double sum = 0;
  for (std::size_t k = 0; k < a.endMembers.size(); ++k)
    if (r.coefficients[k] != 0)
      sum += r.coefficients[k] * (ds62().at(a.endMembers[k], P, T).G + kGasConstant * T * a.lnActivity[k]);
  return sum;
}

// One reaction at a fixed P: its T(EQ) at the activities (the root of its
// affinity), and the sd of T the sd of the affinity over |dA/dT|.
TEST(ThermobarometryDs62, OneReactionAtFixedPressureIsItsEquilibriumTemperature) {
  struct Case {
    Activities activities;
    double P;
  };
  const std::vector<Case> cases = {
      {{{"gr", 0.05}, {"an", 0.4}, {"ky", 1}, {"q", 1}}, 6000},
      {{{"gr", 1}, {"an", 1}, {"ky", 1}, {"q", 1}}, 12000},
      {{{"ky", 1}, {"sill", 1}}, 5000},
      {{{"alm", 0.6}, {"ru", 1}, {"ilm", 0.9}, {"sill", 1}, {"q", 1}}, 6000},
  };
  for (const auto& c : cases) {
    Request req;
    req.activities = c.activities;
    req.P = c.P;
    const Outcome o = estimate(ds62(), req);
    ASSERT_EQ(o.estimate.reactions.size(), 1u);
    const Reaction& r = o.estimate.reactions[0].reaction;
    const Root root = findRoot([&](double T) { return affinity(o.assemblage, r, c.P, T); }, 400, 2000, 1e-9);
    ASSERT_EQ(root.status, RootStatus::Found);
    EXPECT_NEAR(o.estimate.T, root.x, 1e-4) << o.estimate.reactions[0].text;
    const double RT = kGasConstant * root.x;
    double var = 0;
    for (std::size_t k = 0; k < o.assemblage.endMembers.size(); ++k) {
      for (std::size_t l = 0; l < o.assemblage.endMembers.size(); ++l)
        var += r.coefficients[k] * r.coefficients[l] *
               ds62().enthalpyCovariance(o.assemblage.endMembers[k], o.assemblage.endMembers[l]);
      var += std::pow(RT * r.coefficients[k] * o.assemblage.sdLnActivity[k], 2);
    }
    const double h = 1e-3;
    const double slope = (affinity(o.assemblage, r, c.P, root.x + h) - affinity(o.assemblage, r, c.P, root.x - h)) / (2 * h);
    EXPECT_NEAR(o.estimate.sdT, std::sqrt(var) / std::fabs(slope), 1e-6 * o.estimate.sdT);
  }
}

// The Al2SiO5 triple point as the fit of ky, sill and and, pure: the
// reference value of the dataset (ref_hp_reactions.csv).
TEST(ThermobarometryDs62, TriplePointOfThePurePolymorphs) {
  Request req;
  req.activities = {{"ky", 1}, {"sill", 1}, {"and", 1}};
  const Outcome o = estimate(ds62(), req);
  EXPECT_NEAR(o.estimate.P, 4306.71425968, 1e-3);
  EXPECT_NEAR(o.estimate.T, 809.34287541, 1e-4);
}

// Garnet, plagioclase, biotite, muscovite, kyanite, quartz, rutile and
// ilmenite: five independent reactions, made to be at equilibrium at 6 kbar
// and 650 C by the activities of five of the end-members.
struct Built {
  Assemblage assemblage;
  std::vector<Reaction> reactions;
};

const std::vector<std::string> kSolved = {"mu", "gr", "ilm", "ann", "east"};

Built builtAssemblage() {
  Built b;
  b.assemblage = makeAssemblage({{"alm", 0.3}, {"py", 0.01}, {"q", 1}, {"ky", 1}, {"ru", 1}, {"phl", 0.1}, {"an", 0.4},
                                 {"mu", 0.8}, {"gr", 0.001}, {"ilm", 0.9}, {"ann", 0.05}, {"east", 0.05}});
  b.reactions = independentReactions(ds62(), b.assemblage.endMembers);
  testing::equilibrate(ds62(), b.assemblage, b.reactions, 6000, 923.15, kSolved);
  return b;
}

TEST(ThermobarometryDs62, AssemblageAtEquilibriumIsFoundWithItsDiagnostic) {
  const Built b = builtAssemblage();
  ASSERT_EQ(b.reactions.size(), 5u);
  for (std::size_t k = 0; k < b.assemblage.endMembers.size(); ++k)
    ASSERT_TRUE(b.assemblage.lnActivity[k] <= 0) << b.assemblage.endMembers[k] << " " << std::exp(b.assemblage.lnActivity[k]);
  const Estimate e = fitAssemblage(ds62(), b.assemblage, {});
  EXPECT_NEAR(e.P, 6000, 1);
  EXPECT_NEAR(e.T, 923.15, 0.01);
  EXPECT_LT(e.sigmaFit, 1e-6);
  EXPECT_TRUE(e.covarianceUsed);

  // Each solved end-member moved in turn: leaving it out brings back 6 kbar
  // and 650 C, and the diagnostic names it (with any end-member whose
  // removal leaves the same reactions). Lowering a(gr) moves the estimate
  // towards the moved curve of gr + 2 ky + q = 3 an, to lower P.
  for (const std::string& name : kSolved) {
    const std::size_t own = static_cast<std::size_t>(
        std::find(b.assemblage.endMembers.begin(), b.assemblage.endMembers.end(), name) - b.assemblage.endMembers.begin());
    Assemblage moved = b.assemblage;
    moved.lnActivity[own] += std::log(0.6);
    const Estimate f = fitAssemblage(ds62(), moved, {});
    EXPECT_GT(f.sigmaFit, 0.1) << name;
    if (name == "gr") {
      const ReactionFit* gasp = nullptr;
      for (const auto& rf : f.reactions) {
        int members = 0;
        for (double nu : rf.reaction.coefficients) members += nu != 0;
        if (members == 4 && rf.reaction.coefficients[own] != 0) gasp = &rf;
      }
      ASSERT_TRUE(gasp);
      const double shift = kGasConstant * 923.15 * gasp->reaction.coefficients[own] * std::log(0.6);
      const double along = gasp->dV * (f.P - 6000) + (-gasp->dS + kGasConstant * gasp->lnK) * (f.T - 923.15);
      EXPECT_LT(along * shift, 0);
      EXPECT_LT(f.P, 6000 - 100);
    }
    const Diagnostic d = leaveOneOut(ds62(), moved, {}, f);
    EXPECT_NE(std::find(d.suspects.begin(), d.suspects.end(), own), d.suspects.end()) << name;
    for (std::size_t k : d.suspects) {
      EXPECT_NEAR(d.rows[k].estimate.P, 6000, 1) << name << ": without " << moved.endMembers[k];
      EXPECT_NEAR(d.rows[k].estimate.T, 923.15, 0.01) << name << ": without " << moved.endMembers[k];
    }
  }
}

TEST(ThermobarometryDs62, MonteCarloAgreesWithTheStandardDeviations) {
  const Built b = builtAssemblage();
  const Estimate e = fitAssemblage(ds62(), b.assemblage, {});
  const testing::Spread mc = testing::monteCarlo(ds62(), b.assemblage, {}, e, 10000);
  EXPECT_NEAR(mc.sdP / e.sdP, 1, 0.1) << mc.sdP << " " << e.sdP;
  EXPECT_NEAR(mc.sdT / e.sdT, 1, 0.1) << mc.sdT << " " << e.sdT;
}

}  // namespace
}  // namespace kw::thermobarometry
