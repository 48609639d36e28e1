// The dielectric constant of water and its derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "core/notes.h"
#include "core/single.h"
#include "water/dielectric.h"
#include "water/water.h"

namespace kw {
namespace {

// Water at TC degrees C and P bars from the equation of state, then KIRKW.
KirkwResult kirkwAt(double TC, double P) {
  double pseos = 0;
  const HaarResult h = haarGallagherKell(TC + sp(273.15f), P, pseos);
  return dielectricDerivatives(TC, h.rho, h.alpha, h.beta, h.dalphadT, h.dbetadP);
}

double lnEps(double TC, double P) { return std::log(kirkwAt(TC, P).eps); }

TEST(DielectricD1, DerivativesMatchFiniteDifferencesOfThePolynomial) {
  struct Case {
    double rho, T;
  };
  const Case cases[] = {{0.99707, 298.15}, {0.75, 573.15}, {0.3, 673.15}, {1.2, 400.0}, {0.05, 873.15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rho=" << c.rho << " T=" << c.T);
    const D1Result d = dielectricConstant(c.rho, c.T);
    // First derivatives from small steps, second derivatives from larger
    // ones (the polynomial is of fourth degree: truncation stays small).
    auto tol = [](double v, double rel) { return rel * (std::abs(v) + 1.0); };
    const double hr1 = 1e-5, ht1 = 1e-3, hr2 = 1e-3, ht2 = 0.5;
    const D1Result rp = dielectricConstant(c.rho + hr1, c.T), rm = dielectricConstant(c.rho - hr1, c.T);
    const D1Result tp = dielectricConstant(c.rho, c.T + ht1), tm = dielectricConstant(c.rho, c.T - ht1);
    EXPECT_NEAR(d.deps_drho, (rp.eps - rm.eps) / (2 * hr1), tol(d.deps_drho, 1e-7));
    EXPECT_NEAR(d.deps_dT, (tp.eps - tm.eps) / (2 * ht1), tol(d.deps_dT, 1e-7));
    const D1Result rp2 = dielectricConstant(c.rho + hr2, c.T), rm2 = dielectricConstant(c.rho - hr2, c.T);
    const D1Result tp2 = dielectricConstant(c.rho, c.T + ht2), tm2 = dielectricConstant(c.rho, c.T - ht2);
    EXPECT_NEAR(d.d2eps_drho2, (rp2.eps - 2 * d.eps + rm2.eps) / (hr2 * hr2), tol(d.d2eps_drho2, 1e-4));
    EXPECT_NEAR(d.d2eps_dT2, (tp2.eps - 2 * d.eps + tm2.eps) / (ht2 * ht2), tol(d.d2eps_dT2, 1e-6));
    // The mixed derivative both from the density and the temperature derivatives.
    EXPECT_NEAR(d.d2eps_drhodT, (tp.deps_drho - tm.deps_drho) / (2 * ht1), tol(d.d2eps_drhodT, 1e-7));
    EXPECT_NEAR(d.d2eps_drhodT, (rp.deps_dT - rm.deps_dT) / (2 * hr1), tol(d.d2eps_drhodT, 1e-7));
  }
}

TEST(DielectricD1, ZeroTemperatureIsTakenAsOneHundredthKelvin) {
  const D1Result a = dielectricConstant(1.0, 0.0), b = dielectricConstant(1.0, sp(0.01f));
  EXPECT_EQ(a.eps, b.eps);
  EXPECT_EQ(a.deps_dT, b.deps_dT);
  EXPECT_EQ(a.d2eps_dT2, b.d2eps_dT2);
  // Zero density forms no negative powers.
  const D1Result z = dielectricConstant(0.0, 300.0);
  EXPECT_TRUE(std::isfinite(z.deps_drho) && std::isfinite(z.d2eps_drho2) && std::isfinite(z.d2eps_drhodT));
}

TEST(DielectricKirkw, RoomTemperatureOneBar) {
  const KirkwResult k = kirkwAt(25.0, 1.0);
  EXPECT_NEAR(k.eps, 78.466, 0.0005);
  EXPECT_NEAR(k.DLEDT, -4.5572e-3, 0.00005e-3);
  EXPECT_NEAR(k.D2LEDT, -3.4709e-6, 0.00005e-6);
  EXPECT_NEAR(k.DLEDP, 4.6313e-5, 0.00005e-5);
  EXPECT_NEAR(k.D2LEDP, -1.2125e-8, 0.00005e-8);
}

TEST(DielectricKirkw, ThreeHundredDegreesOneKilobar) { EXPECT_NEAR(kirkwAt(300.0, 1000.0).eps, 25.401, 0.0005); }

// The logarithmic derivatives against differences of ln eps taken along an
// isobar and an isotherm through the equation of state.
TEST(DielectricKirkw, DerivativesMatchFiniteDifferencesThroughTheEquationOfState) {
  struct Case {
    double TC, P;
  };
  const Case cases[] = {{25.0, 1.0}, {100.0, 1000.0}, {300.0, 1000.0}, {450.0, 3000.0}, {600.0, 5000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T=" << c.TC << " P=" << c.P);
    const KirkwResult k = kirkwAt(c.TC, c.P);
    const double ht = 0.05, hp = 1.0;
    const double l0 = std::log(k.eps);
    const double ltp = lnEps(c.TC + ht, c.P), ltm = lnEps(c.TC - ht, c.P);
    const double lpp = lnEps(c.TC, c.P + hp);
    EXPECT_NEAR(k.DLEDT, (ltp - ltm) / (2 * ht), 1e-4 * std::abs(k.DLEDT));
    EXPECT_NEAR(k.D2LEDT, (ltp - 2 * l0 + ltm) / (ht * ht), 2e-3 * std::abs(k.D2LEDT));
    if (c.P > 1.5) {
      const double lpm = lnEps(c.TC, c.P - hp);
      EXPECT_NEAR(k.DLEDP, (lpp - lpm) / (2 * hp), 1e-4 * std::abs(k.DLEDP));
      EXPECT_NEAR(k.D2LEDP, (lpp - 2 * l0 + lpm) / (hp * hp), 2e-2 * std::abs(k.D2LEDP));
    } else {
      // At 1 bar one-sided differences of second order.
      const double lp2 = lnEps(c.TC, c.P + 2 * hp);
      EXPECT_NEAR(k.DLEDP, (-3 * l0 + 4 * lpp - lp2) / (2 * hp), 1e-3 * std::abs(k.DLEDP));
      EXPECT_NEAR(k.D2LEDP, (l0 - 2 * lpp + lp2) / (hp * hp), 5e-2 * std::abs(k.D2LEDP));
    }
  }
  EXPECT_NEAR(kirkwAt(100.0, 1000.0).DLEDT, -4.3806e-3, 0.00005e-3);
  EXPECT_NEAR((lnEps(100.05, 1000.0) - lnEps(99.95, 1000.0)) / 0.1, -4.3806e-3, 0.00005e-3);
}

// PTSORT raises a note for a density that did not converge (its report
// line is checked through the report layer in test_water_driver.cpp) and
// keeps the dielectric values outside the region.
TEST(DielectricPtsort, UnconvergedDensityRaisesItsNote) {
  NoteList notes;
  EpsRec eps;
  eps.EPSW = 50.0;
  FirMsg fir;
  double pseos = 0;
  SeedEquationOfState eos(pseos);
  const HaarResult h = waterStateAndDielectric(90000.0, 0.0, eos, eps, fir, true, Notes(&notes));
  ASSERT_FALSE(h.converged);
  ASSERT_EQ(notes.notes.size(), 1u);
  const Note& n = notes.notes[0];
  EXPECT_EQ(n.kind, NoteKind::DensityNotConverged);
  ASSERT_EQ(n.values.size(), 3u);
  EXPECT_EQ(std::get<double>(n.values[0]), sp(273.15f));
  EXPECT_EQ(std::get<double>(n.values[1]), 90000.0);
  EXPECT_EQ(std::get<double>(n.values[2]), h.rho);
  EXPECT_EQ(eps.DENW, h.rho);
  EXPECT_EQ(eps.EPSW, 50.0);
  EXPECT_TRUE(fir.outside);
  // Converged, inside the region: no note, the point recorded.
  NoteList none;
  waterStateAndDielectric(1000.0, 300.0, eos, eps, fir, true, Notes(&none));
  EXPECT_TRUE(none.notes.empty());
  EXPECT_FALSE(fir.outside);
  EXPECT_EQ(fir.TFIR, 300.0);
  EXPECT_EQ(fir.PFIR, 1000.0);
  EXPECT_EQ(fir.EFIR, eps.EPSW);
  EXPECT_NEAR(eps.EPSW, kirkwAt(300.0, 1000.0).eps, 1e-12);
}

}  // namespace
}  // namespace kw
