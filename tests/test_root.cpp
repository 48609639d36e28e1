// The bracketing root finder and the equilibrium temperatures found with it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "database/build.h"
#include "evaluator/evaluate.h"
#include "teqsearch/root.h"

namespace kw {
namespace {

// A function with a known root and the two ends of its search. The end a may lie above b, and the
// root may sit exactly on an end.
struct RootCase {
  const char* name;
  std::function<double(double)> f;
  double a, b, root;
};

TEST(FindRoot, MeetsTheToleranceOnSmoothSteepAndFlatFunctions) {
  // The steep case rounds to -1 or 1 beyond about 0.002 from its root, so nearly all of its
  // bracket gives the finder a sign but no slope.
  const RootCase cases[] = {
      {"line", [](double x) { return 2 * x - 1; }, 0, 10, 0.5},
      {"cubic", [](double x) { return x * x * x - 2 * x - 5; }, 2, 3, 2.0945514815423265},
      {"reversed_ends", [](double x) { return std::cos(x) - x; }, 1, 0, 0.7390851332151607},
      {"steep", [](double x) { return std::tanh(1e4 * (x - 700.123456)); }, 100, 1200, 700.123456},
      {"flat_near_root", [](double x) { return std::pow(x - 3, 5); }, 0, 10, 3},
      {"root_on_an_end", [](double x) { return x - 4; }, 4, 9, 4},
  };
  for (const auto& c : cases) {
    for (double tol : {1e-3, 1e-6, 1e-9}) {
      const Root r = findRoot(c.f, c.a, c.b, tol);
      ASSERT_EQ(r.status, RootStatus::Found) << c.name;
      // The bound is on x, not on the function value: for (x - 3)^5 a point 0.001 off the root
      // already gives 1e-15, so a stop on a small value would miss the tighter tolerances.
      EXPECT_LE(std::fabs(r.x - c.root), tol) << c.name << " tol " << tol;
      // Plain halving of the widest bracket, 1100, down to 1e-9 takes about 40 steps, so 120
      // allows three times that.
      EXPECT_LT(r.evaluations, 120) << c.name;
    }
  }
}

TEST(FindRoot, SaysWhyThereIsNone) {
  const Root same = findRoot([](double x) { return x * x + 1; }, -1, 1, 1e-6);
  EXPECT_EQ(same.status, RootStatus::NotBracketed);
  EXPECT_EQ(same.fa, 2);
  // The NaN is at the upper end itself, and the result must name that point, x = 1.
  const Root nan = findRoot([](double x) { return x > 0.3 ? std::nan("") : x - 1; }, 0, 1, 1e-6);
  EXPECT_EQ(nan.status, RootStatus::NotFinite);
  EXPECT_EQ(nan.at, 1);
  // Both ends are finite and differ in sign, so the search starts. Narrowing to 1e-6 must then
  // land in the infinite strip from 0.6 to 0.61, because the values on either side of it keep
  // their signs.
  const Root pole = findRoot([](double x) { return x < 0.6 ? -1.0 : (x < 0.61 ? HUGE_VAL : 1.0); }, 0, 1, 1e-6);
  EXPECT_EQ(pole.status, RootStatus::NotFinite);
}

db::Catalog shipped() { return db::Catalog::load(std::string(KWOLAN_SOURCE_DIR) + "/data/magic.dat"); }

// Reactants have negative coefficients. Water is passed apart from the named species, and a
// coefficient of 0 means the reaction has none. Each name must exist in the catalog, since the
// lookup is dereferenced at once.
Reaction reactionOf(const db::Catalog& cat, std::vector<std::pair<const char*, double>> species, double water = 0,
                    SearchKind kind = SearchKind::Plain) {
  ReactionRequest q;
  for (const auto& [name, coef] : species) q.species.push_back({cat.byName(name)->index, coef});
  q.water = water != 0;
  q.waterCoef = water;
  q.teq = true;
  q.kind = kind;
  return buildReaction(cat, q);
}

// The difference of target and ln K changes sign within 1e-6 K of T(EQ).
TEST(EquilibriumTemperature, LiesWithinAMillionthOfAKelvinOfTheSignChange) {
  const db::Catalog cat = shipped();
  struct Case {
    const char* name;
    Reaction r;
    EquilibriumQuery q;
    double P;
  } cases[] = {
      {"kyanite_sillimanite", reactionOf(cat, {{"KYANITE", -1}, {"SILLIMANITE", 1}}), {SearchKind::Plain, 0, 1, 0, 200, 1200}, 6000},
      {"brucite_liquid_water", reactionOf(cat, {{"BRUCITE", -1}, {"PERICLASE", 1}}, 1), {SearchKind::Plain, 0, 1, 0, 100, 1200}, 2000},
      {"brucite_above_10_kbar", reactionOf(cat, {{"BRUCITE", -1}, {"PERICLASE", 1}}, 1), {SearchKind::Plain, 0, 1, 0, 100, 1500}, 15000},
      {"brucite_steam_half", reactionOf(cat, {{"BRUCITE", -1}, {"PERICLASE", 1}, {"STEAM", 1}}, 0, SearchKind::Gas), {SearchKind::Gas, 0, 0.5, 0, 300, 900}, 2000},
  };
  for (auto& c : cases) {
    EvalMemory mem(c.r);
    evaluateReference(c.r, mem);
    const SearchResult s = equilibriumTemperature(c.r, c.P, c.q, mem);
    ASSERT_EQ(s.outcome, SearchOutcome::Found) << c.name;
    // Setting both limits to T shrinks the search to one point, so Z1 and Y1 are the two compared
    // quantities at T. Only these values are used, not the outcome.
    const auto diff = [&](double T) {
      EquilibriumQuery at = c.q;
      at.TLO = at.THI = T;
      const SearchResult one = equilibriumTemperature(c.r, c.P, at, mem);
      return one.Z1 - one.Y1;
    };
    EXPECT_LT(diff(s.T - 1e-6) * diff(s.T + 1e-6), 0) << c.name << " T = " << s.T;
    // the dialog's bisection stops within half a degree
    const SearchResult old = c.q.kind == SearchKind::Plain
                                 ? searchPlain(c.r, c.P, c.q.TLO, c.q.THI, c.q.lnK, mem)
                                 : searchGas(c.r, c.P, c.q.pfrac, 0, c.q.TLO, c.q.THI, c.q.lnK, mem);
    EXPECT_NEAR(old.T, s.T, 1.0) << c.name;
  }
}

TEST(EquilibriumTemperature, OutsideTheBracketSaysNotBracketedWithTheEnds) {
  const db::Catalog cat = shipped();
  const Reaction r = reactionOf(cat, {{"KYANITE", -1}, {"SILLIMANITE", 1}});
  EvalMemory mem(r);
  evaluateReference(r, mem);
  const SearchResult s = equilibriumTemperature(r, 6000, {SearchKind::Plain, 0, 1, 0, 200, 300}, mem);
  EXPECT_EQ(s.outcome, SearchOutcome::NotBracketed);
  // The target ln K is 0, so values of one sign at 200 and 300 mean no crossing between them. The
  // same reaction and pressure do have a root in the wider range of the test above.
  EXPECT_GT(s.Y1 * s.Y2, 0);
}

}  // namespace
}  // namespace kw
