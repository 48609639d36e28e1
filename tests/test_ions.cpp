// Standard partial molal properties of aqueous species.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "aqueous/ions.h"
#include "core/notes.h"
#include "core/reaction.h"
#include "core/single.h"
#include "report/report.h"

namespace kw {
namespace {

// The tests at kTR use EXPECT_EQ, so this must match the reference temperature inside
// ionProperties bit for bit; the slightest difference would leave small heat-capacity terms
// behind.
const double kTR = sp(298.15f);
const double kEPSR = sp(78.47f);

// A dielectric constant of water with the right shape, written as ln eps and
// its derivatives so that the four dielectric functions are consistent:
// eps(TR, 1 bar) = 78.47.
WDiel syntheticWater(double TK, double P) {
  // At kTR dt is 0 and at 1 bar the pressure term is k3 * ln(1001/1001) = 0, so lneps reduces to
  // ln kEPSR there.
  const double k1 = -4.6e-3, k2 = 1.2e-5, k3 = 0.05;
  const double dt = TK - kTR;
  const double lneps = std::log(kEPSR) + k1 * dt + k2 * dt * dt + k3 * std::log((1000.0 + P) / 1001.0);
  const double eps = std::exp(lneps);
  const double dledt = k1 + 2.0 * k2 * dt, d2ledt = 2.0 * k2, dledp = k3 / (1000.0 + P);
  WDiel w;
  // WZ is -1/eps, WQ and WY are its pressure and temperature derivatives, and WX is the
  // temperature derivative of WY. The Gibbs relations are checked by numerical differentiation, so
  // changing one of the four alone breaks them.
  w.WQ = dledp / eps;
  w.WX = (d2ledt - dledt * dledt) / eps;
  w.WY = dledt / eps;
  w.WZ = -1.0 / eps;
  return w;
}

// Both THETA values lie well below the temperatures used with this species, which keeps it away
// from the singular points. H0 - kTR * S0 - G0 is -57433 - 4174.1 + 62591 = 983.9, not 0, so a
// test of H - T * S - G has to carry that offset.
IonData species() {
  IonData d;
  d.A1 = 0.4;
  d.A2 = 1.0e-4;
  d.A3 = 3.0;
  d.A4 = -5.0e-5;
  d.THETA = 228.0;
  d.THETA2 = 228.0;
  d.C1 = 18.0;
  d.C2 = -4.0;
  d.OMGN = 0.33e5;
  d.H0 = -57433.0;
  d.S0 = 14.0;
  d.G0 = -62591.0;
  return d;
}

// The water is evaluated at the same TK and P as the ion, so a finite difference over at() also
// includes the change of the dielectric functions.
IonProps at(const IonData& d, double TK, double P) { return ionProperties(d, P, TK, syntheticWater(TK, P)); }

TEST(Ions, GibbsRelationsHoldWithConsistentWater) {
  const IonData d = species();
  struct Pt {
    double TK, P;
  };
  for (const Pt& p : {Pt{423.15, 500.0}, Pt{300.0, 1.0}, Pt{573.15, 2000.0}, Pt{350.0, 100.0}}) {
    SCOPED_TRACE(testing::Message() << "TK=" << p.TK << " P=" << p.P);
    const IonProps x = at(d, p.TK, p.P);
    ASSERT_FALSE(x.singular);
    // Central differences: the pressure step may be large because G is smooth in P, but it must
    // stay below 1 bar so that the point at P = 1 is still evaluated at a positive pressure.
    const double hT = 1e-3, hP = 0.5;
    const IonProps tlo = at(d, p.TK - hT, p.P), thi = at(d, p.TK + hT, p.P);
    const IonProps plo = at(d, p.TK, p.P - hP), phi = at(d, p.TK, p.P + hP);
    EXPECT_NEAR(x.S, -(thi.G - tlo.G) / (2 * hT), 2e-5);               // S = -dG/dT
    EXPECT_NEAR(x.CP, (thi.H - tlo.H) / (2 * hT), 2e-4);               // Cp = dH/dT
    EXPECT_NEAR(x.CP, p.TK * (thi.S - tlo.S) / (2 * hT), 2e-4);        // Cp = T dS/dT
    EXPECT_NEAR(x.V * sp(0.0239f), (phi.G - plo.G) / (2 * hP), 1e-8);  // V = dG/dP, cal/bar
    EXPECT_NEAR(x.H - p.TK * x.S - x.G, d.H0 - kTR * d.S0 - d.G0, 1e-7);
  }
}

TEST(Ions, NoSolvationTermsWithoutOmega) {
  IonData d = species();
  d.OMGN = 0.0;
  const WDiel w1 = syntheticWater(450.0, 800.0);
  WDiel w2 = w1;
  // The four factors differ, and one changes sign, so a leftover solvation term could not cancel
  // between the two calls.
  w2.WQ *= 3.0;
  w2.WX *= -2.0;
  w2.WY *= 0.5;
  w2.WZ *= 1.7;
  const IonProps a = ionProperties(d, 800.0, 450.0, w1), b = ionProperties(d, 800.0, 450.0, w2);
  EXPECT_EQ(a.G, b.G);
  EXPECT_EQ(a.H, b.H);
  EXPECT_EQ(a.S, b.S);
  EXPECT_EQ(a.CP, b.CP);
  EXPECT_EQ(a.V, b.V);
}

TEST(Ions, ReferencePressureLeavesOnlyTheVolumeTerms) {
  const IonData d = species();
  IonData noA = d;
  // Without the A coefficients the results may differ only through terms that are exactly zero at
  // 1 bar, hence EXPECT_EQ for all but the volume.
  noA.A1 = noA.A2 = noA.A3 = noA.A4 = 0.0;
  const double TK = 400.0;
  const WDiel w = syntheticWater(TK, 1.0);
  const IonProps a = ionProperties(d, 1.0, TK, w), b = ionProperties(noA, 1.0, TK, w);
  EXPECT_EQ(a.G, b.G);
  EXPECT_EQ(a.H, b.H);
  EXPECT_EQ(a.S, b.S);
  EXPECT_EQ(a.CP, b.CP);
  // The volume keeps its A terms at 1 bar; the factor TK / (TK - THETA) is 400 / 172 = 2.326 here.
  const double v = (d.A1 + d.A2 + (d.A3 + d.A4) * TK / (TK - d.THETA) + d.OMGN * w.WQ) / sp(0.0239f);
  EXPECT_NEAR(a.V, v, 1e-12 * std::fabs(v));
}

TEST(Ions, ReferenceTemperatureRemovesTheHeatCapacityTerms) {
  const IonData d = species();
  IonData noC = d;
  // CP is left out of the comparison below because C1 and C2 enter it directly, while in G, H and
  // S they act through integrals that start at kTR and are empty there.
  noC.C1 = noC.C2 = 0.0;
  const WDiel w = syntheticWater(kTR, 700.0);
  const IonProps a = ionProperties(d, 700.0, kTR, w), b = ionProperties(noC, 700.0, kTR, w);
  EXPECT_EQ(a.G, b.G);
  EXPECT_EQ(a.H, b.H);
  EXPECT_EQ(a.S, b.S);
}

TEST(Ions, AtTwentyFiveCelsiusAndOneBarOnlyTheBornTermRemains) {
  const IonData d = species();
  // With water whose dielectric constant differs from the reference.
  WDiel w = syntheticWater(kTR, 1.0);
  w.WZ = -1.0 / 78.0;
  const IonProps x = ionProperties(d, 1.0, kTR, w);
  // The shift is 33000 * (1/78.47 - 1/78), about -2.53 cal.
  EXPECT_NEAR(x.G, d.G0 + d.OMGN * (1.0 / kEPSR - 1.0 / 78.0), 1e-9);
  // And with the reference water itself.
  const IonProps r = at(d, kTR, 1.0);
  EXPECT_NEAR(r.G, d.G0, 1e-9);
  // The synthetic WY at kTR is -4.6e-3 / 78.47 = -5.862e-5, not quite the reference -5.8017e-5, so
  // S moves by about 0.02 from S0.
  EXPECT_NEAR(r.S, d.S0 - d.OMGN * (syntheticWater(kTR, 1.0).WY - sp(-5.8017e-5f)), 1e-12);
}

TEST(Ions, IonsFillsSpeciesOneToNaqOnly) {
  // The trace goes through the report layer to a console held in a string.
  std::ostringstream os;
  fio::ConsoleWriter console(&os);
  fio::RecordWriter report, plot;
  Report rep{console, report, plot};
  ReportNotes sink(rep);
  const Notes trace(&sink, true);
  Reaction r;
  Arr1<SpeciesProps, MXAQ> out;
  r.rxn.NAQ = 2;
  const double TK = 473.15, P = 1000.0;
  const WDiel w = syntheticWater(TK, P);
  r.iondat(1) = species();
  IonData second = species();
  second.OMGN = -0.1e5;
  second.C1 = 5.0;
  r.iondat(2) = second;
  r.iondat(3) = species();
  // A marker beyond NAQ: species 3 has valid input data, so an overrun of the loop would replace
  // 123.
  out(3).G = 123.0;
  EXPECT_EQ(aqueousProperties(r, P, TK, w, out, trace), 0);
  const IonProps p1 = at(species(), 473.15, 1000.0), p2 = at(second, 473.15, 1000.0);
  EXPECT_EQ(out(1).G, p1.G);
  EXPECT_EQ(out(1).V, p1.V);
  EXPECT_EQ(out(2).H, p2.H);
  EXPECT_EQ(out(2).CP, p2.CP);
  EXPECT_EQ(out(3).G, 123.0);
  EXPECT_EQ(os.str(), "ENTERING IONS\r\n       EXITING IONS\r\n");

  r.rxn.NAQ = 0;
  out(1).G = 5.0;
  EXPECT_EQ(aqueousProperties(r, P, TK, w, out), 0);
  EXPECT_EQ(out(1).G, 5.0);
}

TEST(Ions, SingularPointsAreReportedNotHidden) {
  struct Case {
    double theta, theta2, TK;
  };
  // TK on THETA; TK on THETA2; THETA2 between TR and TK (log of a negative
  // ratio); THETA2 equal to TR.
  for (const Case& c : {Case{400.0, 228.0, 400.0}, Case{228.0, 400.0, 400.0}, Case{228.0, 350.0, 400.0},
                        Case{228.0, kTR, 400.0}}) {
    IonData d = species();
    d.THETA = c.theta;
    d.THETA2 = c.theta2;
    EXPECT_TRUE(at(d, c.TK, 500.0).singular) << c.theta << " " << c.theta2;
    Reaction r;
    Arr1<SpeciesProps, MXAQ> out;
    r.rxn.NAQ = 2;
    r.iondat(1) = species();
    r.iondat(2) = d;
    // The return value counts the singular species: one of the two here. The first species must
    // still be computed.
    EXPECT_EQ(aqueousProperties(r, 500.0, c.TK, syntheticWater(c.TK, 500.0), out), 1);
    EXPECT_TRUE(std::isfinite(out(1).G));
  }
  // With THETA2 = 228 both 400 - 228 and 298.15 - 228 are positive, so the logarithm is defined.
  EXPECT_FALSE(at(species(), 400.0, 500.0).singular);
}

}  // namespace
}  // namespace kw
