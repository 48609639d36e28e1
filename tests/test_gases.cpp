// Gas properties at TK and the fugacity coefficients of the gases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "core/notes.h"
#include "core/reaction.h"
#include "core/single.h"
#include "database/kinds.h"
#include "gases/fugacity.h"
#include "gases/gases.h"
#include "gases/kerjak.h"
#include "minerals/minerals.h"
#include "report/report.h"

namespace kw {
namespace {

// The seed's gas number inx (index 1300 + inx): its record's fugacity model.
GasData gasOf(int inx) {
  const db::GasModel m = db::gasModel(1300 + inx);
  GasData g;
  g.INX = m.number;
  g.TCRIT = m.TCRIT;
  g.PCRIT = m.PCRIT;
  return g;
}
double fcoeff(int modeq, double TK, double P, int inx, GasMemory& gm, const Notes& notes = {}) {
  return fugacityCoefficient(modeq, TK, P, gasOf(inx), db::gasModel(1300 + inx).kind, gm, notes);
}
double critTemp(int inx) { return gasOf(inx).TCRIT; }
double critPres(int inx) { return gasOf(inx).PCRIT; }
RedlichKwongForm formOf(int inx) { return inx == 5 ? RedlichKwongForm::CarbonDioxide : RedlichKwongForm::Critical; }

// The notes the models raise: kept in a list (the trace apart) and written
// by the report layer to a console held in a string.
struct TextNotes : NoteSink {
  std::ostringstream console;
  fio::ConsoleWriter consoleWriter{&console};
  fio::RecordWriter reportWriter, plotWriter;
  Report out{consoleWriter, reportWriter, plotWriter};
  ReportNotes text{out};
  std::vector<NoteKind> kinds;  // of every note but the trace

  void note(const Note& n) override {
    if (n.kind != NoteKind::Trace) kinds.push_back(n.kind);
    text.note(n);
  }
};

enum class Model { One, H2, RkCo2, RkRow, KjCo2, KjH2o, KjLow };

struct FCase {
  int inx;
  double P, TK;
  int modeq;
  double xco2;  // XCO2 before the call
  Model model;
};

const double kSentinel = -7.0;

TEST(Fcoeff, EachRegionUsesItsModel) {
  const FCase cases[] = {
      // CO2: the Redlich-Kwong regions, the fluid window and beyond it.
      {5, 500.0, 650.0, 1, 0.3, Model::KjCo2},
      {5, 500.0, 1400.0, 1, 0.3, Model::RkCo2},
      {5, 150.0, 660.0, 1, 0.3, Model::RkCo2},
      {5, 300.0, 640.0, 1, 0.3, Model::KjCo2},  // TK = 640 is outside the first region
      {5, 300.0, 639.9, 1, 0.3, Model::RkCo2},
      {5, 599.9, 639.9, 1, 0.3, Model::RkCo2},
      {5, 600.0, 639.9, 1, 0.3, Model::KjCo2},
      {5, 199.9, 684.9, 1, 0.3, Model::RkCo2},
      {5, 199.9, 685.0, 1, 0.3, Model::KjCo2},
      {5, 200.0, 684.9, 1, 0.3, Model::KjCo2},
      {5, 1000.0, 598.0, 1, 0.3, Model::RkCo2},  // 598 is not above 598
      {5, 1000.0, 599.0, 1, 0.3, Model::KjLow},  // in the window, below the fluid's range
      {5, 1000.0, 1323.0, 2, 0.3, Model::KjCo2},
      {5, 1000.0, 1323.2, 2, 0.3, Model::RkCo2},
      {5, 1000.0, 800.0, 3, 0.4, Model::KjCo2},  // T-XCO2 mode: XCO2 stays
      // Steam, a component of the fluid in the T-XCO2 mode.
      {1, 1000.0, 700.0, 3, 0.25, Model::KjH2o},
      {1, 1000.0, 700.0, 1, 0.25, Model::KjH2o},  // XCO2 becomes 0
      {1, 300.0, 500.0, 3, 0.5, Model::KjLow},
      {1, 150.0, 650.0, 3, 0.5, Model::KjH2o},
      {1, 700.0, 500.0, 3, 0.5, Model::One},  // no constants for steam
      {1, 500.0, 1400.0, 3, 0.5, Model::One},
      // Hydrogen at every temperature.
      {3, 100.0, 300.0, 1, 0.0, Model::H2},
      {3, 5000.0, 1500.0, 1, 0.0, Model::H2},
      {3, 100.0, 700.0, 3, 0.0, Model::H2},
      // Gases with critical constants, and those without a model.
      {2, 1000.0, 800.0, 1, 0.0, Model::RkRow},
      {4, 300.0, 500.0, 1, 0.0, Model::RkRow},
      {7, 2000.0, 1500.0, 1, 0.0, Model::RkRow},
      {8, 100.0, 300.0, 1, 0.0, Model::RkRow},
      {9, 500.0, 900.0, 1, 0.0, Model::RkRow},
      {6, 1000.0, 800.0, 1, 0.0, Model::One},
      {0, 1000.0, 800.0, 1, 0.0, Model::One},
      {10, 1000.0, 800.0, 1, 0.0, Model::One},
      {-1, 1000.0, 800.0, 1, 0.0, Model::One},
  };
  for (const FCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "INX=" << c.inx << " P=" << c.P << " TK=" << c.TK << " MODEQ=" << c.modeq);
    GasMemory gm;
    TextNotes tn;
    gm.XCO2 = c.xco2;
    gm.PHI1 = kSentinel;
    gm.PHI2 = kSentinel;
    const double phi = fcoeff(c.modeq, c.TK, c.P, c.inx, gm, Notes(&tn));
    const std::string os = tn.console.str();
    double x = c.xco2;
    if (c.modeq != 3 && c.inx == 5) x = 1.0;
    if (c.modeq != 3 && c.inx == 1) x = 0.0;
    EXPECT_EQ(gm.XCO2, x);
    const double rk5 = redlichKwong(c.TK, c.P, 0.0, 0.0, formOf(5));
    bool phi1Set = false, phi2Set = false;
    switch (c.model) {
      case Model::One:
        EXPECT_EQ(phi, 1.0);
        break;
      case Model::H2:
        EXPECT_EQ(phi, hydrogenFugacityCoefficient(c.P, c.TK));
        EXPECT_NE(phi, 1.0);
        break;
      case Model::RkCo2:
        EXPECT_EQ(phi, rk5);
        EXPECT_NE(phi, kerrickJacobsFluid(std::max(c.TK, 600.5), c.P, 1.0).G1);
        break;
      case Model::RkRow:
        EXPECT_EQ(phi, redlichKwong(c.TK, c.P, critTemp(c.inx), critPres(c.inx), formOf(c.inx)));
        EXPECT_NE(phi, 1.0);
        break;
      case Model::KjCo2:
        EXPECT_EQ(phi, kerrickJacobsFluid(c.TK, c.P, x).G1);
        EXPECT_NE(phi, rk5);
        EXPECT_EQ(gm.PHI1, phi);
        phi1Set = true;
        break;
      case Model::KjH2o:
        EXPECT_EQ(phi, kerrickJacobsFluid(c.TK, c.P, x).G2);
        EXPECT_EQ(gm.PHI2, phi);
        phi2Set = true;
        break;
      case Model::KjLow:
        EXPECT_EQ(phi, 1.0);
        EXPECT_EQ(tn.kinds, std::vector<NoteKind>{NoteKind::FluidBelowRange});
        // the console lines the report layer writes for the note
        EXPECT_EQ(os,
                  "***WARNING, CO2-H2O PROPERTIES NOT CALC.BELOW\r\n"
                  "325 C. *** SET FUGACITY COEFFICIENTS TO 1.0\r\n");
        if (c.inx == 5) phi1Set = true;
        else phi2Set = true;
        EXPECT_EQ(c.inx == 5 ? gm.PHI1 : gm.PHI2, 1.0);
        break;
    }
    if (c.model != Model::KjLow) {
      EXPECT_TRUE(tn.kinds.empty());
      EXPECT_EQ(os, "");
    }
    if (!phi1Set) {
      EXPECT_EQ(gm.PHI1, kSentinel);
    }
    if (!phi2Set) {
      EXPECT_EQ(gm.PHI2, kSentinel);
    }
  }
}

TEST(Fcoeff, BelowOneHundredBarsEveryGasIsIdeal) {
  for (int inx = -1; inx <= 10; ++inx) {
    for (double TK : {300.0, 650.0, 900.0, 1400.0}) {
      GasMemory gm;
      gm.XCO2 = 0.5;
      EXPECT_EQ(fcoeff(3, TK, 99.9, inx, gm), 1.0) << inx << " " << TK;
    }
  }
  // At 100 bars the models apply.
  for (int inx : {2, 3, 4, 5, 7, 8, 9}) {
    GasMemory gm;
    EXPECT_NE(fcoeff(1, 700.0, 100.0, inx, gm), 1.0) << inx;
  }
  GasMemory gm;
  gm.XCO2 = 0.5;
  EXPECT_NE(fcoeff(3, 700.0, 100.0, 1, gm), 1.0);
}

TEST(Fcoeff, WithinRoundingOfTenFiftyCelsiusCo2KeepsItsRedlichKwongValue) {
  // 1323.15 K lies just below the single-precision limit of the fluid's
  // window, and just above 1050 C.
  const double TK = 1323.15 + 1e-5;
  ASSERT_LT(TK, sp(1323.15f));
  GasMemory gm;
  TextNotes tn;
  const double phi = fcoeff(1, TK, 1000.0, 5, gm, Notes(&tn));
  EXPECT_EQ(phi, redlichKwong(TK, 1000.0, 0.0, 0.0, formOf(5)));
  EXPECT_EQ(gm.PHI1, phi);
  EXPECT_EQ(tn.kinds, std::vector<NoteKind>{NoteKind::FluidAboveRange});
  // the console lines the report layer writes for the note
  EXPECT_EQ(tn.console.str(),
            "*****************WARNING******************\r\n"
            "1050 CELSIUS IS THE MAXIMUM T FOR CALCULATION\r\n");
}

TEST(Fcoeff, RunawayStatesOfTheFluidGiveFiniteCoefficients) {
  // CO2 at 664-689 K and 200-280 bars, and steam in the T-XCO2 mode at
  // 600-686 K and 100-590 bars: every coefficient finite and positive.
  for (double TK = 601.0; TK <= 689.0; TK += 1.0) {
    for (double P = 100.0; P <= 600.0; P += 7.0) {
      GasMemory gm;
      const double co2 = fcoeff(1, TK, P, 5, gm);
      ASSERT_TRUE(std::isfinite(co2) && co2 > 0.0) << TK << " " << P;
      for (double x : {0.0, 0.2, 0.6}) {
        GasMemory g3;
        g3.XCO2 = x;
        const double h2o = fcoeff(3, TK, P, 1, g3);
        const double c3 = fcoeff(3, TK, P, 5, g3);
        ASSERT_TRUE(std::isfinite(h2o) && h2o > 0.0) << TK << " " << P << " " << x;
        ASSERT_TRUE(std::isfinite(c3) && c3 > 0.0) << TK << " " << P << " " << x;
      }
    }
  }
}

TEST(Fcoeff, RepeatedCallsAreIdentical) {
  GasMemory gm;
  const double a = fcoeff(1, 873.15, 1000.0, 5, gm);
  (void)fcoeff(1, 675.0, 230.0, 5, gm);
  (void)fcoeff(1, 300.0, 100.0, 3, gm);
  EXPECT_EQ(fcoeff(1, 873.15, 1000.0, 5, gm), a);
  EXPECT_NEAR(a, 1.29, 0.005);
}

TEST(Fcoeff, TraceLinesOfTheRoutines) {
  GasMemory gm;
  TextNotes tn;  // the trace goes through the report layer to the console
  const Notes trace(&tn, true);
  (void)fcoeff(0, 300.0, 100.0, 3, gm, trace);
  (void)fcoeff(0, 800.0, 1000.0, 2, gm, trace);
  const std::string s = tn.console.str();
  EXPECT_EQ(s.rfind("ENTERING FCOEFF INX, T& P=  3", 0), 0u) << s;
  for (const char* line : {"ENTERING H2COEF\r\n", "     EXITING H2GOEF\r\n", "     EXITING FCOEFF\r\n",
                           "ENTERING REDKW\r\n", "     EXITING REDKW\r\n"}) {
    EXPECT_NE(s.find(line), std::string::npos) << line;
  }
}

// ---- Redlich-Kwong ----------------------------------------------------------

// Roots of Z^3 - Z^2 + (A - B - B^2) Z - A B = 0 by a scan and bisection.
std::vector<double> rkRoots(double A, double B) {
  auto f = [&](double z) { return ((z - 1.0) * z + (A - B - B * B)) * z - A * B; };
  std::vector<double> roots;
  const int n = 200000;
  double z0 = -0.5, f0 = f(z0);
  for (int i = 1; i <= n; ++i) {
    const double z1 = -0.5 + 20.0 * i / n, f1 = f(z1);
    if ((f0 < 0) != (f1 < 0)) {
      double a = z0, b = z1;
      for (int k = 0; k < 200; ++k) {
        const double m = 0.5 * (a + b);
        if ((f(m) < 0) == (f(a) < 0)) a = m;
        else b = m;
      }
      roots.push_back(0.5 * (a + b));
    }
    z0 = z1;
    f0 = f1;
  }
  return roots;
}

TEST(Redkw, ThreeRealRootsTakeTheLargest) {
  // Gas 9 at 300 K and 1 bar: vapour, unstable and liquid roots, all above B.
  const int inx = 9;
  const double TK = 300.0, P = 1.0, tc = critTemp(inx), pc = critPres(inx);
  const double B = sp(0.0867f) * tc / pc * P / TK;
  const double A = sp(0.4278f) * std::pow(tc / TK, 2.5) * P / pc;
  const std::vector<double> z = rkRoots(A, B);
  ASSERT_EQ(z.size(), 3u);
  for (double r : z) ASSERT_GT(r, B);
  auto phiAt = [&](double Z) { return std::exp(Z - 1.0 - std::log(Z - B) - A / B * std::log(1.0 + B / Z)); };
  const double phi = redlichKwong(TK, P, tc, pc, formOf(inx));
  EXPECT_NEAR(phi, phiAt(z[2]), 1e-9);
  EXPECT_GT(std::fabs(phi - phiAt(z[0])), 1e-3);
  EXPECT_GT(std::fabs(phi - phiAt(z[1])), 1e-3);
}

TEST(Redkw, OneRealRootAgreesWithTheCubic) {
  struct Case {
    int inx;
    double TK, P;
  };
  for (const Case& c : {Case{2, 800.0, 1000.0}, Case{8, 300.0, 100.0}, Case{7, 1500.0, 3000.0}, Case{2, 810.0, 2990.0}}) {
    const double tc = critTemp(c.inx), pc = critPres(c.inx);
    const double B = sp(0.0867f) * tc / pc * c.P / c.TK;
    const double A = sp(0.4278f) * std::pow(tc / c.TK, 2.5) * c.P / pc;
    const std::vector<double> z = rkRoots(A, B);
    ASSERT_FALSE(z.empty());
    const double Z = z.back();
    EXPECT_NEAR(redlichKwong(c.TK, c.P, tc, pc, formOf(c.inx)), std::exp(Z - 1.0 - std::log(Z - B) - A / B * std::log(1.0 + B / Z)),
                1e-9)
        << c.inx;
  }
}

TEST(Redkw, GasesWithoutCriticalConstantsAreIdeal) {
  EXPECT_EQ(redlichKwong(800.0, 1000.0, critTemp(6), critPres(6), formOf(6)), 1.0);
  EXPECT_EQ(redlichKwong(800.0, 1000.0, critTemp(1), critPres(1), formOf(1)), 1.0);
  EXPECT_EQ(redlichKwong(800.0, 1000.0, 0.0, 45.0, formOf(8)), 1.0);
}

TEST(Redkw, Co2AgreesWithTheFluidModelWhereBothApply) {
  // Two independent descriptions of CO2 near 700 K and 500 bars.
  const double rk = redlichKwong(700.0, 500.0, 0.0, 0.0, formOf(5));
  const double kj = kerrickJacobsFluid(700.0, 500.0, 1.0).G1;
  EXPECT_NEAR(rk, kj, 0.03 * kj);
  EXPECT_GT(rk, 1.0);
}

// ---- Hydrogen -----------------------------------------------------------------

TEST(H2coef, LowPressureSlopeIsTheSecondVirialCoefficientOfHydrogen) {
  // B of hydrogen is about 14 to 16 cm3/mol between 300 and 800 K.
  for (double TK : {300.0, 400.0, 600.0, 800.0}) {
    const double P = 1.0;
    const double b2 = std::log(hydrogenFugacityCoefficient(P, TK)) / P * 83.14 * TK;
    EXPECT_GT(b2, 13.0) << TK;
    EXPECT_LT(b2, 18.0) << TK;
  }
  // Hydrogen is repulsive at high pressure: phi grows with P.
  EXPECT_GT(hydrogenFugacityCoefficient(3000.0, 700.0), hydrogenFugacityCoefficient(1000.0, 700.0));
  EXPECT_GT(hydrogenFugacityCoefficient(1000.0, 700.0), 1.2);
}

// ---- GAS --------------------------------------------------------------------

// A reaction with gases, the memory of the gas models and what GAS returns.
struct GasRun {
  Reaction r;
  GasMemory gm;
  double PHIW = 0;  // the water model's fugacity coefficient
  Arr1<SpeciesProps, MXGAS> out;
  Arr1<double, MXGAS> FUGC;
  void gas(double TK, double P, const Notes& notes = {}) { gasProperties(r, P, TK, PHIW, gm, out, FUGC, notes); }
};

void setUpGases(GasRun& rs) {
  // One mineral, one aqueous species, then three gases: CO2, steam, O2.
  rs.r.rxn.NMIN = 1;
  rs.r.trndat.NTR = 0;
  rs.r.rxn.NAQ = 1;
  rs.r.rxn.NGAS = 3;
  rs.r.SPEC.IDX(1) = 5;
  rs.r.SPEC.IDX(2) = 300;
  rs.r.SPEC.IDX(3) = 1305;
  rs.r.SPEC.IDX(4) = 1301;
  rs.r.SPEC.IDX(5) = 1302;
  rs.r.rxn.NLAQ = 2;
  rs.r.rxn.NLGAS = 5;
  rs.r.rxn.NTOT = 5;
  GasData co2{10.57, sp(2.1f) * sp(0.001f), -2.06 * 100000.0, 0, 0, -94051.0, 51.085, -94254.0};
  GasData h2o{7.3, sp(2.46f) * sp(0.001f), 0, 0, 0, -57795.9, 45.13, -54630.0};
  GasData o2{7.16, sp(1.0f) * sp(0.001f), -0.4 * 100000.0, 0, 0, 0.0, 49.029, 0.0};
  rs.r.gasdat(1) = co2;
  rs.r.gasdat(2) = h2o;
  rs.r.gasdat(3) = o2;
  db::assignModelKinds(rs.r);
  rs.PHIW = 0.777;
}

TEST(Gas, ReferenceTemperatureGivesTheReferenceValues) {
  for (double P : {1.0, 1000.0}) {
    GasRun rs;
    setUpGases(rs);
    rs.r.modes.MODEQ = 1;
    rs.gas(sp(298.15f), P);
    for (int K = 1; K <= 3; ++K) {
      const GasData& d = rs.r.gasdat(K);
      const SpeciesProps& g = rs.out(K);
      EXPECT_NEAR(g.H, d.H0, 1e-9);
      EXPECT_NEAR(g.S, d.S0, 1e-12);
      EXPECT_NEAR(g.G, d.G0, 1e-9);
    }
  }
}

TEST(Gas, PropertiesDependOnTemperatureOnlyAndObeyTheGibbsRelations) {
  auto at = [](double TK, double P) {
    GasRun rs;
    setUpGases(rs);
    rs.r.modes.MODEQ = 1;
    rs.gas(TK, P);
    return rs;
  };
  const double TK = 900.0, h = 1e-3;
  const GasRun a = at(TK, 50.0), b = at(TK, 2000.0);
  const GasRun lo = at(TK - h, 50.0), hi = at(TK + h, 50.0);
  for (int K = 1; K <= 3; ++K) {
    SCOPED_TRACE(K);
    const GasData& d = a.r.gasdat(K);
    const SpeciesProps& g = a.out(K);
    EXPECT_EQ(g.H, b.out(K).H);
    EXPECT_EQ(g.S, b.out(K).S);
    EXPECT_EQ(g.G, b.out(K).G);
    // S = -dG/dT, Cp = dH/dT, and H - TS - G keeps its reference value.
    EXPECT_NEAR(g.S, -(hi.out(K).G - lo.out(K).G) / (2 * h), 1e-5);
    EXPECT_NEAR(heatCapacity(d.A, d.B, d.C, d.D, d.E, sp(298.15f), TK), (hi.out(K).H - lo.out(K).H) / (2 * h), 1e-5);
    EXPECT_NEAR(g.H - TK * g.S - g.G, d.H0 - sp(298.15f) * d.S0 - d.G0, 1e-7);
  }
  // Only the fugacity coefficients see the pressure.
  EXPECT_EQ(a.FUGC(1), 1.0);
  EXPECT_EQ(a.FUGC(3), 1.0);
  EXPECT_NE(b.FUGC(1), 1.0);
  EXPECT_NE(b.FUGC(3), 1.0);
}

TEST(Gas, FugacityCoefficientsByMode) {
  const double TK = 800.0, P = 1000.0;
  GasMemory ref;
  const double co2 = fcoeff(1, TK, P, 5, ref);
  const double o2 = fcoeff(1, TK, P, 2, ref);

  {  // Normal execution: steam takes the water model's value, also in PHI1.
    GasRun rs;
    setUpGases(rs);
    rs.r.modes.MODEQ = 1;
    rs.gas(TK, P);
    EXPECT_EQ(rs.FUGC(1), co2);
    EXPECT_EQ(rs.FUGC(2), 0.777);
    EXPECT_EQ(rs.FUGC(3), o2);
    EXPECT_EQ(rs.gm.PHI1, 0.777);
  }
  {  // A single gas: PHI1 is the coefficient of the last gas processed.
    GasRun rs;
    setUpGases(rs);
    rs.r.modes.MODEQ = 2;
    rs.gas(TK, P);
    EXPECT_EQ(rs.FUGC(2), 0.777);
    EXPECT_EQ(rs.gm.PHI1, o2);
  }
  {  // T-XCO2: steam is a component of the fluid.
    GasRun rs;
    setUpGases(rs);
    rs.r.modes.MODEQ = 3;
    rs.gm.XCO2 = 0.3;
    rs.gas(TK, P);
    const KerjakResult k = kerrickJacobsFluid(TK, P, 0.3);
    EXPECT_EQ(rs.FUGC(1), k.G1);
    EXPECT_EQ(rs.FUGC(2), k.G2);
    EXPECT_EQ(rs.gm.PHI1, k.G1);
    EXPECT_EQ(rs.gm.PHI2, k.G2);
    EXPECT_EQ(rs.gm.XCO2, 0.3);
  }
}

TEST(Gas, TraceLines) {
  GasRun rs;
  setUpGases(rs);
  TextNotes tn;  // the trace goes through the report layer to the console
  rs.r.modes.MODEQ = 1;
  rs.gas(500.0, 10.0, Notes(&tn, true));
  const std::string s = tn.console.str();
  EXPECT_EQ(s.rfind("ENTERING GAS\r\n", 0), 0u);
  const std::string tail = "     EXITING GAS\r\n";
  ASSERT_GE(s.size(), tail.size());
  EXPECT_EQ(s.substr(s.size() - tail.size()), tail);
}

}  // namespace
}  // namespace kw
