// Diagrams on the shipped database: the Al2SiO5 polymorphs and MgO-SiO2-H2O
// against the equilibrium temperatures of their single reactions, and the
// messages for inputs that give no diagram.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "database/catalog.h"
#include "diagram/model.h"
#include "diagram/schreinemakers.h"
#include "evaluator/evaluate.h"
#include "teqsearch/search.h"

namespace kw::diagram {
namespace {

// Builds diagrams from the shipped database and checks them by separate routes: bisection on ln K
// gives a reaction's equilibrium temperature, and intersecting straight segments gives the place
// where two traced curves cross. Both are compared with the curve points and invariant points that
// build returns, and the stability flags are checked against the side of the triple point they lie
// on. The catalog is loaded once and shared by the tests. The last test gives build unusable
// inputs, among them an altered copy of the database, and expects a DiagramError for them.
const db::Catalog& shipped() {
  static const db::Catalog c = db::Catalog::load(KWOLAN_SOURCE_DIR "/data/magic.dat");
  return c;
}

// T(EQ) of the loaded reaction at P: ln K = 0 by bisection to 1e-4 K.
std::optional<double> equilibriumT(const Reaction& r, double P, double lo, double hi) {
  EvalMemory m(r);
  double flo = evaluateAt(r, P, lo, m).lnK, fhi = evaluateAt(r, P, hi, m).lnK;
  // Negating the comparison also refuses a NaN at either end, where a plain >= 0 would let it
  // through. An end lying exactly on the zero gives a product of 0 and is refused too.
  if (!(flo * fhi < 0)) return std::nullopt;
  // Each pass halves the bracket: 300 to 900 degrees needs 23 passes, since 600/2^23 is about
  // 0.00007.
  while (hi - lo > 1e-4) {
    const double mid = (lo + hi) / 2, f = evaluateAt(r, P, mid, m).lnK;
    // The end whose sign matches the midpoint moves, so the zero stays between lo and hi. Only the
    // sign of flo is used, which is why fhi needs no update.
    if ((f < 0) == (flo < 0)) {
      lo = mid, flo = f;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) / 2;
}

// The traced points of a curve, without the invariant points put in.
std::vector<CurvePoint> traced(const Curve& c) {
  std::vector<CurvePoint> out;
  // Inserted invariant points would make the curves meet there by construction; leaving them out
  // makes a crossing independent evidence.
  for (const CurvePoint& p : c.points)
    if (!p.invariant) out.push_back(p);
  return out;
}

// Where two traced curves cross (straight segments between their points).
std::optional<PT> crossing(const Diagram& d, std::size_t ra, std::size_t rb) {
  for (const Curve& ca : d.curves)
    for (const Curve& cb : d.curves) {
      // One reaction may own several curves, so all pairs of the two reactions' curves are tried
      // and the first crossing found is returned.
      if (ca.reaction != ra || cb.reaction != rb) continue;
      const std::vector<CurvePoint> a = traced(ca), b = traced(cb);
      // Writing i + 1 < size rather than i < size - 1 keeps an empty list from wrapping the
      // unsigned subtraction.
      for (std::size_t i = 0; i + 1 < a.size(); ++i)
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
          const auto &p1 = a[i], &p2 = a[i + 1], &q1 = b[j], &q2 = b[j + 1];
          // The factor cancels in t and u, so it changes the size of den but not the crossing.
          const double s = 1.0 / 10000;  // bars to the scale of degrees
          const double rx = p2.T - p1.T, ry = (p2.P - p1.P) * s, qx = q2.T - q1.T, qy = (q2.P - q1.P) * s;
          const double den = rx * qy - ry * qx;
          // Parallel or zero-length segments give no single crossing and would divide by zero
          // below.
          if (den == 0) continue;
          // Solves p1 + t r = q1 + u q for the fractions along both segments. With (T, P) running
          // from (0, 0) to (2, 20000) and from (0, 20000) to (2, 0), den is -8 and t = u = 0.5, so
          // they cross at T = 1, P = 10000.
          const double t = ((q1.T - p1.T) * qy - (q1.P - p1.P) * s * qx) / den;
          const double u = ((q1.T - p1.T) * ry - (q1.P - p1.P) * s * rx) / den;
          // Both ends count as part of a segment, so a crossing exactly at a traced point is still
          // found.
          if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return PT{p1.P + t * (p2.P - p1.P), p1.T + t * rx};
        }
    }
  return std::nullopt;
}

TEST(DiagramAl2SiO5, ThreeCurvesMeetAtTheStableTriplePoint) {
  const Diagram d = build(shipped(), {"KYANITE", "ANDALUSITE", "SILLIMANITE"}, {1, 10000, 200, 1000});
  // The order matters: the checks below use 0, 1 and 2 as reaction numbers, with 1 being kyanite =
  // sillimanite.
  ASSERT_EQ(d.reactionTexts,
            (std::vector<std::string>{"KYANITE = ANDALUSITE", "KYANITE = SILLIMANITE", "ANDALUSITE = SILLIMANITE"}));
  ASSERT_EQ(d.invariants.size(), 1u);
  const InvariantPoint& ip = d.invariants[0];
  EXPECT_TRUE(ip.stable);
  EXPECT_NEAR(ip.T, 501, 2);
  EXPECT_NEAR(ip.P, 3800, 100);
  // each pair of traced curves crosses at the same point
  for (auto [a, b] : {std::pair<std::size_t, std::size_t>{0, 1}, {0, 2}, {1, 2}}) {
    const auto x = crossing(d, a, b);
    ASSERT_TRUE(x) << a << " " << b;
    EXPECT_NEAR(x->T, ip.T, 0.1) << a << " " << b;
    EXPECT_NEAR(x->P, ip.P, 1.0) << a << " " << b;
  }
  // kyanite = sillimanite above the point, the andalusite reactions below
  for (const Curve& c : d.curves)
    for (const CurvePoint& p : c.points) {
      // Stability switches at the triple point, so points within 5 bars of it, the inserted one
      // included, are not judged.
      if (std::fabs(p.P - ip.P) <= 5) continue;
      // The two conditions must agree for a stable point. At 5000 bars reaction 1 gives true ==
      // true, stable, and reaction 0 gives false == true, metastable; at 2000 bars both results
      // reverse.
      EXPECT_EQ(p.stable, (c.reaction == 1) == (p.P > ip.P)) << c.reaction << " " << p.P;
    }
  // the T(EQ) of each reaction at the point's pressure is the point's T
  for (std::size_t r = 0; r < 3; ++r) {
    const Reaction loaded = loadedReaction(shipped(), d, r);
    const auto teq = equilibriumT(loaded, ip.P, 300, 900);
    ASSERT_TRUE(teq) << r;
    EXPECT_NEAR(*teq, ip.T, 0.1) << d.reactionTexts[r];
    EvalMemory m(loaded);
    const SearchResult s = searchPlain(loaded, ip.P, 300, 900, 0.0, m);
    ASSERT_EQ(s.outcome, SearchOutcome::Found);
    EXPECT_NEAR(s.T, ip.T, 0.5) << d.reactionTexts[r];  // the search stops at 0.5 degrees
  }
  // The temporary energies object lives until the end of the full expression, so the reference
  // stays valid throughout the check.
  EXPECT_TRUE(schreinemakersViolations(d, *std::make_unique<ModelEnergies>(shipped(), d.system, std::nullopt)).empty());
}

// The texts in stable are compared whole with reactionTexts, so coefficients, phase order and
// spacing must match.
struct WaterSystem {
  std::vector<std::string> phases;
  Window window;
  std::vector<std::string> stable;  // reactions that must be stable somewhere
};

TEST(DiagramMgOSiO2H2O, StableCurvesAreTheEquilibriumTemperaturesOfTheirReactions) {
  const std::vector<WaterSystem> systems = {
      {{"BRUCITE", "PERICLASE", "FORSTERITE", "TALC", "ENSTATITE", "QUARTZ", "H2O"},
       {1, 10000, 200, 1000},
       {"BRUCITE = PERICLASE + H2O", "TALC = 3 ENSTATITE + QUARTZ + H2O", "FORSTERITE + TALC = 5 ENSTATITE + H2O"}},
      {{"BRUCITE", "PERICLASE", "FORSTERITE", "TALC", "ANTHOPHYLLITE", "QUARTZ", "H2O"},
       {1, 10000, 200, 1000},
       {"BRUCITE = PERICLASE + H2O"}},
      {{"BRUCITE", "PERICLASE", "FORSTERITE", "TALC", "CHRYSOTILE", "ENSTATITE", "QUARTZ", "H2O"},
       {1, 10000, 100, 900},
       {"BRUCITE = PERICLASE + H2O"}},
  };
  for (const WaterSystem& w : systems) {
    const Diagram d = build(shipped(), w.phases, w.window);
    ModelEnergies e(shipped(), d.system, std::nullopt);
    // Comparing with an empty list, rather than testing empty(), prints the violations on failure.
    // The fifth phase differs between the three systems and so identifies the failing one; each
    // list needs at least five names.
    EXPECT_EQ(schreinemakersViolations(d, e), std::vector<std::string>{}) << w.phases[4];
    std::vector<std::string> stable;
    for (const Curve& c : d.curves) {
      const Reaction loaded = loadedReaction(shipped(), d, c.reaction);
      bool any = false;
      // Samples points 0, 3, 6 and so on to limit the bisections. A reaction whose stable points
      // all fall between samples is not recorded as stable.
      for (std::size_t i = 0; i < c.points.size(); i += 3) {
        const CurvePoint& p = c.points[i];
        if (!p.stable || p.invariant) continue;
        any = true;
        // The narrow bracket is itself a check: without a change of sign of ln K within 3 degrees
        // of the traced point there is no result, and the assertion fails.
        const auto teq = equilibriumT(loaded, p.P, p.T - 3, p.T + 3);
        ASSERT_TRUE(teq) << d.reactionTexts[c.reaction] << " at " << p.P;
        EXPECT_NEAR(*teq, p.T, 0.1) << d.reactionTexts[c.reaction] << " at " << p.P;
      }
      if (any) stable.push_back(d.reactionTexts[c.reaction]);
    }
    for (const std::string& s : w.stable)
      EXPECT_NE(std::find(stable.begin(), stable.end(), s), stable.end()) << s << " with " << w.phases[4];
  }
}

TEST(DiagramMgOSiO2H2O, BruciteCurveThroughTheProgramsEquilibriumTemperatures) {
  // T(EQ) of brucite = periclase + H2O as the worked example gives it
  const Diagram d = build(shipped(), {"BRUCITE", "PERICLASE", "H2O"}, {1, 10000, 200, 1000});
  ASSERT_EQ(d.curves.size(), 1u);
  const Reaction loaded = loadedReaction(shipped(), d, 0);
  for (double P : {1000.0, 5000.0}) {
    EvalMemory m(loaded);
    const SearchResult s = searchPlain(loaded, P, 200, 1000, 0.0, m);
    ASSERT_EQ(s.outcome, SearchOutcome::Found);
    // Bisection around the search's answer refines it, since the search may stop up to half a
    // degree away.
    const auto teq = equilibriumT(loaded, P, s.T - 2, s.T + 2);
    ASSERT_TRUE(teq);
    EXPECT_NEAR(*teq, s.T, 0.5);
    // the curve passes through (P, teq): some segment brackets it
    bool found = false;
    for (std::size_t i = 0; i + 1 < d.curves[0].points.size(); ++i) {
      const CurvePoint &a = d.curves[0].points[i], &b = d.curves[0].points[i + 1];
      // A positive product means both ends lie on the same side of P. If a traced point lies
      // exactly at P, both segments sharing it can be checked.
      if ((a.P - P) * (b.P - P) > 0) continue;
      const double T = a.T + (P - a.P) / (b.P - a.P) * (b.T - a.T);
      EXPECT_NEAR(T, *teq, 0.1);
      found = true;
    }
    // Without this, a curve that never reaches P would pass with nothing compared.
    EXPECT_TRUE(found) << P;
  }
}

// The replacement has the same length, so the columns after it do not shift. Should the text not
// be found, replace throws std::out_of_range instead of leaving the database unaltered.
db::Catalog withBrokenKyanite() {
  std::ifstream in(KWOLAN_SOURCE_DIR "/data/magic.dat", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string good = "KYANITE             Al2SiO5", bad = "KYANITE             Al2SiO)";
  text.replace(text.find(good), good.size(), bad);
  std::istringstream s(text);
  return db::Catalog::read(s, "broken.dat");
}

TEST(DiagramInputs, EachUnusableInputHasItsMessage) {
  struct Case {
    std::vector<std::string> phases;
    std::optional<double> xco2;
    std::string message;
  };
  // One name more than the limit of twelve.
  std::vector<std::string> thirteen;
  for (const char* n : {"KYANITE", "ANDALUSITE", "SILLIMANITE", "QUARTZ", "CORUNDUM", "PERICLASE", "BRUCITE",
                        "FORSTERITE", "TALC", "ENSTATITE", "CHRYSOTILE", "ANTHOPHYLLITE", "H2O"})
    thirteen.push_back(n);
  const std::vector<Case> cases = {
      {{"KYANITE", "PERICLASE"}, {}, "no reaction among KYANITE, PERICLASE"},
      {thirteen, {}, "at most 12 phases (13 given)"},
      {{"KYANIT", "SILLIMANITE"}, {}, "unknown phase KYANIT (closest: KYANITE"},
      {{"KYANITE", "kyanite"}, {}, "phase kyanite is named twice"},
      {{"KYANITE", "SILLIMANITE"}, 1.5, "the CO2 fraction must lie between 0 and 1"},
      {{"SIO2", "QUARTZ"}, {}, ""},  // an aqueous species: only in magic-ions.dat
  };
  for (const Case& c : cases) {
    if (c.message.empty()) continue;
    try {
      build(shipped(), c.phases, {1, 10000, 200, 1000}, c.xco2);
      ADD_FAILURE() << c.message;
    } catch (const DiagramError& e) {
      // Messages are matched as substrings, so a case may give just the start of a longer text.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.message << ": " << e.what();
    }
  }
  try {
    build(withBrokenKyanite(), {"KYANITE", "SILLIMANITE"}, {1, 10000, 200, 1000});
    ADD_FAILURE() << "a formula that does not parse";
  } catch (const DiagramError& e) {
    EXPECT_NE(std::string(e.what()).find("the formula of KYANITE cannot be read"), std::string::npos) << e.what();
  }
  // Pressure limits in reverse order, minimum 10000 and maximum 1.
  EXPECT_THROW(build(shipped(), {"KYANITE", "SILLIMANITE"}, {10000, 1, 200, 1000}), DiagramError);
}

}  // namespace
}  // namespace kw::diagram
