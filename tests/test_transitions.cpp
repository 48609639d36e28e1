// Minerals with phase transitions: boundaries, path codes, the properties
// along each path, and the separator lines of the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "test_minerals_fixtures.h"

namespace kw {
namespace {

using namespace testing_minerals;

// Checks minerals with phase transitions stage by stage: where a boundary lies at a pressure,
// which path code a point gets, what properties follow along that path, and where the tables print
// a separator line. Minerals are built by hand or taken from the shipped database and added to a
// MineralRun, whose notes and report pile up over its calls. Expected values are worked out again
// from the mineral's data, or come from thermodynamics: G has no jump at a boundary, and H - TS -
// G stays constant. The mineral builders and jump helpers are shared by the tests after them.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Five transitions at 400, 500, ..., 800 K, each moving 0.1 K per bar (a
// slope of 10 bars/K), each phase with its own heat capacity.
Mineral fiveStep() {
  Mineral m{1590, "FIVE STEP", -500000.0, -530000.0, 40.0, 50.0, scaledCp(22.0, 1.0, -3.0, 0, 0), {}};
  // The vector counts from 0 while the checked functions count transitions from 1, so transition L
  // is tr[L - 1]. The order is by rising temperature. At 1001 bars the five boundaries lie at 500,
  // 600, ..., 900 K.
  for (int L = 1; L <= 5; ++L)
    m.tr.push_back({scaledCp(22.0 + 2.0 * L, 1.0 + L, -3.0, 0.5 * L, 0.2 * L), 300.0 + 100.0 * L, 100.0 * L,
                    0.5 * L, 10.0});
  return m;
}

// ---- CLAP -------------------------------------------------------------------

TEST(Clap, SlopeFromTheData) {
  MineralRun rs;
  Mineral m = fiveStep();
  // Given as bars per kelvin, the slope divides the pressure above 1 bar: 846 + 999 / 40 = 870.975
  // K. At 1 bar the shift is zero and the temperature must come back unchanged.
  m.tr = {{{}, 846.0, 0.0, 0.0, 40.0}};
  addMineral(rs, m);
  EXPECT_NEAR(transitionTemperature(rs.r.trndat, 1000.0, 1, 1), 870.975, 1e-10);
  EXPECT_EQ(transitionTemperature(rs.r.trndat, 1.0, 1, 1), 846.0);
}

TEST(Clap, ClapeyronSlopeIsRoundedToSinglePrecision) {
  MineralRun rs;
  Mineral m = fiveStep();
  // With SLOPE zero and both changes present, the slope has to come from Clapeyron's equation,
  // dT/dP = T dV / dH. dV is 1 here and drops out of the expected values.
  m.tr = {{{}, 848.0, 290.0, 1.0, 0.0}, {{}, 900.0, 290.0, 1.0, 0.0}};
  addMineral(rs, m);
  const double r = static_cast<double>(static_cast<float>(848.0 * F / 290.0));
  for (double P : {1.0, 1001.0, 25000.0}) EXPECT_EQ(transitionTemperature(rs.r.trndat, P, 1, 1), 848.0 + (P - 1.0) * r) << P;
  // Mathematically the same form as r, but divided in another order for transition 2. The
  // comparison is exact, so both the order of the divisions and the rounding to single precision
  // matter.
  EXPECT_EQ(transitionTemperature(rs.r.trndat, 1001.0, 1, 2), 900.0 + 1000.0 * static_cast<double>(static_cast<float>(1.0 / ((290.0 / 900.0) / F))));
}

TEST(Clap, BoundaryWithoutEnthalpyOrVolumeChangeStaysPut) {
  // A Clapeyron slope needs both changes: without dV it is zero, and without dH it would divide by
  // zero. The given slopes are zero or negative, so none replaces it.
  struct Case {
    double HTR, VTR, SLOPE;
  };
  // Transition 2 (and 1) with these data; DOTZ asks CLAP for any of them.
  const Case cases[] = {{100.0, 0.0, -5.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, -1.0}, {0.0, 0.0, 0.0}, {0.0, -0.5, -2.0}};
  for (const Case& c : cases) {
    // Both positions are tried because the first transition and the later ones work out their
    // slope in different forms; the other transition keeps the data of fiveStep.
    for (int L : {1, 2}) {
      MineralRun rs;
      Mineral m = fiveStep();
      m.tr.resize(2);
      m.tr[static_cast<std::size_t>(L - 1)].HTR = c.HTR;
      m.tr[static_cast<std::size_t>(L - 1)].VTR = c.VTR;
      m.tr[static_cast<std::size_t>(L - 1)].SLOPE = c.SLOPE;
      addMineral(rs, m);
      // Equality is exact at 5000 bars too, where the slope of 10 bars/K in fiveStep would have
      // moved the boundary by 499.9 K.
      for (double P : {1.0, 5000.0})
        EXPECT_EQ(transitionTemperature(rs.r.trndat, P, 1, L), 300.0 + 100.0 * L) << "L=" << L << " HTR=" << c.HTR << " VTR=" << c.VTR;
    }
  }
}

// ---- PATH -------------------------------------------------------------------

TEST(PathCode, EveryCodeFromItsPoint) {
  struct Case {
    double P, TK;
    int code;
  };
  // Let n be the number of 1-bar transition temperatures below TK, and k how many of those
  // boundaries the pressure has moved above TK. One transition passed gives 3 for k = 0 and 2 for
  // k = 1; from n = 2 on the code is 3n - 2 + k. At 2001 bars and 750 K, n is 4 and the last two
  // boundaries lie at 800 and 900 K, which gives 12. Points exactly on a boundary fix the ties:
  // 400 K at 1 bar is still 1, while 500 K is 5.
  const Case cases[] = {
      {1, 350, 1},    {1, 400, 1},    {1001, 450, 2}, {501, 450, 2},  {1001, 500, 2}, {201, 450, 3},
      {1, 550, 4},    {1001, 550, 5}, {1, 500, 5},    {2001, 520, 6}, {1, 650, 7},    {1001, 650, 8},
      {2001, 650, 9}, {1, 750, 10},   {1001, 750, 11}, {2001, 750, 12}, {1, 850, 13}, {1001, 850, 14},
      {2001, 850, 15}, {1, 600, 8},   {1, 700, 11},   {1, 800, 14},   {1001, 950, 13},
  };
  MineralRun rs;
  addMineral(rs, fiveStep());
  std::set<int> seen;
  for (const Case& c : cases) {
    const PathResult r = pathAt(rs, c.P, c.TK);
    EXPECT_EQ(r.IPATH, c.code) << "P=" << c.P << " TK=" << c.TK;
    for (int L = 1; L <= 5; ++L) EXPECT_NEAR(r.tt(L), 300.0 + 100 * L + (c.P - 1) / 10.0, 1e-9);
    seen.insert(r.IPATH);
  }
  // Shows that the table of cases reaches 15 different codes, so that removing a case cannot
  // silently drop a code.
  EXPECT_EQ(seen.size(), 15u);
  EXPECT_TRUE(rs.text.notes.empty());  // no crossed slopes, never three boundaries
  EXPECT_EQ(rs.text.report.str(), "");
  // Finding the path adds no volume: the last point lies above all five boundaries, whose VTR add
  // up to 7.5, yet V is still the 50 of the record.
  EXPECT_EQ(rs.out(1).V, 50.0);
}

TEST(PathCode, AtOneBarNoBoundaryIsCrossedBack) {
  MineralRun rs;
  addMineral(rs, fiveStep());
  // At 1 bar the moved and unmoved temperatures coincide, so inside a phase field the codes are
  // those with nothing crossed back: 1, 3, 4, 7, 10 and 13.
  const std::pair<double, int> cases[] = {{320, 1}, {450, 3}, {550, 4}, {650, 7}, {750, 10}, {850, 13}, {1500, 13}};
  for (auto [TK, code] : cases) EXPECT_EQ(pathAt(rs, 1.0, TK).IPATH, code) << TK;

  // Iron of the shipped database: three transitions, none moves.
  const ShippedDatabase db = shippedDatabase();
  const auto iron = std::find_if(db.transitionMinerals.begin(), db.transitionMinerals.end(),
                                 [](const Mineral& m) { return m.id == 1525; });
  ASSERT_NE(iron, db.transitionMinerals.end());
  MineralRun fe;
  addMineral(fe, *iron);
  // As no boundary moves, 5000 bars must give the same codes as 1 bar: 1, 3, 4 and 7 for none to
  // three transitions passed.
  for (double P : {1.0, 5000.0}) {
    EXPECT_EQ(pathAt(fe, P, 1000.0).IPATH, 1);
    EXPECT_EQ(pathAt(fe, P, 1100.0).IPATH, 3);
    EXPECT_EQ(pathAt(fe, P, 1500.0).IPATH, 4);
    EXPECT_EQ(pathAt(fe, P, 1800.0).IPATH, 7);
  }
}

TEST(PathCode, VolumeTermsVanishAtOneBar) {
  for (double TK : {450.0, 550.0, 650.0, 750.0, 850.0}) {
    MineralRun a, b;
    addMineral(a, fiveStep());
    Mineral m = fiveStep();
    // The slopes stay as given, so both minerals take the same path and differ in their volumes
    // alone. Those terms carry the factor P - 1, which is exactly zero here, hence the exact
    // comparisons.
    m.V = 10.0;
    for (Transition& t : m.tr) t.VTR = 3.0;
    addMineral(b, m);
    const SpeciesProps ma = minerlAt(a, 1.0, TK), mb = minerlAt(b, 1.0, TK);
    EXPECT_EQ(ma.G, mb.G) << TK;
    EXPECT_EQ(ma.H, mb.H) << TK;
    EXPECT_EQ(ma.S, mb.S) << TK;
  }
}

TEST(PathCode, ThreeBoundariesKeepTheTwoBoundaryCode) {
  const std::string line = "  " + std::string(20, 'X') +
                           " PRESSURE INTEGRAL HAS CROSSED 3 TRANSITION BOUNDARIES -- COMPUTATION BELOW INCORRECT" +
                           std::string(15, 'X') + "\r\n";
  // At 3001 bars the boundaries lie 300 K higher, at 700 to 1100 K. At 650 K three have been
  // passed at 1 bar and all three are crossed back, but the code is 6, that of two passed and two
  // crossed back. 750 and 850 K likewise get the last code of the group below.
  const std::pair<double, int> cases[] = {{650, 6}, {750, 9}, {850, 12}};
  for (auto [TK, code] : cases) {
    MineralRun rs;
    addMineral(rs, fiveStep());
    EXPECT_EQ(pathAt(rs, 3001.0, TK).IPATH, code);
    ASSERT_EQ(rs.text.notes.size(), 1u);
    EXPECT_EQ(rs.text.notes[0].kind, NoteKind::ThreeBoundaries);
    // the line the report layer writes for it
    EXPECT_EQ(rs.text.report.str(), line);
    // The numbers are declared incorrect by the line above, so they are held to being finite and
    // not to a value.
    const SpeciesProps m = minerlAt(rs, 3001.0, TK);
    EXPECT_TRUE(std::isfinite(m.G) && std::isfinite(m.H) && std::isfinite(m.V));
  }
}

TEST(PathCode, CrossedSlopesLineOncePerCall) {
  MineralRun rs;
  Mineral m = fiveStep();
  m.tr.resize(2);
  m.tr[0].SLOPE = 1.0;  // 400 K + 1 K per bar
  m.tr[1] = {{}, 600.0, 50.0, 0.0, 0.0};  // stays at 600 K
  addMineral(rs, m);
  // At 50 bars boundary 1 is at 449 K, well under boundary 2 at 600 K, and nothing is noted. By
  // 201 bars it has climbed 200 K to 600 K and meets boundary 2, which is enough for the note.
  pathAt(rs, 50.0, 700.0);
  EXPECT_TRUE(rs.text.notes.empty());
  EXPECT_EQ(rs.text.report.str(), "");
  const std::string line = "     " + std::string(50, 'X') + " CLAPYRON SLOPES HAVE CROSSED " + std::string(40, 'X');
  pathAt(rs, 201.0, 700.0);  // 700 K against 600 K: crossed
  ASSERT_EQ(rs.text.notes.size(), 1u);
  EXPECT_EQ(rs.text.notes[0].kind, NoteKind::SlopesCrossed);
  // the line the report layer writes for it
  EXPECT_EQ(rs.text.report.str(), "\r\n" + line + "\r\n");
  // Computing the properties finds the path again, once, and so adds one note to the one already
  // there. Code that calls both functions for a point gets the note twice.
  minerlAt(rs, 301.0, 700.0);
  EXPECT_EQ(rs.text.count(NoteKind::SlopesCrossed), 2u);
  EXPECT_EQ(rs.text.notes.size(), 2u);
  EXPECT_EQ(count(rs.text.report.str(), "CLAPYRON SLOPES HAVE CROSSED"), 2u);
}

TEST(PathCode, NearATransitionTemperature) {
  MineralRun rs;
  Mineral m = fiveStep();
  addMineral(rs, m);
  // The window is 25 K to either side, with its ends left out: 376 K is 24 K from 400 K and
  // counts, 375 K does not. 790 K is within 10 K of 800 K, although that boundary has moved to
  // 1299.9 K at this pressure.
  const std::pair<double, int> cases[] = {{376.0, 1}, {375.0, 0}, {424.9, 1}, {425.0, 0}, {450.0, 0}, {790.0, 1}};
  for (auto [TK, near] : cases) {
    // Cleared before each point, so that the flag read below comes from that point and not from an
    // earlier one.
    rs.near = false;
    pathAt(rs, 5000.0, TK);  // the 1-bar temperatures decide
    EXPECT_EQ(rs.near ? 1 : 0, near) << TK;
  }
}

// ---- PHTRAN -----------------------------------------------------------------

// One transition at 600 K (500 cal, 0.8 cc) that moves 0.05 K per bar.
Mineral oneStep(int id = 1591) {
  Mineral m{id, "ONE STEP", -300000.0, -320000.0, 30.0, 40.0, scaledCp(25.0, 4.0, -5.0, 0, 0), {}};
  m.tr.push_back({scaledCp(31.0, 2.0, -1.0, 0, 0), 600.0, 500.0, 0.8, 20.0});
  return m;
}

TEST(Phtran, CodeThreeIntegratesAcrossTheTransition) {
  MineralRun rs;
  const Mineral d = oneStep();
  addMineral(rs, d);
  // The boundary has moved from 600 to 650 K at this pressure; 700 K is above both, so the path
  // meets the transition once, at 1 bar.
  const double P = 1001.0, TK = 700.0;
  ASSERT_EQ(pathAt(rs, P, TK).IPATH, 3);
  const SpeciesProps m = minerlAt(rs, P, TK);
  const Cp a = d.cp, b = d.tr[0].above;
  // The path heats at 1 bar to TK and then compresses at TK. The heat capacity changes at 600 K,
  // the 1-bar temperature, not at the moved 650 K, and the integrals are split there.
  const double SI = heatCapacityIntegral(a.a, a.b, a.c, a.d, a.e, TR, 600.0) + heatCapacityIntegral(b.a, b.b, b.c, b.d, b.e, 600.0, TK);
  const double SJ = heatCapacityOverTIntegral(a.a, a.b, a.c, a.d, a.e, TR, 600.0) + heatCapacityOverTIntegral(b.a, b.b, b.c, b.d, b.e, 600.0, TK);
  const double VP = 40.0 * (P - 1) * F, VTP = F * 0.8 * (P - 1);
  EXPECT_NEAR(m.H, d.H0 + SI + VP + VTP + 500.0, 1e-8);
  EXPECT_NEAR(m.S, d.S0 + SJ + 500.0 / 600.0, 1e-12);
  // The transition adds dH - TK dS to G, which is zero at 600 K itself. At 700 K that is 500 - 700
  // * 500 / 600 = -83.3 cal, written here as -(500 / 600) * 100.
  EXPECT_NEAR(m.G, d.G0 - (TK - TR) * d.S0 - TK * SJ + SI + VP + VTP - (500.0 / 600.0) * (TK - 600.0), 1e-8);
  EXPECT_DOUBLE_EQ(m.V, 40.8);
  EXPECT_DOUBLE_EQ(m.CP, heatCapacity(b.a, b.b, b.c, b.d, b.e, 0, TK));
}

TEST(Phtran, CodeTwoDiffersFromCodeThreeOnlyInTheCrossedBoundary) {
  MineralRun rs;
  addMineral(rs, oneStep());
  const double P = 1001.0, TK = 620.0;
  PathResult path = pathAt(rs, P, TK);
  ASSERT_EQ(path.IPATH, 2);
  ASSERT_NEAR(path.tt(1), 650.0, 1e-9);
  transitionMineralProperties(rs.r, P, TK, 1, 1, 1, path, rs.out(1));
  const SpeciesProps c2 = rs.out(1);
  // The same point is computed again with the code forced to 3, as if the upper phase lasted up to
  // P. The difference isolates what crossing back into the lower phase contributes.
  path.IPATH = 3;
  transitionMineralProperties(rs.r, P, TK, 1, 1, 1, path, rs.out(1));
  const SpeciesProps c3 = rs.out(1);
  // The pressure at which the boundary reaches TK: 1 + 1000 * 20 / 50 = 401 bars. Above it the
  // lower phase is stable again, so code 2 counts the 0.8 cc up to 401 bars and code 3 up to 1001.
  const double PB = 1.0 + (P - 1.0) * (TK - 600.0) / (path.tt(1) - 600.0);
  // The transition's share of G at TK, here -16.7 cal. H therefore differs by 500 + 16.7 = 516.7
  // cal, which is TK times the entropy of transition, and this term cancels in G.
  const double GX = (1.0 - TK / 600.0) * 500.0;
  const double dVTP = F * 0.8 * (P - PB);
  EXPECT_NEAR(c3.G - c2.G, dVTP, 1e-8);
  EXPECT_NEAR(c3.H - c2.H, dVTP + 500.0 - GX, 1e-8);
  EXPECT_NEAR(c3.S - c2.S, 500.0 / 600.0, 1e-12);
  EXPECT_EQ(c2.V, 40.0);
  EXPECT_DOUBLE_EQ(c3.V, 40.8);
  // Though code 2 ends in the lower phase, both codes report the same heat capacity; V, by
  // contrast, does go back to that of the lower phase.
  EXPECT_EQ(c2.CP, c3.CP);
}

TEST(Phtran, PseudoTransitionIsContinuousInTemperature) {
  const ShippedDatabase db = shippedDatabase();
  int checked = 0;
  for (const Mineral& d : db.transitionMinerals) {
    for (std::size_t l = 0; l < d.tr.size(); ++l) {
      const Transition& t = d.tr[l];
      // A transition with its own enthalpy or volume change may make H, S or V jump, which this
      // test forbids. 1557 is left out because it has a built-in boundary besides the one in its
      // record.
      if (t.HTR != 0 || t.VTR != 0 || d.id == 1557) continue;
      ++checked;
      MineralRun rs;
      addMineral(rs, d);
      for (double P : {1.0, 3000.0}) {
        const double eps = 1e-7 * t.TTR;
        const SpeciesProps lo = minerlAt(rs, P, t.TTR - eps), at = minerlAt(rs, P, t.TTR),
                       hi = minerlAt(rs, P, t.TTR + eps);
        const double tol = 1e-9 * std::abs(d.G0) + 1e-6;
        SCOPED_TRACE(testing::Message() << d.name << " at " << t.TTR << " K, P=" << P);
        // Over the step of 2 eps the change should be the mean slope times 2 eps, hence the sum of
        // both slopes times eps. What remains beyond the tolerance would be a jump.
        EXPECT_NEAR(hi.H - lo.H, (hi.CP + lo.CP) * eps, tol);
        EXPECT_NEAR(hi.S - lo.S, (hi.CP / t.TTR + lo.CP / t.TTR) * eps, 1e-9);
        EXPECT_NEAR(hi.G - lo.G, -(hi.S + lo.S) * eps, tol);
        EXPECT_NEAR(at.G, lo.G - lo.S * eps, tol);
      }
    }
  }
  // Keeps the test from passing on an empty selection if the database or the filter above changes.
  EXPECT_GE(checked, 12);
}

// G on both sides of a boundary at temperature B (pressure P fixed): the jump
// once the slope -S on each side is taken off.
double jumpInT(MineralRun& rs, double P, double B) {
  // The two points are 2 eps apart and G falls by the mean entropy times that distance; adding it
  // back leaves the jump. The step must stay smaller than the gap to the next boundary, or two
  // jumps are mixed.
  const double eps = 1e-6;
  const SpeciesProps lo = minerlAt(rs, P, B - eps), hi = minerlAt(rs, P, B + eps);
  return hi.G - lo.G + (hi.S + lo.S) * eps;
}

// The same along the isotherm TK across the boundary pressure B, with the
// slope V f on each side.
double jumpInP(MineralRun& rs, double TK, double B) {
  // The step grows with the pressure so that it is not lost in rounding at high B. F converts
  // volume times pressure into the energy unit of G. B has to lie above 1 bar, or the lower point
  // falls below the reference pressure.
  const double d = 1e-7 * B;
  const SpeciesProps lo = minerlAt(rs, B - d, TK), hi = minerlAt(rs, B + d, TK);
  return hi.G - lo.G - (hi.V + lo.V) * F * d;
}

TEST(Phtran, GibbsEnergyContinuousAcrossEveryBoundaryOfFiveTransitions) {
  MineralRun rs;
  addMineral(rs, fiveStep());
  // H, S and G start from H0, S0 and G0 at TR, which gives H - TR S - G = H0 - TR S0 - G0. With G
  // changing as H - TS does, the difference stays at this value at other temperatures and
  // pressures.
  const double ref = -530000.0 + 500000.0 - TR * 40.0;
  for (double P : {1.0, 1001.0, 1501.0}) {
    // Both the 1-bar and the moved temperatures are tested, since the path changes at each. The
    // set drops repeats: at 1001 bars boundary 1 has moved to 500 K, the 1-bar temperature of
    // boundary 2.
    std::set<double> bounds;
    for (int L = 1; L <= 5; ++L) {
      bounds.insert(300.0 + 100 * L);
      bounds.insert(300.0 + 100 * L + (P - 1) / 10.0);
    }
    for (double B : bounds) EXPECT_NEAR(jumpInT(rs, P, B), 0.0, 1e-5) << "P=" << P << " TK=" << B;
    for (double TK = 310; TK < 1100; TK += 3.7) {
      const SpeciesProps m = minerlAt(rs, P, TK);
      EXPECT_NEAR(m.H - TK * m.S - m.G, ref, 1e-6) << "P=" << P << " TK=" << TK;
    }
  }
  // Along isotherms: boundary L reaches TK at P = 1 + 10 (TK - TTR_L).
  for (double TK : {450.0, 550.0, 650.0, 780.0, 870.0}) {
    for (int L = 1; L <= 5; ++L) {
      const double B = 1.0 + 10.0 * (TK - (300.0 + 100 * L));
      if (B <= 1.0 || B > 2000.0) continue;  // beyond: three boundaries
      EXPECT_NEAR(jumpInP(rs, TK, B), 0.0, 1e-5) << "TK=" << TK << " P=" << B;
    }
  }
  // Confirms that the chosen pressures stayed within two boundaries crossed back; beyond that the
  // continuity checked here is not promised.
  EXPECT_EQ(rs.text.count(NoteKind::ThreeBoundaries), 0u);
  EXPECT_EQ(count(rs.text.report.str(), "3 TRANSITION BOUNDARIES"), 0u);
}

TEST(Phtran, UnmovedBoundaryMetExactlyAtItsTemperature) {
  for (double P : {1.0, 301.0}) {
    MineralRun rs;
    Mineral m = fiveStep();
    // Its enthalpy change of 200 cal stays, so H and S still jump at 500 K while G does not. An
    // interpolation like PB in the test of code 2 would be 0 / 0 at this point, hence the checks
    // for finite values.
    m.tr[1].SLOPE = 0, m.tr[1].VTR = 0;  // boundary 2 stays at 500 K
    addMineral(rs, m);
    ASSERT_EQ(pathAt(rs, P, 500.0).IPATH, 5) << P;
    const SpeciesProps at = minerlAt(rs, P, 500.0);
    const SpeciesProps lo = minerlAt(rs, P, 500.0 - 1e-7), hi = minerlAt(rs, P, 500.0 + 1e-7);
    ASSERT_TRUE(std::isfinite(at.G) && std::isfinite(at.H) && std::isfinite(at.S) && std::isfinite(at.V)) << P;
    EXPECT_NEAR(at.G, lo.G, 1e-4) << P;
    EXPECT_NEAR(at.G, hi.G, 1e-4) << P;
    EXPECT_NEAR(at.H, lo.H, 1e-3) << P;  // still the lower phase
    EXPECT_NEAR(at.S, lo.S, 1e-6) << P;
    EXPECT_NEAR(at.V, lo.V, 1e-12) << P;
  }
}

TEST(Phtran, DoubleCrossingWithAnUnmovedUpperBoundaryStaysFinite) {
  MineralRun rs;
  Mineral m = fiveStep();
  // At 2001 bars boundary 1 has moved to 600 K, past boundary 2, which stays at 500 K. At 550 K
  // only boundary 1 has truly been crossed back, but the code is 6, as for both.
  m.tr[1].SLOPE = 0, m.tr[1].VTR = 0;
  addMineral(rs, m);
  ASSERT_EQ(pathAt(rs, 2001.0, 550.0).IPATH, 6);
  // Checked before minerlAt, which finds the path anew and would raise the count.
  EXPECT_EQ(rs.text.count(NoteKind::SlopesCrossed), 1u);
  EXPECT_EQ(count(rs.text.report.str(), "CLAPYRON SLOPES HAVE CROSSED"), 1u);
  const SpeciesProps e = minerlAt(rs, 2001.0, 550.0);
  EXPECT_TRUE(std::isfinite(e.G) && std::isfinite(e.H) && std::isfinite(e.S) && std::isfinite(e.V));
}

// ---- Index numbers 1505 and 1557 --------------------------------------------

Mineral quartz(int id) {
  // The record gives its transition no enthalpy, volume or slope: by these data alone just the
  // heat capacity changes at 848 K. The jumps tested below come from what the program does for the
  // index number, or from data a test sets itself.
  Mineral m{id, "QUARTZ", -204646.0, -217650.0, 9.88, 22.688, scaledCp(11.22, 8.2, -2.7, 0, 0), {}};
  m.tr.push_back({scaledCp(14.41, 1.94, 0, 0, 0), 848.0, 0.0, 0.0, 0.0});
  return m;
}

// The volume terms of the correction for the phase-1 state at (P, TK).
double correctionVolume(double P, double TK) {
  // D is the distance from TR to the boundary at P, so (TK - TR) / D runs from 0 at TR to 1 on the
  // boundary. The correction accordingly goes from c * (P - 1) to 0.6588, where the two terms in c
  // cancel.
  const double D = (P - 1.0) * (1.0 / 38.5) - TR + 848.0, c = sp(-0.00004973f);
  return sp(0.6588f) * (TK - TR) / D + c * (P - 1.0) - c * (P - 1.0) * (TK - TR) / D;
}

TEST(Quartz1557, VolumeJustBelowAndAboveTheBuiltInBoundary) {
  MineralRun rs;
  addMineral(rs, quartz(1557));
  for (double TK : {873.15, 1000.0}) {
    // The boundary T = 848 + (P - 1) / 38.5 solved for P: 873.15 K gives 25.15 * 38.5 + 1 =
    // 969.275 bars. The code is 3 even so, because the record's own boundary does not move.
    const double PBQ = (TK - 848.0) * 38.5 + 1.0;
    ASSERT_EQ(pathAt(rs, PBQ, TK).IPATH, 3);
    const SpeciesProps below = minerlAt(rs, PBQ * (1 - 1e-9), TK), above = minerlAt(rs, PBQ * (1 + 1e-9), TK);
    EXPECT_DOUBLE_EQ(below.V, 22.688 + sp(1.032f)) << TK;
    EXPECT_NEAR(above.V, 22.688 + correctionVolume(PBQ, TK), 1e-9) << TK;
    EXPECT_NEAR(above.G, below.G, 1e-4) << TK;
    // beta quartz below the boundary pressure: 290 cal and 290/848 cal/K above alpha.
    const SpeciesProps at = minerlAt(rs, PBQ, TK);
    EXPECT_NEAR(at.G, below.G, 1e-4) << TK;
    EXPECT_NEAR(at.S, below.S, 1e-9) << TK;
    EXPECT_NEAR(at.H, below.H, 1e-4) << TK;
    EXPECT_NEAR(below.S - above.S, 290.0 / 848.0, 1e-4) << TK;
  }
}

TEST(Quartz1557, ContinuousInTemperatureAndPressure) {
  MineralRun rs;
  addMineral(rs, quartz(1557));
  const double ref = -217650.0 + 204646.0 - TR * 9.88;
  for (double P : {1.0, 386.0, 5000.0, 20000.0}) {
    // A break at 848 K remains at high pressure too, as the heat capacity changes there on the
    // 1-bar part of the path. At 1 bar both breaks fall together.
    EXPECT_NEAR(jumpInT(rs, P, 848.0), 0.0, 1e-5) << P;                         // the 1-bar break
    EXPECT_NEAR(jumpInT(rs, P, 848.0 + (P - 1.0) / 38.5), 0.0, 1e-5) << P;     // alpha-beta
    for (double TK = 700; TK < 1600; TK += 11.3) {
      const SpeciesProps m = minerlAt(rs, P, TK);
      EXPECT_NEAR(m.H - TK * m.S - m.G, ref, 1e-7) << P << " " << TK;
    }
  }
  for (double TK : {858.0, 900.0, 1100.0}) EXPECT_NEAR(jumpInP(rs, TK, (TK - 848.0) * 38.5 + 1.0), 0.0, 1e-5) << TK;
}

TEST(Quartz1557, CodeTwoFollowsTheBuiltInBoundaryToo) {
  // A record whose first boundary moves (not the shipped one) gives code 2;
  // the mineral then follows the same built-in boundary as with code 3.
  MineralRun rs;
  Mineral m = quartz(1557);
  // At 10 bars/K the record's boundary is at 897.9 K for 500 bars and 997.9 K for 1500, above 880
  // K both times, hence code 2. The two pressures lie on either side of the built-in boundary, so
  // both phases are compared.
  m.tr[0].SLOPE = 10.0;
  addMineral(rs, m);
  MineralRun rs3;
  addMineral(rs3, quartz(1557));
  for (double P : {500.0, 1500.0}) {
    const double TK = 880.0;  // PBQ = 1233 bar
    ASSERT_EQ(pathAt(rs, P, TK).IPATH, 2);
    ASSERT_EQ(pathAt(rs3, P, TK).IPATH, 3);
    const SpeciesProps a = minerlAt(rs, P, TK), b = minerlAt(rs3, P, TK);
    EXPECT_NEAR(a.G, b.G, 1e-8) << P;
    EXPECT_NEAR(a.H, b.H, 1e-8) << P;
    EXPECT_NEAR(a.S, b.S, 1e-12) << P;
    EXPECT_NEAR(a.V, b.V, 1e-12) << P;
  }
}

TEST(Quartz1505, FixedVolumeChangeAndTheLowPressureCorrection) {
  MineralRun rs;
  Mineral m = quartz(1505);
  m.tr[0].HTR = 290.0, m.tr[0].VTR = 2.0, m.tr[0].SLOPE = 38.5;
  addMineral(rs, m);
  // This is 1 + 52 * 38.5 = 2003 bars. A tenth below it the boundary is still under 900 K and the
  // code is 3; a tenth above it has risen to about 905 K and the code is 2.
  const double TK = 900.0, Pb = 1.0 + (TK - 848.0) * 38.5;  // boundary at this temperature
  ASSERT_EQ(pathAt(rs, Pb * 0.9, TK).IPATH, 3);
  ASSERT_EQ(pathAt(rs, Pb * 1.1, TK).IPATH, 2);
  // The record's VTR of 2.0 does not appear in the result: this index number takes the fixed
  // change instead.
  EXPECT_DOUBLE_EQ(minerlAt(rs, Pb * 0.9, TK).V, 22.688 + sp(1.032f));
  const double P = Pb * 1.1;
  const double TT1 = 848.0 + (P - 1.0) / 38.5;
  const double PB1 = 1.0 + (P - 1.0) * (TK - 848.0) / (TT1 - 848.0);
  EXPECT_NEAR(minerlAt(rs, P, TK).V, 22.688 + correctionVolume(P, TK), 1e-9);
  EXPECT_NEAR(PB1, Pb, 1e-6);
  EXPECT_NEAR(jumpInP(rs, TK, Pb), 0.0, 1e-5);
  EXPECT_NEAR(jumpInT(rs, 3000.0, 848.0 + 2999.0 / 38.5), 0.0, 1e-5);
  EXPECT_NEAR(jumpInT(rs, 3000.0, 848.0), 0.0, 1e-5);
  const double ref = -217650.0 + 204646.0 - TR * 9.88;
  for (double p : {1.0, 500.0, 2500.0, 8000.0}) {
    for (double tk : {600.0, 850.0, 900.0, 1200.0}) {
      const SpeciesProps e = minerlAt(rs, p, tk);
      EXPECT_NEAR(e.H - tk * e.S - e.G, ref, 1e-7) << p << " " << tk;
    }
  }
}

// ---- The shipped database: continuity at every boundary ---------------------

TEST(Phtran, ShippedTransitionMineralsAreContinuousAtEveryBoundary) {
  const ShippedDatabase db = shippedDatabase();
  for (const Mineral& d : db.transitionMinerals) {
    MineralRun rs;
    addMineral(rs, d);
    // G is a difference of large numbers, so the rounding error to be allowed for grows with G0;
    // the constant covers minerals with a small G0.
    const double tol = 1e-10 * std::abs(d.G0) + 1e-5;
    // dT/dP of each boundary.
    std::vector<double> r;
    // The shift over 1000 bars divided by 1000 gives the slope actually used, whether it was
    // given, derived or zero. The temperature of 300 K has no part in it.
    for (std::size_t l = 0; l < d.tr.size(); ++l)
      r.push_back((pathAt(rs, 1001.0, 300.0).tt(static_cast<int>(l + 1)) - d.tr[l].TTR) / 1000.0);
    for (double P : {1.0, 500.0, 5000.0, 20000.0}) {
      const PathResult path = pathAt(rs, P, 300.0);
      std::set<double> bounds;
      for (std::size_t l = 0; l < d.tr.size(); ++l) {
        bounds.insert(d.tr[l].TTR);
        bounds.insert(path.tt(static_cast<int>(l + 1)));
      }
      // The path reports the boundary of the record, which does not move for this mineral, so the
      // built-in one must be added by hand.
      if (d.id == 1557) bounds.insert(848.0 + (P - 1.0) / 38.5);
      for (double B : bounds) EXPECT_NEAR(jumpInT(rs, P, B), 0.0, tol) << d.name << " P=" << P << " TK=" << B;
    }
    for (std::size_t l = 0; l < d.tr.size(); ++l) {
      for (double dT : {10.0, 50.0}) {
        const double TK = d.tr[l].TTR + dT;
        // Only a boundary that rises with pressure can reach a temperature above its TTR. With 0.1
        // K per bar and dT = 10 it does so at 1 + 10 / 0.1 = 101 bars.
        if (r[l] > 0) {
          const double B = 1.0 + dT / r[l];
          EXPECT_NEAR(jumpInP(rs, TK, B), 0.0, tol) << d.name << " TK=" << TK << " P=" << B;
        }
        if (d.id == 1557) {
          EXPECT_NEAR(jumpInP(rs, TK, 1.0 + dT * 38.5), 0.0, tol) << "quartz TK=" << TK;
        }
      }
    }
    EXPECT_TRUE(rs.text.notes.empty()) << d.name;
    EXPECT_EQ(rs.text.report.str(), "") << d.name;
  }
}

// ---- DOTZ -------------------------------------------------------------------

std::string dotzLine(int L) {
  // Numbers below 10 get an extra blank, so the number fills two columns and the dots after it
  // stay aligned.
  return "\r\n " + std::string(55, '.') + "  TRANSITION NO." + (L < 10 ? " " : "") + std::to_string(L) + "  " +
         std::string(55, '.') + "\r\n";
}

// The report of a path through TKs at P: each point's row (of zero
// properties), which the report layer opens with DOTZ's transition lines.
std::string table(MineralRun& rs, PathOption path, double P, const std::vector<double>& tks, double TKOLD = 25.0) {
  TextNotes t;
  for (double TK : tks) {
    const StatePoint at = pointAt(P, TK);
    // Arbitrary points have no predecessor, so no previous temperature is handed on. On the other
    // paths each row passes its temperature to the next, and a line appears for boundaries
    // strictly between the two.
    const auto previous = path == PathOption::Points ? std::nullopt : std::optional<double>(TKOLD);
    writeTableRow(t.out, rs.r, tableOutcome(rs.r, at, Properties{}, previous, rs.notes()), path);
    TKOLD = TK;
  }
  return t.report.str();
}

// The row alone: the same reaction without transition minerals.
std::string row(const MineralRun& rs, double P, double TK) {
  Reaction plain = rs.r;
  // Works on a copy, so the caller's reaction keeps its transitions. With none counted no line can
  // be written, and what remains is the bare row.
  plain.trndat.NTR = 0;
  TextNotes t;
  writeTableRow(t.out, plain, tableOutcome(plain, pointAt(P, TK), Properties{}, 25.0), PathOption::Isobars);
  return t.report.str();
}

TEST(Dotz, LineBeforeTheFirstRowAboveATransitionOnARisingIsobar) {
  MineralRun rs;
  addMineral(rs, quartz(1557));
  const std::vector<double> up = {773.15, 823.15, 873.15, 923.15};
  EXPECT_EQ(table(rs, PathOption::Isobars, 1.0, up),
            row(rs, 1.0, 773.15) + row(rs, 1.0, 823.15) + dotzLine(1) + row(rs, 1.0, 873.15) + row(rs, 1.0, 923.15));
  // A row exactly at the transition temperature is neither below nor above it.
  EXPECT_EQ(count(table(rs, PathOption::Isobars, 1.0, {823.15, 848.0, 873.15}), "TRANSITION NO."), 0u);
  // Going down, the start must lie above the first row: with the default TKOLD of 25 the first
  // step would be a rise through 848 K and print a line.
  const std::vector<double> down(up.rbegin(), up.rend());
  EXPECT_EQ(count(table(rs, PathOption::Isobars, 1.0, down, 973.15), "TRANSITION NO."), 0u);
}

TEST(Dotz, EveryTransitionCrossedInOneStepAtItsPressure) {
  MineralRun rs;
  // Lines follow the order in which the minerals were added, not temperature: first the one of
  // quartz at 848 K, then those of fiveStep at 500 to 800 K. Its fifth boundary, at 900 K, lies
  // above 860 K. The second table starts at 850 K and ends at 899 K, between 848 and 900, and so
  // has no line.
  addMineral(rs, quartz(1557));
  addMineral(rs, fiveStep());
  // fiveStep at 1001 bars: 500 ... 900 K; quartz stays at 848 K.
  EXPECT_EQ(table(rs, PathOption::Isotherms, 1001.0, {450.0, 860.0}),
            row(rs, 1001.0, 450.0) + dotzLine(1) + dotzLine(1) + dotzLine(2) + dotzLine(3) + dotzLine(4) +
                row(rs, 1001.0, 860.0));
  EXPECT_EQ(table(rs, PathOption::Isotherms, 1001.0, {855.0, 899.0}, 850.0),
            row(rs, 1001.0, 855.0) + row(rs, 1001.0, 899.0));
}

TEST(Dotz, NothingForArbitraryPairsSearchesAndAFreshPath) {
  struct Case {
    PathOption path;
    int ITEQ, NTR;
    double TKOLD;
  };
  // Each case would pass 848 K on its way to 900 K and differs in the one condition that
  // suppresses the line: unconnected points, a search, a negative previous temperature marking a
  // fresh path, and no transitions.
  const Case cases[] = {{PathOption::Points, 0, 1, 800.0},
                        {PathOption::Isobars, 1, 1, 800.0},
                        {PathOption::Isobars, 0, 1, -1.0},
                        {PathOption::Isobars, 0, 0, 800.0}};
  for (const Case& c : cases) {
    MineralRun rs;
    addMineral(rs, quartz(1557));
    rs.r.modes.ITEQ = c.ITEQ, rs.r.trndat.NTR = c.NTR;
    EXPECT_EQ(table(rs, c.path, 1.0, {900.0}, c.TKOLD), row(rs, 1.0, 900.0))
        << static_cast<int>(c.path) << c.ITEQ << c.NTR;
  }
}

TEST(Dotz, ZeroEnthalpyBoundaryWithNegativeSlopeIsFinite) {
  MineralRun rs;
  Mineral m = fiveStep();
  m.tr.resize(1);
  // Without enthalpy and volume changes the Clapeyron form is 0 / 0. The boundary must stay at 600
  // K: were it not a number, comparisons with it would be false and the expected line between 590
  // and 610 K would be missing.
  m.tr[0] = {{}, 600.0, 0.0, 0.0, -3.0};  // reaches the Clapeyron form in CLAP
  addMineral(rs, m);
  EXPECT_EQ(table(rs, PathOption::Isobars, 2000.0, {590.0, 610.0}),
            row(rs, 2000.0, 590.0) + dotzLine(1) + row(rs, 2000.0, 610.0));
}

}  // namespace
}  // namespace kw
