// The heat-capacity function and the properties of minerals at P and T.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "test_minerals_fixtures.h"

namespace kw {
namespace {

using namespace testing_minerals;

// ---- Heat-capacity function --------------------------------------------------

TEST(HeatCapacity, ClosedFormsAgainstKnownValues) {
  // cpint, cptint and cpval are the expected integral of Cp, integral of Cp/T, and Cp at t2.
  struct Case {
    double a, b, c, d, e, t1, t2, cpint, cptint, cpval;
  };
  // Each row isolates some of the terms. In the first, Cp at 500 is 10 + 0.002 * 500 - 100000 /
  // 500^2 = 10.6. The second has only d / sqrt(T), with roots 20 and 30, so the integral is 2 *
  // 1000 * (30 - 20) = 20000. The third has only e * T^2, giving 0.00001 * 600^2 = 3.6.
  const Case cases[] = {
      {10, 0.002, -100000, 0, 0, 300, 500, 2026.6667, 5.1527007, 10.6},
      {0, 0, 0, 1000, 0, 400, 900, 20000, 33.333333, 33.333333},
      {0, 0, 0, 0, 0.00001, 300, 600, 630, 1.35, 3.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a=" << c.a << " d=" << c.d << " e=" << c.e);
    EXPECT_NEAR(heatCapacityIntegral(c.a, c.b, c.c, c.d, c.e, c.t1, c.t2), c.cpint, 5e-5);
    EXPECT_NEAR(heatCapacityOverTIntegral(c.a, c.b, c.c, c.d, c.e, c.t1, c.t2), c.cptint, 5e-7);
    EXPECT_NEAR(heatCapacity(c.a, c.b, c.c, c.d, c.e, c.t1, c.t2), c.cpval, 5e-7);
  }
}

TEST(HeatCapacity, IntegralsAreAntisymmetricAndMatchQuadrature) {
  const double a = 24.98, b = 5.24e-3, c = -6.2e5, d = -350.0, e = 2.0e-6;
  // Equal limits must give exactly zero, not a rounding residue, because the reference-state tests
  // compare H, S and G with EXPECT_EQ.
  EXPECT_EQ(heatCapacityIntegral(a, b, c, d, e, 640.0, 640.0), 0.0);
  EXPECT_EQ(heatCapacityOverTIntegral(a, b, c, d, e, 640.0, 640.0), 0.0);
  EXPECT_DOUBLE_EQ(heatCapacityIntegral(a, b, c, d, e, 300.0, 900.0), -heatCapacityIntegral(a, b, c, d, e, 900.0, 300.0));
  EXPECT_DOUBLE_EQ(heatCapacityOverTIntegral(a, b, c, d, e, 300.0, 900.0), -heatCapacityOverTIntegral(a, b, c, d, e, 900.0, 300.0));
  // Cp depends on the last argument alone; the lower limit is accepted but has no effect, which is
  // why later calls pass 0 for it.
  EXPECT_EQ(heatCapacity(a, b, c, d, e, 300.0, 700.0), heatCapacity(a, b, c, d, e, 1.0e6, 700.0));
  // Simpson's rule over Cp and Cp/T.
  const int n = 2000;
  const double t1 = 298.15, t2 = 1500.0, h = (t2 - t1) / n;
  double si = 0, sj = 0;
  for (int i = 0; i <= n; ++i) {
    // The weights run 1, 4, 2, ..., 4, 1, which requires an even n.
    const double t = t1 + i * h, w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    const double cp = heatCapacity(a, b, c, d, e, 0, t);
    si += w * cp;
    sj += w * cp / t;
  }
  EXPECT_NEAR(heatCapacityIntegral(a, b, c, d, e, t1, t2), si * h / 3, 1e-6);
  EXPECT_NEAR(heatCapacityOverTIntegral(a, b, c, d, e, t1, t2), sj * h / 3, 1e-9);
}

// ---- Minerals without transitions ------------------------------------------

Mineral calcite() {
  // scaledCp takes the coefficients in tabulated units: 5.24 stands for 5.24e-3 and -6.2 for
  // -6.2e5. The empty last member means that the mineral has no transitions.
  return {1, "CALCITE", -269880.0, -288552.0, 22.15, 36.934, scaledCp(24.98, 5.24, -6.2, 0, 0), {}};
}

TEST(Minerl, ReferenceStateGivesTheLoadedValues) {
  MineralRun rs;
  addMineral(rs, calcite());
  // The exact comparisons below hold only if this sum equals TR bit for bit, so that the integrals
  // from TR have no width. The assertion stops the test before a rounding difference could show up
  // as a misleading failure.
  const double TK = 25.0 + sp(273.15f);
  ASSERT_EQ(TK, TR);
  const MineralData& d = rs.r.mindat(1);
  const SpeciesProps m = minerlAt(rs, 1.0, TK);
  EXPECT_EQ(m.H, d.H0);
  EXPECT_EQ(m.S, d.S0);
  EXPECT_EQ(m.G, d.G0);
  EXPECT_EQ(m.V, 36.934);
  // 24.98 + 5.24e-3 * 298.15 - 6.2e5 / 298.15^2 = 24.98 + 1.562 - 6.975 = 19.568.
  EXPECT_NEAR(m.CP, 19.568, 5e-4);  // the tabulated Cp of calcite at 25 C
}

TEST(Minerl, VolumeTermsVanishAtOneBarAndTemperatureTermsAt25C) {
  MineralRun rs;
  addMineral(rs, calcite());
  // The expected values are built from the loaded coefficients, not from the literals in
  // calcite(), so that loading cannot cause a difference of its own.
  const MineralData m0 = rs.r.mindat(1);
  for (double TK : {350.0, 800.0, 1400.0}) {
    const SpeciesProps m = minerlAt(rs, 1.0, TK);
    const double I1 = heatCapacityIntegral(m0.A, m0.B, m0.C, m0.D, m0.E, TR, TK);
    const double J1 = heatCapacityOverTIntegral(m0.A, m0.B, m0.C, m0.D, m0.E, TR, TK);
    EXPECT_DOUBLE_EQ(m.H, m0.H0 + I1);
    EXPECT_DOUBLE_EQ(m.S, m0.S0 + J1);
    // This is H - T * S with the integrals from TR inserted: I1 enters through H and TK * J1
    // through the entropy, while S0 acts over the whole step TK - TR.
    EXPECT_DOUBLE_EQ(m.G, m0.G0 - (TK - TR) * m0.S0 - TK * J1 + I1);
  }
  // The volume is constant here, so pressure adds the same amount to G and H. S therefore has to
  // stay exactly at S0.
  for (double P : {500.0, 20000.0}) {
    const SpeciesProps m = minerlAt(rs, P, TR);
    EXPECT_EQ(m.S, m0.S0);
    EXPECT_DOUBLE_EQ(m.G, m0.G0 + 36.934 * (P - 1.0) * F);
    EXPECT_DOUBLE_EQ(m.H, m0.H0 + 36.934 * (P - 1.0) * F);
    EXPECT_EQ(m.V, 36.934);
  }
}

TEST(Minerl, GibbsRelationsHoldForAPlainMineral) {
  MineralRun rs;
  addMineral(rs, calcite());
  const MineralData m0 = rs.r.mindat(1);
  // H - T * S - G keeps its reference value at every state. For calcite it is -288552 + 269880 -
  // 298.15 * 22.15, about -25276, so it must not be assumed to be zero.
  const double ref = m0.H0 - m0.G0 - TR * m0.S0;
  for (double P : {1.0, 2000.0, 30000.0}) {
    for (double TK : {300.0, 650.0, 1200.0}) {
      SCOPED_TRACE(testing::Message() << "P=" << P << " TK=" << TK);
      const SpeciesProps m = minerlAt(rs, P, TK);
      // The pressure step stays below 1 bar so that the lowest point, 0.9 bar, is still positive.
      const double ht = 1e-3, hp = 1e-1;
      const double dGdT = (minerlAt(rs, P, TK + ht).G - minerlAt(rs, P, TK - ht).G) / (2 * ht);
      const double dGdP = (minerlAt(rs, P + hp, TK).G - minerlAt(rs, P - hp, TK).G) / (2 * hp);
      const double dHdT = (minerlAt(rs, P, TK + ht).H - minerlAt(rs, P, TK - ht).H) / (2 * ht);
      EXPECT_NEAR(m.S, -dGdT, 1e-5);
      EXPECT_NEAR(m.V, dGdP / F, 1e-5);
      EXPECT_NEAR(m.CP, dHdT, 1e-5);
      EXPECT_NEAR(m.H - TK * m.S - m.G, ref, 1e-7 * std::abs(m0.G0));
    }
  }
}

// ---- The pressure correction of 1505 and 1557 ---------------------------------

// A mineral with the volume and heat capacity of quartz and its transition at
// 848 K, under index ID.
Mineral quartzLike(int id) {
  // Only the index varies between calls. Two minerals made here have the same data, so any
  // difference in their results comes from the treatment of the index.
  Mineral m{id, "QUARTZ", -204646.0, -217650.0, 9.88, 22.688, scaledCp(11.22, 8.2, -2.7, 0, 0), {}};
  m.tr.push_back({scaledCp(14.41, 1.94, 0, 0, 0), 848.0, 0.0, 0.0, 0.0});
  return m;
}

TEST(Minerl, QuartzCorrectionVanishesAtTheReferenceState) {
  for (int id : {1505, 1557}) {
    MineralRun rs;
    addMineral(rs, quartzLike(id));
    // A wrong starting volume shows whether the calculation relies on what an earlier call left in
    // out.
    rs.out(1).V = 99.0;  // PATH restores the loaded volume
    const SpeciesProps m = minerlAt(rs, 1.0, TR);
    EXPECT_EQ(m.G, rs.r.mindat(1).G0) << id;
    EXPECT_EQ(m.H, rs.r.mindat(1).H0) << id;
    EXPECT_EQ(m.S, rs.r.mindat(1).S0) << id;
    EXPECT_EQ(m.V, 22.688) << id;
  }
}

TEST(Minerl, QuartzCorrectionAt25CTakesItsLimitForms) {
  const double k = 1.0 / 38.5, a = sp(549.82f), s = sp(25.3638f), c = sp(-0.00004973f);
  for (int id : {1505, 1557}) {
    for (double P : {2.0, 1000.0, 15000.0}) {
      SCOPED_TRACE(testing::Message() << "id=" << id << " P=" << P);
      // 1501 gets no correction, so subtracting its result from that of 1505 or 1557 leaves the
      // correction alone.
      MineralRun plain, rs;
      addMineral(plain, quartzLike(1501));
      addMineral(rs, quartzLike(id));
      const SpeciesProps u = minerlAt(plain, P, TR);
      const SpeciesProps q = minerlAt(rs, P, TR);
      // L is the logarithm of 1 at P = 1, so the terms that contain it fade out as the pressure
      // approaches 1 bar.
      const double L = std::log((a + k * P) / (a + k));
      const double S1 = -s * L * F, S2 = -(c / k) * L * F, S3 = ((P - 1) * k - a * L) * (c / (k * k)) * F;
      const double G4 = ((P * P - 1) / 2 + (P - 1)) * c * F;
      EXPECT_NEAR(q.V, 22.688 + c * (P - 1), 1e-12);
      // The absolute part of the tolerance is needed at 2 bars, where G4 is tiny compared with the
      // G values being subtracted.
      EXPECT_NEAR(q.G - u.G, G4, 1e-9 * std::abs(G4) + 1e-9);
      EXPECT_NEAR(q.S - u.S, S1 + S2 + S3, 1e-12);
      // The enthalpy correction must equal the G correction plus T times the entropy correction;
      // otherwise H - T * S - G would drift with pressure.
      EXPECT_NEAR(q.H - u.H, TR * (S1 + S2 + S3) + G4, 1e-8);
    }
  }
}

TEST(Minerl, QuartzCorrectionAtOneBarLeavesOnlyTheVolumeTerm) {
  MineralRun plain, rs;
  addMineral(plain, quartzLike(1501));
  addMineral(rs, quartzLike(1557));
  // 700 K is below the 848 K transition, so the first phase applies. The volume term is 0.6588 *
  // 401.85 / 549.85 = 0.481, which makes V about 23.169.
  const double TK = 700.0, D = -TR + 848.0;
  const SpeciesProps u = minerlAt(plain, 1.0, TK), q = minerlAt(rs, 1.0, TK);
  EXPECT_EQ(q.G, u.G);
  EXPECT_EQ(q.H, u.H);
  EXPECT_EQ(q.S, u.S);
  EXPECT_NEAR(q.V, 22.688 + sp(0.6588f) * (TK - TR) / D, 1e-12);
}

TEST(Minerl, TwoTransitionMineralsGetTheirOwnTransitionData) {
  MineralRun rs;
  addMineral(rs, calcite());
  // Calcite is added first, so these two are minerals 2 and 3 but the first and second with
  // transitions. Using one count in place of the other would pick up the wrong transition data.
  Mineral m2 = quartzLike(1509), m3 = quartzLike(1510);
  m2.V = 20.0, m3.V = 30.0;
  m2.tr[0].TTR = 900.0;  // still phase 1 at 880 K
  m3.tr[0].TTR = 850.0;  // phase 2 at 880 K
  m3.tr[0].above = scaledCp(40.0, 0, 0, 0, 0);
  addMineral(rs, m2);
  addMineral(rs, m3);
  // Clearing the volumes makes sure that the 20 and 30 checked below are written by this call.
  rs.out(2).V = rs.out(3).V = 0.0;
  mineralProperties(rs.r, 1.0, 880.0, rs.out);
  EXPECT_EQ(rs.out(2).V, 20.0);
  EXPECT_EQ(rs.out(3).V, 30.0);
  EXPECT_NEAR(rs.out(2).CP, heatCapacity(11.22, 8.2e-3, -2.7e5, 0, 0, 0, 880.0), 1e-4);
  EXPECT_EQ(rs.out(3).CP, 40.0);
  EXPECT_EQ(rs.out(1).V, 36.934);
}

TEST(Minerl, TransitionIndexWithoutTransitionMineralsIsAPlainMineral) {
  for (int id : {1520, 1557}) {
    MineralRun rs;
    Mineral m = quartzLike(id);
    m.tr.clear();  // loaded as a plain mineral: NTR = 0
    addMineral(rs, m);
    // 1000 K is above 848 K, yet with no transition loaded CP must stay on the first set of
    // coefficients.
    const SpeciesProps e = minerlAt(rs, 1.0, 1000.0);
    EXPECT_NEAR(e.CP, heatCapacity(11.22, 8.2e-3, -2.7e5, 0, 0, 0, 1000.0), 1e-4);
    // 1557 still takes its correction, from its own volume.
    const double V1 = id == 1557 ? sp(0.6588f) * (1000.0 - TR) / (848.0 - TR) : 0.0;
    // For 1557 the added volume is 0.6588 * 701.85 / 549.85 = 0.841; for 1520 it is zero.
    EXPECT_NEAR(e.V, 22.688 + V1, 1e-12) << id;
  }
}

TEST(Minerl, MineralMissingFromTheDatabaseDoesNotStopTheCalculation) {
  MineralRun rs;
  addMineral(rs, calcite());
  // NMIN is raised without a second addMineral, so the loop meets an entry with no data. It must
  // pass over it and leave out(2) untouched.
  rs.r.rxn.NMIN = 2;  // the second mineral was not found: no position
  const SpeciesProps m = minerlAt(rs, 1000.0, 500.0);
  EXPECT_TRUE(std::isfinite(m.G));
  EXPECT_EQ(rs.out(2).G, 0.0);
}

TEST(Minerl, TraceLines) {
  MineralRun rs;
  addMineral(rs, quartzLike(1509));
  rs.r.trndat.VTR(1, 1) = 1.0;  // moves with pressure: CLAP is called
  rs.r.trndat.HTR(1, 1) = 100.0;
  rs.traceOn = true;  // the trace goes through the report layer to the console
  minerlAt(rs, 500.0, 1000.0);
  const std::string out = rs.text.console.str();
  const char* expected[] = {"ENTERING MINERL", "ENTERING PATH", "ENTERING CLAP", "     EXITNG CLAP\r\n",
                            "     EXITING PATH\r\n", "ENTERING PHTRAN", "     EXITNG PHTRAN\r\n",
                            "     EXITING MINERL\r\n"};
  std::size_t at = 0;
  for (const char* e : expected) {
    // Each search starts just after the previous match, so the lines must appear in this order,
    // with CLAP inside PATH and PHTRAN after it. Other text may stand between them.
    const std::size_t pos = out.find(e, at);
    ASSERT_NE(pos, std::string::npos) << e << " in\n" << out;
    at = pos + 1;
  }
}

// ---- The shipped database -------------------------------------------------

TEST(Minerl, ShippedMineralsAreFiniteAndSatisfyHEqualsGPlusTS) {
  const ShippedDatabase db = shippedDatabase();
  // The counts are asserted first because the loops below would pass without complaint on an empty
  // or shortened database.
  ASSERT_EQ(db.minerals.size(), 250u);
  ASSERT_EQ(db.transitionMinerals.size(), 31u);
  std::vector<Mineral> all = db.minerals;
  all.insert(all.end(), db.transitionMinerals.begin(), db.transitionMinerals.end());
  for (const Mineral& mn : all) {
    // A fresh run for each mineral keeps transition data and volumes from carrying over to the
    // next one.
    MineralRun rs;
    addMineral(rs, mn);
    const double ref = mn.H0 - mn.G0 - TR * mn.S0;
    // 0.01 bar lies below the 1 bar reference, so P - 1 is negative there and the pressure terms
    // change sign.
    for (double P : {0.01, 1.0, 300.0, 2000.0, 10000.0, 50000.0}) {
      // The 7.25 K step gives 280 temperatures up to 2295.9 K, or 1680 states per mineral over the
      // six pressures.
      for (double TK = 273.15; TK <= 2300.0; TK += 7.25) {
        const SpeciesProps m = minerlAt(rs, P, TK);
        ASSERT_TRUE(std::isfinite(m.G) && std::isfinite(m.H) && std::isfinite(m.S) && std::isfinite(m.V) &&
                    std::isfinite(m.CP))
            << mn.id << " P=" << P << " TK=" << TK;
        // The tolerance grows with G0 because H and G are large numbers that nearly cancel; for G0
        // = -269880 it is about 2.7e-4. The fixed part covers minerals with a small G0.
        EXPECT_NEAR(m.H - TK * m.S - m.G, ref, 1e-9 * std::abs(mn.G0) + 1e-6) << mn.id << " P=" << P << " TK=" << TK;
      }
    }
  }
}

}  // namespace
}  // namespace kw
