// The water driver, the region of the dielectric constant, the high-pressure
// polynomial and the fugacity of water.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/notes.h"
#include "core/state.h"
#include "core/single.h"
#include "report/report.h"
#include "water/dielectric.h"
#include "water/fugacity.h"
#include "water/water.h"

namespace kw {
namespace {

// The water model's memory, with the notes it raises kept in a list and
// written by the report layer to a report and a console held in strings.
struct WaterRun : NoteSink {
  std::ostringstream report, console;
  fio::ConsoleWriter consoleWriter{&console};
  fio::RecordWriter reportWriter{&report}, plotWriter;
  Report out{consoleWriter, reportWriter, plotWriter};
  ReportNotes text{out};
  std::vector<Note> notes;  // every note but the trace
  WaterMemory wm;
  bool traceOn = false;

  void note(const Note& n) override {
    if (n.kind != NoteKind::Trace) notes.push_back(n);
    text.note(n);
  }
  Notes raiser() { return Notes(this, traceOn); }
  WaterMemory* operator->() { return &wm; }
  // WATER at T degrees C and P bars.
  void water(double T, double P) { waterProperties(StatePoint::at(P, T), wm, true, raiser()); }
  double p1(double TW) { return oneBarReference(TW, wm, raiser()).G1B; }
};

// Half a unit in the last digit of a value quoted to `sig` significant digits.
double half(double v, int sig) {
  const double e = std::floor(std::log10(std::abs(v)));
  return 0.5 * std::pow(10.0, e - sig + 1);
}
#define EXPECT_DIGITS(x, v, sig) EXPECT_NEAR((x), (v), half((v), (sig)))

TEST(WaterDriver, RoomTemperatureOneBar) {
  WaterRun r;
  const StatePoint at = StatePoint::at(1.0, 25.0);
  EXPECT_EQ(at.PW, 1.0);
  EXPECT_EQ(at.TW, 25.0);
  waterProperties(at, r.wm, true, r.raiser());
  const WaterMemory& rs = r.wm;
  EXPECT_DIGITS(rs.seed().epsrec.DENW, 0.99707, 5);
  EXPECT_DIGITS(rs.wprop.VW, 18.068, 5);
  EXPECT_DIGITS(rs.wprop.CPW, 18.022, 5);
  EXPECT_DIGITS(rs.seed().epsrec.EPSW, 78.466, 5);
  EXPECT_DIGITS(rs.wdiel.WZ, -0.012744, 5);
  EXPECT_DIGITS(rs.wdiel.WY, -5.8079e-5, 5);
  EXPECT_DIGITS(rs.wdiel.WX, -3.0891e-7, 5);
  EXPECT_DIGITS(rs.wdiel.WQ, 5.9023e-7, 5);
  EXPECT_FALSE(rs.firmsg.outside);
  EXPECT_DIGITS(rs.wprop.GW, -56689.0, 5);
  EXPECT_DIGITS(rs.wprop.HW, -68315.0, 5);
  EXPECT_DIGITS(rs.wprop.SW, 16.717, 5);
  // The fugacity: steam at 1 bar and 25 C has f1 = 0.957.
  EXPECT_EQ(rs.seed().fref.F1BAR, sp(0.957f));
  EXPECT_DIGITS(rs.wprop.FUGW, 0.031845, 5);
  EXPECT_EQ(rs.PHIW, rs.wprop.FUGW);
  EXPECT_EQ(rs.seed().fref.GWREF, rs.wprop.GW);
  EXPECT_EQ(rs.firmsg.TFIR, 25.0);
  EXPECT_EQ(rs.firmsg.PFIR, 1.0);
  EXPECT_EQ(rs.firmsg.EFIR, rs.seed().epsrec.EPSW);
  EXPECT_TRUE(r.notes.empty());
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
  const double ps200 = saturationPressure(200.0);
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
    EXPECT_EQ((r->firmsg.outside ? 1 : 0), c.ilblnk);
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
  EXPECT_EQ((r->firmsg.outside ? 1 : 0), 1);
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
  EXPECT_EQ((r->firmsg.outside ? 1 : 0), 1);
  EXPECT_NEAR(r->wprop.VW, 30556.0, 0.5);
  // G at the point and the 1-bar reference are the same equation-of-state value.
  EXPECT_EQ(r->seed().fref.FLNR, 0.0);
  EXPECT_EQ(r->seed().fref.F1BAR, sp(0.9851f));
  EXPECT_EQ(r->wprop.FUGW, sp(0.9851f));
}

TEST(WaterDriver, PfirHoldsBars) {
  WaterRun r;
  r.water(300.0, 2000.0);
  EXPECT_EQ((r->firmsg.outside ? 1 : 0), 0);
  EXPECT_EQ(r->firmsg.PFIR, 2000.0);
  EXPECT_EQ(r->firmsg.TFIR, 300.0);
  EXPECT_EQ(r->firmsg.EFIR, r->seed().epsrec.EPSW);
  r.water(300.0, 6000.0);
  EXPECT_EQ(r->firmsg.PFIR, 2000.0);
}

TEST(WaterDriver, DielectricFunctionsFromEpsrec) {
  WaterRun r;
  r.water(450.0, 3000.0);
  const EpsRec& e = r->seed().epsrec;
  EXPECT_DOUBLE_EQ(r->wdiel.WZ, -1.0 / e.EPSW);
  EXPECT_DOUBLE_EQ(r->wdiel.WY, e.DLEDT / e.EPSW);
  EXPECT_DOUBLE_EQ(r->wdiel.WQ, e.DLEDP / e.EPSW);
  EXPECT_DOUBLE_EQ(r->wdiel.WX, (e.D2LEDT - e.DLEDT * e.DLEDT) / e.EPSW);
}

TEST(WaterDriver, NoDielectricConstantYetLeavesZeroFunctions) {
  WaterRun r;
  r.water(25.0, 6000.0);
  EXPECT_EQ((r->firmsg.outside ? 1 : 0), 1);
  EXPECT_EQ(r->wdiel.WQ, 0.0);
  EXPECT_EQ(r->wdiel.WZ, 0.0);
  EXPECT_TRUE(std::isfinite(r->wprop.GW));
}

// A density that did not converge raises a note (written on the report file
// by the report layer), and the evaluation goes on with the last density.
TEST(WaterDriver, UnconvergedDensityIsReported) {
  WaterRun r;
  r.water(0.0, 90000.0);
  double pseos = 0;
  const HaarResult h = haarGallagherKell(sp(273.15f), 90000.0, pseos);
  ASSERT_FALSE(h.converged);
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0].kind, NoteKind::DensityNotConverged);
  ASSERT_EQ(r.notes[0].values.size(), 3u);
  EXPECT_EQ(std::get<double>(r.notes[0].values[0]), sp(273.15f));
  EXPECT_EQ(std::get<double>(r.notes[0].values[1]), 90000.0);
  EXPECT_EQ(std::get<double>(r.notes[0].values[2]), h.rho);
  EXPECT_EQ(r.report.str(),
            "0     AT 273.15K AND90000.0000BARS CONVERGENCE OF THE DENSITY WAS NOT ACHIEVED --\r\n"
            "          THE DENSITY IS" + fio::fmtF(h.rho, 8, 6) + "\r\n");
  EXPECT_EQ(r->seed().epsrec.DENW, h.rho);
  EXPECT_TRUE(std::isfinite(r->wprop.GW));
  // A converged state writes nothing.
  WaterRun ok;
  ok.water(300.0, 1000.0);
  EXPECT_TRUE(ok.notes.empty());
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
  r.traceOn = true;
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
  EXPECT_EQ(r->seed().fref.F1BAR, 1.0);
  r.water(22.5, 1.0);
  EXPECT_NEAR(r->seed().fref.F1BAR, 0.9553, 1e-6);
  r.water(102.5, 5.0);
  EXPECT_NEAR(r->seed().fref.F1BAR, 0.9856, 1e-6);
}

// The fugacity of the liquid along the saturation curve is that of the
// vapour: the two branches of the 1-bar reference agree at 100 C.
TEST(WaterFugacity, LowTemperatureReferenceJoinsTheEquationOfState) {
  WaterRun r;
  const P1Result lo = oneBarReference(99.999, r.wm);
  const P1Result hi = oneBarReference(100.0, r.wm);
  // The tables and the equation of state differ by a few cal/mol.
  EXPECT_NEAR(lo.G1B, hi.G1B, 1.0);
  // Liquid at saturation: the fugacity equals phi_s * PSAT.
  WaterRun s;
  s.water(50.0, saturationPressure(50.0) * 1.0000001);
  EXPECT_NEAR(s->wprop.FUGW, interp5(phsattTable(), 50.0) * saturationPressure(50.0), 1e-2 * s->wprop.FUGW);
}

TEST(WaterFugacity, BelowFreezingStaysFinite) {
  WaterRun r;
  r.water(25.0, 1.0);
  for (double T : {-0.5, -5.0, -20.0}) {
    SCOPED_TRACE(T);
    r.water(T, 1000.0);
    EXPECT_TRUE(std::isfinite(r->wprop.FUGW));
    EXPECT_GT(r->wprop.FUGW, 0.0);
    EXPECT_NEAR(r->seed().fref.F1BAR, interp5(ph1tTable(), T), 0.0);
  }
}

TEST(WaterFugacity, CacheHoldsABoundedNumberOfTemperatures) {
  OneBarCache c;
  const std::size_t n = OneBarCache::kCapacity;
  for (std::size_t i = 0; i < n; ++i) c.add(100.0 + 0.001 * static_cast<double>(i), static_cast<double>(i));
  EXPECT_EQ(c.size(), n);
  ASSERT_NE(c.find(100.0), nullptr);
  EXPECT_EQ(*c.find(100.0), 0.0);
  // one more starts it afresh: the new temperature alone is held
  c.add(500.0, -1.0);
  EXPECT_EQ(c.size(), 1u);
  EXPECT_EQ(c.find(100.0), nullptr);
  ASSERT_NE(c.find(500.0), nullptr);
  EXPECT_EQ(*c.find(500.0), -1.0);
}

TEST(WaterFugacity, CacheSharedWithinTolerance) {
  WaterRun r;
  r.water(150.0, 10.0);
  ASSERT_EQ(r->seed().oneBar.size(), 1u);
  ASSERT_NE(r->seed().oneBar.find(150.0), nullptr);
  const double g150 = *r->seed().oneBar.find(150.0);
  double pseos = 0;
  EXPECT_EQ(g150, haarGallagherKell(150.0 + sp(273.15f), 1.0, pseos).G);
  // A temperature within 0.0001 degrees takes the value held (a marker here).
  WaterMemory m;
  m.seed().oneBar.add(150.0, g150 + 1.0);
  EXPECT_EQ(oneBarReference(150.00009, m).G1B, g150 + 1.0);
  EXPECT_EQ(oneBarReference(149.99991, m).G1B, g150 + 1.0);
  EXPECT_EQ(m.seed().oneBar.size(), 1u);
  // Within the tolerance of two entries the earliest wins, even when the
  // later one is nearer.
  m.seed().oneBar.add(150.00015, -5.0);
  EXPECT_EQ(oneBarReference(150.00008, m).G1B, g150 + 1.0);
  EXPECT_EQ(oneBarReference(150.00022, m).G1B, -5.0);
  EXPECT_EQ(m.seed().oneBar.size(), 2u);
  // Further away: a new entry.
  const double g = r.p1(150.0002);
  EXPECT_EQ(r->seed().oneBar.size(), 2u);
  ASSERT_NE(r->seed().oneBar.find(150.0002), nullptr);
  EXPECT_EQ(*r->seed().oneBar.find(150.0002), g);
  EXPECT_NEAR(g, g150, 0.01);
  // Below 100 C nothing is cached.
  r.water(99.0, 10.0);
  EXPECT_EQ(r->seed().oneBar.size(), 2u);
}

TEST(WaterFugacity, ReferenceLeavesPointAndNoteAlone) {
  WaterRun r;
  // P1 works at its own point (1 bar, TW): it receives no state point it
  // could move, and the caller's dielectric note and values stand.
  r->firmsg = FirMsg{false, 11.0, 22.0, 33.0};
  r->seed().epsrec.EPSW = 44.0;
  const P1Result p = oneBarReference(250.0, r.wm);
  EXPECT_FALSE(r->firmsg.outside);
  EXPECT_EQ(r->firmsg.TFIR, 11.0);
  EXPECT_EQ(r->firmsg.PFIR, 22.0);
  EXPECT_EQ(r->firmsg.EFIR, 33.0);
  EXPECT_EQ(r->seed().epsrec.EPSW, 44.0);
  // G1B is water at 1 bar.
  double pseos = 0;
  EXPECT_EQ(p.G1B, haarGallagherKell(250.0 + sp(273.15f), 1.0, pseos).G);
}

// The 1-bar cache once held at most 175 temperatures; it holds any number
// now, and a value held gives the same answer as one computed afresh.
TEST(WaterFugacity, ManyTemperaturesGiveTheSameValuesCachedOrNot) {
  WaterRun r;
  for (int i = 1; i <= 300; ++i) r.p1(100.0 + i);
  ASSERT_EQ(r->seed().oneBar.size(), 300u);
  for (double t : {101.0, 150.0, 275.0, 276.0, 300.5, 350.0, 399.0, 400.0, 420.25}) {
    SCOPED_TRACE(t);
    WaterMemory fresh;
    const P1Result expect = oneBarReference(t, fresh);
    const std::size_t held = r->seed().oneBar.size();
    const bool cached = r->seed().oneBar.find(t) != nullptr;
    const P1Result got = oneBarReference(t, r.wm);
    EXPECT_EQ(got.G1B, expect.G1B);
    EXPECT_EQ(got.F1, expect.F1);
    EXPECT_EQ(r->seed().oneBar.size(), cached ? held : held + 1);
    // and again, now from the cache
    EXPECT_EQ(oneBarReference(t, r.wm).G1B, expect.G1B);
    EXPECT_EQ(r->seed().oneBar.size(), cached ? held : held + 1);
  }
}

TEST(WaterFugacity, FullCacheComputesAfresh) {
  WaterRun r;
  constexpr int kOldCapacity = 175;
  for (int i = 1; i <= kOldCapacity; ++i) r.p1(100.0 + i);
  ASSERT_EQ(r->seed().oneBar.size(), std::size_t{kOldCapacity});
  ASSERT_NE(r->seed().oneBar.find(100.0 + kOldCapacity), nullptr);
  WaterMemory fresh;
  const double expect = oneBarReference(300.5, fresh).G1B;
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(r.p1(300.5), expect);
    // the 176th temperature is held as well
    EXPECT_EQ(r->seed().oneBar.size(), std::size_t{kOldCapacity} + 1);
    ASSERT_NE(r->seed().oneBar.find(300.5), nullptr);
    EXPECT_EQ(*r->seed().oneBar.find(300.5), expect);
  }
  // A cached temperature still comes from the cache: no equation of state
  // is solved for it.
  r.traceOn = true;
  r.console.str("");
  ASSERT_NE(r->seed().oneBar.find(150.0), nullptr);
  EXPECT_EQ(r.p1(150.0), *r->seed().oneBar.find(150.0));
  EXPECT_EQ(r.console.str().find("ENTERING PTSORT"), std::string::npos);
  EXPECT_NE(r.console.str().find("ENTERING P1"), std::string::npos);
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
    r->wprop.CPW = 17.5;
    r->wprop.FUGW = 3.0;
    r->wdiel.WQ = 2.0;
    highPressureWaterProperties(c.P, c.T, r->wprop);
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
      highPressureWaterProperties(P, T, r->wprop);
      return r->wprop.GW;
    };
    const WProp at = w;
    const double st = -(g(c.T + 0.01, c.P) - g(c.T - 0.01, c.P)) / 0.02;
    const double vp = (g(c.T, c.P + 1.0) - g(c.T, c.P - 1.0)) / 2.0 / sp(0.0239f);
    EXPECT_NEAR(st, at.SW, 1e-6);
    EXPECT_NEAR(vp, at.VW, 1e-6);
  }
  WaterRun z;
  highPressureWaterProperties(15000.0, 0.0, z->wprop);
  for (double v : {z->wprop.GW, z->wprop.SW, z->wprop.HW, z->wprop.VW}) EXPECT_TRUE(std::isfinite(v));
}

TEST(HighPressureWater, FugacityAtTwentyKilobars) {
  WaterRun r;
  r.water(25.0, 1.0);
  const StatePoint at = StatePoint::at(20000.0, 25.0);
  highPressureWaterProperties(at.P, at.T, r->wprop);
  fugacityAbove10kb(at, false, r.wm);  // not along an isotherm
  EXPECT_DIGITS(r->wprop.FUGW, 5440.0, 4);
  // The 10 kbar join evaluates its own point: the caller's stays.
  EXPECT_EQ(at.P, 20000.0);
  EXPECT_EQ(at.PW, 20000.0);
  EXPECT_EQ(r->PHIW, r->wprop.FUGW / 20000.0);
  EXPECT_EQ(r->seed().TKFUG, at.TK);
  // FREF is the 10 kbar water.
  WaterRun w;
  w.water(25.0, 10000.0);
  EXPECT_EQ(r->seed().fref.GWREF, w->wprop.GW);
  EXPECT_EQ(r->seed().fref.FLNR, w->seed().fref.FLNR);
}

TEST(HighPressureWater, FugacityAtOrBelowTenKilobarsUnchanged) {
  WaterRun r;
  r.water(25.0, 10000.0);
  const double fugw = r->wprop.FUGW, phiw = r->PHIW;
  r->wprop.GW = -1.0;
  fugacityAbove10kb(StatePoint::at(10000.0, 25.0), false, r.wm);
  EXPECT_EQ(r->wprop.FUGW, fugw);
  EXPECT_EQ(r->PHIW, phiw);
}

// Along an isotherm (ICON 2) above 10 kbar the 10 kbar water is computed at
// the first point only; elsewhere at every point.
TEST(HighPressureWater, IsothermReusesTheTenKilobarReference) {
  // a is on an isotherm (path option 2), b on an isobar (option 1)
  auto point = [](WaterRun& r, bool isotherm, double T, double P) {
    const StatePoint at = StatePoint::at(P, T);
    highPressureWaterProperties(at.P, at.T, r->wprop);
    fugacityAbove10kb(at, isotherm, r.wm);
  };
  WaterRun a, b;
  a.water(25.0, 1.0);
  b.water(25.0, 1.0);
  point(a, true, 400.0, 15000.0);
  point(b, false, 400.0, 15000.0);
  EXPECT_EQ(a->wprop.FUGW, b->wprop.FUGW);
  // WATER rewrites CPW: a marker shows whether it ran.
  a->wprop.CPW = -7.0;
  b->wprop.CPW = -7.0;
  point(a, true, 400.0, 20000.0);
  point(b, false, 400.0, 20000.0);
  EXPECT_EQ(a->wprop.CPW, -7.0);
  EXPECT_NE(b->wprop.CPW, -7.0);
  EXPECT_EQ(a->wprop.FUGW, b->wprop.FUGW);
  EXPECT_GT(a->wprop.FUGW, 0.0);
  // A new temperature computes the 10 kbar water again.
  point(a, true, 450.0, 20000.0);
  EXPECT_NE(a->wprop.CPW, -7.0);
}

}  // namespace
}  // namespace kw
