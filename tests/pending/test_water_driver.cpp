// The water driver, the region of the dielectric constant, the high-pressure
// polynomial and the fugacity of water.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "driver/run_state.h"
#include "fortio/single.h"
#include "water/dielectric.h"
#include "water/fugacity.h"
#include "water/water.h"

namespace kw {
namespace {

// A run state with the report and the console going to strings.
struct WaterRun {
  std::ostringstream report, console;
  std::unique_ptr<RunState> rs = std::make_unique<RunState>();
  WaterRun() {
    rs->io.report = fio::RecordWriter(&report);
    rs->io.console = fio::ConsoleWriter(&console);
  }
  RunState& operator*() { return *rs; }
  RunState* operator->() { return rs.get(); }
  // WATER at T degrees C and P bars.
  void water(double T, double P) {
    setPoint(T, P);
    WATER(*rs);
  }
  void setPoint(double T, double P) {
    rs->state.T = T;
    rs->state.P = P;
    rs->state.TK = T + sp(273.15f);
  }
};

// Half a unit in the last digit of a value quoted to `sig` significant digits.
double half(double v, int sig) {
  const double e = std::floor(std::log10(std::abs(v)));
  return 0.5 * std::pow(10.0, e - sig + 1);
}
#define EXPECT_DIGITS(x, v, sig) EXPECT_NEAR((x), (v), half((v), (sig)))

TEST(WaterDriver, RoomTemperatureOneBar) {
  WaterRun r;
  r.water(25.0, 1.0);
  const RunState& rs = *r;
  EXPECT_EQ(rs.state.PW, 1.0);
  EXPECT_EQ(rs.state.TW, 25.0);
  EXPECT_DIGITS(rs.water.epsrec.DENW, 0.99707, 5);
  EXPECT_DIGITS(rs.wprop.VW, 18.068, 5);
  EXPECT_DIGITS(rs.wprop.CPW, 18.022, 5);
  EXPECT_DIGITS(rs.water.epsrec.EPSW, 78.466, 5);
  EXPECT_DIGITS(rs.wdiel.WZ, -0.012744, 5);
  EXPECT_DIGITS(rs.wdiel.WY, -5.8079e-5, 5);
  EXPECT_DIGITS(rs.wdiel.WX, -3.0891e-7, 5);
  EXPECT_DIGITS(rs.wdiel.WQ, 5.9023e-7, 5);
  EXPECT_EQ(rs.firmsg.ILBLNK, 0);
  EXPECT_DIGITS(rs.wprop.GW, -56689.0, 5);
  EXPECT_DIGITS(rs.wprop.HW, -68315.0, 5);
  EXPECT_DIGITS(rs.wprop.SW, 16.717, 5);
  // The fugacity: steam at 1 bar and 25 C has f1 = 0.957.
  EXPECT_EQ(rs.water.fref.F1BAR, sp(0.957f));
  EXPECT_DIGITS(rs.wprop.FUGW, 0.031845, 5);
  EXPECT_EQ(rs.PHIW, rs.wprop.FUGW);
  EXPECT_EQ(rs.water.fref.GWREF, rs.wprop.GW);
  EXPECT_EQ(rs.firmsg.TFIR, 25.0);
  EXPECT_EQ(rs.firmsg.PFIR, 1.0);
  EXPECT_EQ(rs.firmsg.EFIR, rs.water.epsrec.EPSW);
  EXPECT_TRUE(r.report.str().empty());
}

// G - H + T S is the same constant at every state, liquid, steam or
// supercritical; and S = -dG/dT, V = dG/dP, H = G + TS on differences of GW.
TEST(WaterDriver, ReferenceScaleAndThermodynamicIdentities) {
  struct Case {
    double T, P;
  };
  const Case cases[] = {{25.0, 1.0}, {100.0, 1.0}, {300.0, 1000.0}, {400.0, 10.0}, {600.0, 2000.0}, {50.0, 5000.0}};
  const double calPerCm3Bar = 0.1 * sp(0.23900573f);  // cal per (cm3 bar)
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T=" << c.T << " P=" << c.P);
    WaterRun r;
    auto at = [&](double T, double P) {
      r.water(T, P);
      return r->wprop;
    };
    const WProp w = at(c.T, c.P);
    EXPECT_NEAR(w.GW - w.HW + (c.T + sp(273.15f)) * w.SW, 16610.0, 1.0);
    const double ht = 0.01, hp = 1e-3 * c.P;
    const double dgdt = (at(c.T + ht, c.P).GW - at(c.T - ht, c.P).GW) / (2 * ht);
    EXPECT_NEAR(-dgdt, w.SW, 2e-5 * w.SW);
    const double dgdp = (at(c.T, c.P + hp).GW - at(c.T, c.P - hp).GW) / (2 * hp);
    EXPECT_NEAR(dgdp / calPerCm3Bar, w.VW, 2e-5 * w.VW);
    const double dhdt = (at(c.T + ht, c.P).HW - at(c.T - ht, c.P).HW) / (2 * ht);
    EXPECT_NEAR(dhdt, w.CPW, 2e-4 * w.CPW);
  }
}

// The boundaries of the region where the dielectric constant is computed.
TEST(WaterDriver, DielectricRegion) {
  struct Case {
    double T, P;
    int ilblnk;
  };
  const double ps200 = PSAT(200.0);
  const Case cases[] = {
      {25.0, 5000.0, 0},   {25.0, 5000.001, 1}, {25.0, 6000.0, 1},  {600.0, 1000.0, 0}, {600.001, 1000.0, 1},
      {380.0, 200.0, 1},   {380.0, 250.0, 0},   {374.0, 249.99, 1}, {374.0, 250.0, 0},  {100.0, 1.0, 1},
      {200.0, ps200, 0},   {200.0, ps200 * (1 - 1e-9), 1},          {373.99, 230.0, 0}, {25.0, 1.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T=" << c.T << " P=" << c.P);
    EXPECT_EQ(inDielectricRegion(c.P, c.T) ? 0 : 1, c.ilblnk);
    WaterRun r;
    r.water(25.0, 1.0);
    const WDiel before = r->wdiel;
    const FirMsg firBefore = r->firmsg;
    r.water(c.T, c.P);
    EXPECT_EQ(r->firmsg.ILBLNK, c.ilblnk);
    if (c.ilblnk == 1) {
      // Outside: the dielectric functions and the note repeat the last point inside.
      EXPECT_EQ(r->wdiel.WQ, before.WQ);
      EXPECT_EQ(r->wdiel.WX, before.WX);
      EXPECT_EQ(r->wdiel.WY, before.WY);
      EXPECT_EQ(r->wdiel.WZ, before.WZ);
      EXPECT_EQ(r->firmsg.TFIR, firBefore.TFIR);
      EXPECT_EQ(r->firmsg.PFIR, firBefore.PFIR);
      EXPECT_EQ(r->firmsg.EFIR, firBefore.EFIR);
    } else {
      EXPECT_EQ(r->firmsg.TFIR, c.T);
      EXPECT_EQ(r->firmsg.PFIR, c.P);
    }
  }
}

TEST(WaterDriver, SixKilobarsKeepsTheDielectricFunctionsButNotTheProperties) {
  WaterRun r;
  r.water(25.0, 1.0);
  const WProp at1 = r->wprop;
  r.water(25.0, 6000.0);
  EXPECT_EQ(r->firmsg.ILBLNK, 1);
  EXPECT_LT(r->wprop.VW, at1.VW - 1.0);
  EXPECT_GT(r->wprop.GW, at1.GW + 100.0);
  EXPECT_NE(r->wprop.HW, at1.HW);
  EXPECT_NE(r->wprop.SW, at1.SW);
  EXPECT_NE(r->wprop.CPW, at1.CPW);
  // The same properties as a fresh run at 6000 bars.
  WaterRun fresh;
  fresh.water(25.0, 6000.0);
  EXPECT_EQ(r->wprop.GW, fresh->wprop.GW);
  EXPECT_EQ(r->wprop.VW, fresh->wprop.VW);
}

TEST(WaterDriver, BoilingPointAtOneBarIsSteam) {
  WaterRun r;
  r.water(25.0, 1.0);
  r.water(100.0, 1.0);
  EXPECT_EQ(r->firmsg.ILBLNK, 1);
  EXPECT_NEAR(r->wprop.VW, 30556.0, 0.5);
  // G at the point and the 1-bar reference are the same equation-of-state value.
  EXPECT_EQ(r->water.fref.FLNR, 0.0);
  EXPECT_EQ(r->water.fref.F1BAR, sp(0.9851f));
  EXPECT_EQ(r->wprop.FUGW, sp(0.9851f));
}

TEST(WaterDriver, PfirHoldsBars) {
  WaterRun r;
  r.water(300.0, 2000.0);
  EXPECT_EQ(r->firmsg.ILBLNK, 0);
  EXPECT_EQ(r->firmsg.PFIR, 2000.0);
  EXPECT_EQ(r->firmsg.TFIR, 300.0);
  EXPECT_EQ(r->firmsg.EFIR, r->water.epsrec.EPSW);
  r.water(300.0, 6000.0);
  EXPECT_EQ(r->firmsg.PFIR, 2000.0);
}

TEST(WaterDriver, DielectricFunctionsFromEpsrec) {
  WaterRun r;
  r.water(450.0, 3000.0);
  const EpsRec& e = r->water.epsrec;
  EXPECT_DOUBLE_EQ(r->wdiel.WZ, -1.0 / e.EPSW);
  EXPECT_DOUBLE_EQ(r->wdiel.WY, e.DLEDT / e.EPSW);
  EXPECT_DOUBLE_EQ(r->wdiel.WQ, e.DLEDP / e.EPSW);
  EXPECT_DOUBLE_EQ(r->wdiel.WX, (e.D2LEDT - e.DLEDT * e.DLEDT) / e.EPSW);
}

TEST(WaterDriver, NoDielectricConstantYetLeavesZeroFunctions) {
  WaterRun r;
  r.water(25.0, 6000.0);
  EXPECT_EQ(r->firmsg.ILBLNK, 1);
  EXPECT_EQ(r->wdiel.WQ, 0.0);
  EXPECT_EQ(r->wdiel.WZ, 0.0);
  EXPECT_TRUE(std::isfinite(r->wprop.GW));
}

// A density that did not converge is reported on the report file, and the
// evaluation goes on with the last density.
TEST(WaterDriver, UnconvergedDensityIsReported) {
  WaterRun r;
  r.water(0.0, 90000.0);
  double pseos = 0;
  const HaarResult h = HAAR(sp(273.15f), 90000.0, pseos);
  ASSERT_FALSE(h.converged);
  EXPECT_EQ(r.report.str(),
            "0     AT 273.15K AND90000.0000BARS CONVERGENCE OF THE DENSITY WAS NOT ACHIEVED --\r\n"
            "          THE DENSITY IS" + fio::fmtF(h.rho, 8, 6) + "\r\n");
  EXPECT_EQ(r->water.epsrec.DENW, h.rho);
  EXPECT_TRUE(std::isfinite(r->wprop.GW));
  // A converged state writes nothing.
  WaterRun ok;
  ok.water(300.0, 1000.0);
  EXPECT_TRUE(ok.report.str().empty());
}

// Every state a run reaches gives finite results.
TEST(WaterDriver, FiniteOverTheRangeOfUse) {
  WaterRun r;
  r.water(25.0, 1.0);
  const double temps[] = {0.0, 0.01, 25.0, 99.99, 100.0, 150.0, 250.0, 350.0, 373.9, 374.0, 380.0, 450.0, 600.0, 800.0, 1000.0};
  const double pres[] = {1.0, 10.0, 100.0, 221.0, 500.0, 1000.0, 2000.0, 5000.0, 8000.0, 10000.0};
  for (double T : temps) {
    for (double P : pres) {
      SCOPED_TRACE(testing::Message() << "T=" << T << " P=" << P);
      r.water(T, P);
      const WProp& w = r->wprop;
      const WDiel& d = r->wdiel;
      for (double v : {w.GW, w.HW, w.SW, w.CPW, w.VW, w.FUGW, r->PHIW, d.WQ, d.WX, d.WY, d.WZ})
        EXPECT_TRUE(std::isfinite(v));
      EXPECT_GT(w.VW, 0.0);
      EXPECT_GT(w.FUGW, 0.0);
    }
  }
}

TEST(WaterDriver, TraceLines) {
  WaterRun r;
  r->IDEBUG = 1;
  r.water(25.0, 1.0);
  r.water(25.0, 6000.0);
  const std::string out = r.console.str();
  EXPECT_NE(out.find("ENTERING WATER"), std::string::npos);
  EXPECT_NE(out.find("ENTERING PTSORT"), std::string::npos);
  EXPECT_NE(out.find("ENTERING KIRKW"), std::string::npos);
  EXPECT_NE(out.find("ENTERING D1"), std::string::npos);
  EXPECT_NE(out.find("ENTERING P1"), std::string::npos);
  EXPECT_NE(out.find("     EXITING WATER"), std::string::npos);
  // The exit lines of PTSORT carry ILBLNK: 0 inside the region, 1 outside.
  std::string values;
  const std::string key = "     EXITING PTSORT, ILBLNK= ";
  for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
    std::size_t v = at + key.size();
    while (v < out.size() && out[v] == ' ') ++v;
    const std::size_t end = out.find("\r\n", v);
    ASSERT_NE(end, std::string::npos);
    values += out.substr(v, end - v) + ";";
  }
  EXPECT_EQ(values, "0;1;");
}

// ---- fugacity ------------------------------------------------------------

TEST(WaterFugacity, TableInterpolation) {
  const auto ph1t = ph1tTable();
  ASSERT_EQ(ph1t.size(), 112u);
  ASSERT_EQ(gsattTable().size(), 21u);
  ASSERT_EQ(phsattTable().size(), 21u);
  struct Case {
    double t, v;
  };
  const Case cases[] = {
      {0.0, sp(0.935f)},   {25.0, sp(0.957f)},  {555.0, sp(1.f)},  {22.5, 0.9553},
      {102.5, 0.9856},     {2.5, 0.938},        {552.5, 0.99975},
      // below 0 C the line of the first interval, beyond 555 C that of the last
      {-5.0, 0.929},       {-2.5, 0.932},       {560.0, 1.0005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t=" << c.t);
    EXPECT_NEAR(interp5(ph1t, c.t), c.v, 1e-6);
  }
  EXPECT_EQ(interp5(ph1t, 25.0), sp(0.957f));
  EXPECT_NEAR(interp5(gsattTable(), 22.5), -56648.5, 1e-9);
  EXPECT_NEAR(interp5(phsattTable(), 97.5), 0.9857, 1e-6);
  // Far outside the grid and not a number: never a read outside the table.
  EXPECT_TRUE(std::isfinite(interp5(gsattTable(), -1e6)));
  EXPECT_TRUE(std::isfinite(interp5(gsattTable(), 1e6)));
  EXPECT_TRUE(std::isnan(interp5(gsattTable(), std::nan(""))));
}

TEST(WaterFugacity, ReferenceValues) {
  struct Case {
    double T, P, fugw, sig, phiw;
  };
  const Case cases[] = {
      {25.0, 1.0, 0.031845, 5, 0.031845},
      {300.0, 1000.0, 105.02, 5, 0.10502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T=" << c.T << " P=" << c.P);
    WaterRun r;
    r.water(25.0, 1.0);
    r.water(c.T, c.P);
    EXPECT_DIGITS(r->wprop.FUGW, c.fugw, c.sig);
    EXPECT_DIGITS(r->PHIW, c.phiw, c.sig);
  }
  WaterRun r;
  r.water(600.0, 1000.0);
  EXPECT_EQ(r->water.fref.F1BAR, 1.0);
  r.water(22.5, 1.0);
  EXPECT_NEAR(r->water.fref.F1BAR, 0.9553, 1e-6);
  r.water(102.5, 5.0);
  EXPECT_NEAR(r->water.fref.F1BAR, 0.9856, 1e-6);
}

// The fugacity of the liquid along the saturation curve is that of the
// vapour: the two branches of the 1-bar reference agree at 100 C.
TEST(WaterFugacity, LowTemperatureReferenceJoinsTheEquationOfState) {
  WaterRun r;
  r->state.TW = 99.999;
  const P1Result lo = P1(*r);
  r->state.TW = 100.0;
  const P1Result hi = P1(*r);
  // The tables and the equation of state differ by a few cal/mol.
  EXPECT_NEAR(lo.G1B, hi.G1B, 1.0);
  // Liquid at saturation: the fugacity equals phi_s * PSAT.
  WaterRun s;
  s.water(50.0, PSAT(50.0) * 1.0000001);
  EXPECT_NEAR(s->wprop.FUGW, interp5(phsattTable(), 50.0) * PSAT(50.0), 1e-2 * s->wprop.FUGW);
}

TEST(WaterFugacity, BelowFreezingStaysFinite) {
  WaterRun r;
  r.water(25.0, 1.0);
  for (double T : {-0.5, -5.0, -20.0}) {
    SCOPED_TRACE(T);
    r.water(T, 1000.0);
    EXPECT_TRUE(std::isfinite(r->wprop.FUGW));
    EXPECT_GT(r->wprop.FUGW, 0.0);
    EXPECT_NEAR(r->water.fref.F1BAR, interp5(ph1tTable(), T), 0.0);
  }
}

TEST(WaterFugacity, CacheSharedWithinTolerance) {
  WaterRun r;
  r.water(150.0, 10.0);
  ASSERT_EQ(r->water.NCACHE, 1);
  EXPECT_EQ(r->water.TCACHE(1), 150.0);
  const double g150 = r->water.GCACHE(1);
  // A temperature within 0.0001 degrees takes the cached value.
  r->water.GCACHE(1) = g150 + 1.0;
  r->state.TW = 150.00009;
  EXPECT_EQ(P1(*r).G1B, g150 + 1.0);
  r->state.TW = 149.99991;
  EXPECT_EQ(P1(*r).G1B, g150 + 1.0);
  EXPECT_EQ(r->water.NCACHE, 1);
  // Further away: a new entry.
  r->state.TW = 150.0002;
  const double g = P1(*r).G1B;
  EXPECT_EQ(r->water.NCACHE, 2);
  EXPECT_EQ(r->water.TCACHE(2), 150.0002);
  EXPECT_EQ(r->water.GCACHE(2), g);
  EXPECT_NEAR(g, g150, 0.01);
  // Below 100 C nothing is cached.
  r.water(99.0, 10.0);
  EXPECT_EQ(r->water.NCACHE, 2);
}

TEST(WaterFugacity, ReferenceLeavesPointAndNoteAlone) {
  WaterRun r;
  r->state.PW = 1234.0;
  r->state.TW = 250.0;
  r->firmsg = FirMsg{0, 11.0, 22.0, 33.0};
  const P1Result p = P1(*r);
  EXPECT_EQ(r->state.PW, 1234.0);
  EXPECT_EQ(r->firmsg.ILBLNK, 0);
  EXPECT_EQ(r->firmsg.TFIR, 11.0);
  EXPECT_EQ(r->firmsg.PFIR, 22.0);
  EXPECT_EQ(r->firmsg.EFIR, 33.0);
  // G1B is water at 1 bar.
  double pseos = 0;
  EXPECT_EQ(p.G1B, HAAR(250.0 + sp(273.15f), 1.0, pseos).G);
}

TEST(WaterFugacity, FullCacheComputesAfresh) {
  WaterRun r;
  for (int i = 1; i <= MXCACHE; ++i) {
    r->state.TW = 100.0 + i;
    P1(*r);
  }
  ASSERT_EQ(r->water.NCACHE, MXCACHE);
  EXPECT_EQ(r->water.TCACHE(MXCACHE), 100.0 + MXCACHE);
  WaterRun fresh;
  fresh->state.TW = 300.5;
  const double expect = P1(*fresh).G1B;
  for (int k = 0; k < 2; ++k) {
    r->state.TW = 300.5;
    EXPECT_EQ(P1(*r).G1B, expect);
    EXPECT_EQ(r->water.NCACHE, MXCACHE);
    EXPECT_EQ(r->water.TCACHE(MXCACHE), 100.0 + MXCACHE);
  }
  // A cached temperature still comes from the cache.
  r->water.GCACHE(50) = -1.0;
  r->state.TW = 150.0;
  EXPECT_EQ(P1(*r).G1B, -1.0);
}

// ---- high-pressure water -------------------------------------------------

TEST(HighPressureWater, Polynomial) {
  struct Case {
    double P, T, GW, SW, HW, VW;
  };
  const Case cases[] = {
      {10000.0, 25.0, -52879.45, 15.3149, -64922.21, 14.5255},
      {20000.0, 500.0, -60381.70, 28.8932, NAN, 15.3214},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T=" << c.T << " P=" << c.P);
    WaterRun r;
    r.setPoint(c.T, c.P);
    r->wprop.CPW = 17.5;
    r->wprop.FUGW = 3.0;
    r->wdiel.WQ = 2.0;
    HYDRFN(*r);
    const WProp& w = r->wprop;
    EXPECT_NEAR(w.GW, c.GW, 0.005);
    EXPECT_NEAR(w.SW, c.SW, 0.00005);
    if (!std::isnan(c.HW)) {
      EXPECT_NEAR(w.HW, c.HW, 0.005);
    }
    EXPECT_NEAR(w.VW, c.VW, 0.00005);
    EXPECT_NEAR(w.GW - w.HW + (c.T + sp(273.15f)) * w.SW, 16608.8, 0.1);
    EXPECT_EQ(w.CPW, 17.5);
    EXPECT_EQ(w.FUGW, 3.0);
    EXPECT_EQ(r->wdiel.WQ, 2.0);
    // S = -dG/dT and V = dG/dP against differences of the polynomial.
    auto g = [&](double T, double P) {
      r.setPoint(T, P);
      HYDRFN(*r);
      return r->wprop.GW;
    };
    const WProp at = w;
    const double st = -(g(c.T + 0.01, c.P) - g(c.T - 0.01, c.P)) / 0.02;
    const double vp = (g(c.T, c.P + 1.0) - g(c.T, c.P - 1.0)) / 2.0 / sp(0.0239f);
    EXPECT_NEAR(st, at.SW, 1e-6);
    EXPECT_NEAR(vp, at.VW, 1e-6);
  }
  WaterRun z;
  z.setPoint(0.0, 15000.0);
  HYDRFN(*z);
  for (double v : {z->wprop.GW, z->wprop.SW, z->wprop.HW, z->wprop.VW}) EXPECT_TRUE(std::isfinite(v));
}

TEST(HighPressureWater, FugacityAtTwentyKilobars) {
  WaterRun r;
  r.water(25.0, 1.0);
  r->pass.ICON = 1;
  r.setPoint(25.0, 20000.0);
  r->state.PW = 20000.0;
  r->state.TW = 25.0;
  HYDRFN(*r);
  FUGAFN(*r);
  EXPECT_DIGITS(r->wprop.FUGW, 5440.0, 4);
  EXPECT_EQ(r->state.P, 20000.0);
  EXPECT_EQ(r->state.PW, 20000.0);
  EXPECT_EQ(r->PHIW, r->wprop.FUGW / 20000.0);
  EXPECT_EQ(r->water.TKFUG, r->state.TK);
  // FREF is the 10 kbar water.
  WaterRun w;
  w.water(25.0, 10000.0);
  EXPECT_EQ(r->water.fref.GWREF, w->wprop.GW);
  EXPECT_EQ(r->water.fref.FLNR, w->water.fref.FLNR);
}

TEST(HighPressureWater, FugacityAtOrBelowTenKilobarsUnchanged) {
  WaterRun r;
  r.water(25.0, 10000.0);
  const double fugw = r->wprop.FUGW, phiw = r->PHIW;
  r->wprop.GW = -1.0;
  FUGAFN(*r);
  EXPECT_EQ(r->wprop.FUGW, fugw);
  EXPECT_EQ(r->PHIW, phiw);
}

// Along an isotherm (ICON 2) above 10 kbar the 10 kbar water is computed at
// the first point only; elsewhere at every point.
TEST(HighPressureWater, IsothermReusesTheTenKilobarReference) {
  auto point = [](WaterRun& r, double T, double P) {
    r.setPoint(T, P);
    r->state.PW = P;
    r->state.TW = T;
    HYDRFN(*r);
    FUGAFN(*r);
  };
  WaterRun a, b;
  a.water(25.0, 1.0);
  b.water(25.0, 1.0);
  a->pass.ICON = 2;
  b->pass.ICON = 1;
  point(a, 400.0, 15000.0);
  point(b, 400.0, 15000.0);
  EXPECT_EQ(a->wprop.FUGW, b->wprop.FUGW);
  // WATER rewrites CPW: a marker shows whether it ran.
  a->wprop.CPW = -7.0;
  b->wprop.CPW = -7.0;
  point(a, 400.0, 20000.0);
  point(b, 400.0, 20000.0);
  EXPECT_EQ(a->wprop.CPW, -7.0);
  EXPECT_NE(b->wprop.CPW, -7.0);
  EXPECT_EQ(a->wprop.FUGW, b->wprop.FUGW);
  EXPECT_GT(a->wprop.FUGW, 0.0);
  // A new temperature computes the 10 kbar water again.
  point(a, 450.0, 20000.0);
  EXPECT_NE(a->wprop.CPW, -7.0);
}

}  // namespace
}  // namespace kw
