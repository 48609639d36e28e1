// The CO2-H2O fluid: volumes, fugacity coefficients, range warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "core/notes.h"
#include "gases/kerjak.h"
#include "report/report.h"

namespace kw {
namespace {

constexpr double kR = 83.14;

// Mixture parameters at TK and CO2 mole fraction x1, by the quadratic rules.
struct Mix {
  double b, c, d, e, c12, d12, e12;
};
Mix mixAt(const FlPar& p, double x1) {
  const double x2 = 1.0 - x1;
  Mix m;
  m.c12 = std::sqrt(p.CCO2 * p.CH2O);
  m.d12 = std::sqrt(p.DCO2 * p.DH2O);
  m.e12 = std::sqrt(p.ECO2 * p.EH2O);
  m.b = x1 * p.BCO2 + x2 * p.BH2O;
  m.c = p.CCO2 * x1 * x1 + p.CH2O * x2 * x2 + 2.0 * x1 * x2 * m.c12;
  m.d = p.DCO2 * x1 * x1 + p.DH2O * x2 * x2 + 2.0 * x1 * x2 * m.d12;
  m.e = p.ECO2 * x1 * x1 + p.EH2O * x2 * x2 + 2.0 * x1 * x2 * m.e12;
  return m;
}

// The equation of state, written out again for the checks.
double eosP(double T, double b, double c, double d, double e, double V) {
  const double y = b / (4.0 * V);
  return kR * T * (1.0 + y + y * y - y * y * y) / (V * std::pow(1.0 - y, 3)) -
         (c + d / V + e / (V * V)) / (std::sqrt(T) * V * (V + b));
}

// Gauss-Legendre nodes and weights on [-1, 1].
void gaussLegendre(int n, std::vector<double>& x, std::vector<double>& w) {
  x.assign(n, 0.0);
  w.assign(n, 0.0);
  for (int i = 0; i < n; ++i) {
    double z = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
    double dp = 0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = z;
      for (int k = 2; k <= n; ++k) {
        const double pk = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p0) / k;
        p0 = p1;
        p1 = pk;
      }
      dp = n * (z * p1 - p0) / (z * z - 1.0);
      const double dz = p1 / dp;
      z -= dz;
      if (std::fabs(dz) < 1e-16) break;
    }
    x[i] = z;
    w[i] = 2.0 / ((1.0 - z * z) * dp * dp);
  }
}

// Residual Helmholtz energy per mole over RT at (T, V): the integral of
// (P/RT - 1/V') from V to infinity, by quadrature in u = 1/V'.
double aResOverRT(double T, double b, double c, double d, double e, double V) {
  static std::vector<double> gx, gw;
  if (gx.empty()) gaussLegendre(24, gx, gw);
  const double umax = 1.0 / V;
  const int panels = 40;
  double sum = 0;
  for (int k = 0; k < panels; ++k) {
    const double u0 = umax * k / panels, u1 = umax * (k + 1) / panels;
    for (std::size_t i = 0; i < gx.size(); ++i) {
      const double u = 0.5 * (u0 + u1) + 0.5 * (u1 - u0) * gx[i];
      const double f = (eosP(T, b, c, d, e, 1.0 / u) / (kR * T) - u) / (u * u);
      sum += 0.5 * (u1 - u0) * gw[i] * f;
    }
  }
  return sum;
}

// n * a_res / RT for n1 moles of CO2 and n2 of H2O in the total volume Vt.
double nAres(const FlPar& p, double T, double Vt, double n1, double n2) {
  const double n = n1 + n2;
  const Mix m = mixAt(p, n1 / n);
  return n * aResOverRT(T, m.b, m.c, m.d, m.e, Vt / n);
}

// ---------------------------------------------------------------------------

TEST(KerjakFmix, LnPhiIsTheMoleNumberDerivativeOfTheResidualHelmholtzEnergy) {
  struct Case {
    double T, V, x1;
  };
  const Case cases[] = {{873.15, 60.0, 0.3}, {1000.0, 40.0, 0.7}, {700.0, 110.0, 0.5},
                        {650.0, 30.0, 0.05}, {900.0, 50.0, 1.0},  {900.0, 35.0, 0.0}};
  for (const Case& cs : cases) {
    FlPar p = fluidParams(cs.T);
    const Mix m = mixAt(p, cs.x1);
    const double Pv = eosP(cs.T, m.b, m.c, m.d, m.e, cs.V);
    const double Z = Pv * cs.V / (kR * cs.T);
    const double r15 = kR * std::sqrt(cs.T * cs.T * cs.T);
    // One mole in all; the derivative at constant T and total volume.
    const double h = 1e-4;
    const double n1 = cs.x1, n2 = 1.0 - cs.x1, Vt = cs.V;
    const double d1 = (nAres(p, cs.T, Vt, n1 + h, n2) - nAres(p, cs.T, Vt, n1 - h, n2)) / (2 * h);
    const double d2 = (nAres(p, cs.T, Vt, n1, n2 + h) - nAres(p, cs.T, Vt, n1, n2 - h)) / (2 * h);
    p.KMIX = 1;
    const double l1 = fmixLnPhi(p, r15, m.c12, m.d12, m.e12, cs.x1, 1 - cs.x1, m.b, cs.V, Z, m.c, m.d, m.e);
    p.KMIX = 2;
    const double l2 = fmixLnPhi(p, r15, m.c12, m.d12, m.e12, cs.x1, 1 - cs.x1, m.b, cs.V, Z, m.c, m.d, m.e);
    SCOPED_TRACE(testing::Message() << "T=" << cs.T << " V=" << cs.V << " x=" << cs.x1);
    EXPECT_NEAR(l1, d1 - std::log(Z), 1e-7);
    EXPECT_NEAR(l2, d2 - std::log(Z), 1e-7);
  }
}

TEST(KerjakPure, PureCo2AtSixHundredCelsiusMatchesPublishedValues) {
  // 600 C: 1.29 at 1 kbar, 1.86 at 2 kbar.
  const KerjakResult k1 = kerrickJacobsFluid(873.15, 1000.0, 1.0);
  const KerjakResult k2 = kerrickJacobsFluid(873.15, 2000.0, 1.0);
  EXPECT_EQ(k1.status, KerjakStatus::Computed);
  EXPECT_NEAR(k1.G1, 1.29, 0.005);
  EXPECT_NEAR(k2.G1, 1.86, 0.005);

  // A Peng-Robinson estimate for CO2 at 1 kbar (Tc 304.13 K, Pc 73.77 bar,
  // acentric factor 0.225) lies within a few hundredths.
  const double T = 873.15, P = 1000.0, Tc = 304.13, Pc = 73.77, om = 0.225;
  const double kap = 0.37464 + 1.54226 * om - 0.26992 * om * om;
  const double alpha = std::pow(1 + kap * (1 - std::sqrt(T / Tc)), 2);
  const double A = 0.45724 * alpha * (Tc / T) * (Tc / T) * P / Pc, B = 0.07780 * (Tc / T) * P / Pc;
  double Z = 1.5;  // the largest root of the Peng-Robinson cubic by Newton from above
  for (int i = 0; i < 100; ++i) {
    const double f = Z * Z * Z - (1 - B) * Z * Z + (A - 3 * B * B - 2 * B) * Z - (A * B - B * B - B * B * B);
    const double fp = 3 * Z * Z - 2 * (1 - B) * Z + (A - 3 * B * B - 2 * B);
    Z -= f / fp;
  }
  const double lnphiPR = Z - 1 - std::log(Z - B) -
                         A / (2 * std::sqrt(2.0) * B) * std::log((Z + (1 + std::sqrt(2.0)) * B) / (Z + (1 - std::sqrt(2.0)) * B));
  EXPECT_NEAR(k1.G1, std::exp(lnphiPR), 0.03);
}

// ln(phi) of a pure fluid from its equation of state: a_res/RT + Z - 1 - ln Z.
double purePhi(double T, double P, int comp) {
  const FlPar p = fluidParams(T);
  const double b = comp == 1 ? p.BCO2 : p.BH2O, c = comp == 1 ? p.CCO2 : p.CH2O;
  const double d = comp == 1 ? p.DCO2 : p.DH2O, e = comp == 1 ? p.ECO2 : p.EH2O;
  const FlStat st = fluidState(T, P);
  const VolumeResult v = fluidVolumeNewton(st, b, c, d, e, pureStartVolume(comp, P / 1000.0, T - 273.15));
  const double Z = eosP(T, b, c, d, e, v.V) * v.V / (kR * T);
  return std::exp(aResOverRT(T, b, c, d, e, v.V) + Z - 1.0 - std::log(Z));
}

TEST(KerjakPure, EndMembersAreThePureFluidsAndTheirMirrorImages) {
  struct Case {
    double T, P;
  };
  const Case cases[] = {{700.0, 1000.0}, {873.15, 500.0}, {1100.0, 3000.0}, {650.0, 250.0}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << "T=" << cs.T << " P=" << cs.P);
    const KerjakResult co2 = kerrickJacobsFluid(cs.T, cs.P, 1.0);
    const KerjakResult h2o = kerrickJacobsFluid(cs.T, cs.P, 0.0);
    // X = 1: the mixture is pure CO2 and starts from V1.
    EXPECT_NEAR(co2.VM, co2.V1, 0.01);
    EXPECT_NEAR(co2.G1, purePhi(cs.T, cs.P, 1), 2e-4 * co2.G1);
    // X = 0: the mirror case for H2O.
    EXPECT_NEAR(h2o.VM, h2o.V2, 0.01);
    EXPECT_NEAR(h2o.G2, purePhi(cs.T, cs.P, 2), 2e-4 * h2o.G2);
    // The pure volumes do not depend on the composition.
    EXPECT_EQ(co2.V1, h2o.V1);
    EXPECT_EQ(co2.V2, h2o.V2);
    // The infinitely dilute component is the limit of the mixture.
    const KerjakResult nearCo2 = kerrickJacobsFluid(cs.T, cs.P, 1.0 - 1e-7);
    const KerjakResult nearH2o = kerrickJacobsFluid(cs.T, cs.P, 1e-7);
    EXPECT_NEAR(co2.G2, nearCo2.G2, 1e-5 * co2.G2);
    EXPECT_NEAR(h2o.G1, nearH2o.G1, 1e-5 * h2o.G1);
  }
}

TEST(KerjakState, RepeatedCallsGiveIdenticalResults) {
  const KerjakResult a = kerrickJacobsFluid(800.0, 1500.0, 0.4);
  (void)kerrickJacobsFluid(650.0, 300.0, 0.9);  // a runaway state in between
  (void)kerrickJacobsFluid(1200.0, 5000.0, 0.1);
  const KerjakResult b = kerrickJacobsFluid(800.0, 1500.0, 0.4);
  EXPECT_EQ(a.G1, b.G1);
  EXPECT_EQ(a.G2, b.G2);
  EXPECT_EQ(a.VM, b.VM);
}

// The notes KERJAK raises, and what the report layer writes for them on a
// console held in a string.
struct ConsoleNotes : NoteSink {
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

TEST(KerjakRange, SixHundredKelvinWarnsAndSetsBothToOne) {
  ConsoleNotes cn;
  const KerjakResult k = kerrickJacobsFluid(600.0, 1000.0, 0.5, Notes(&cn));
  EXPECT_EQ(k.status, KerjakStatus::BelowRange);
  EXPECT_EQ(k.G1, 1.0);
  EXPECT_EQ(k.G2, 1.0);
  EXPECT_EQ(cn.kinds, std::vector<NoteKind>{NoteKind::FluidBelowRange});
  EXPECT_EQ(cn.console.str(),
            "***WARNING, CO2-H2O PROPERTIES NOT CALC.BELOW\r\n"
            "325 C. *** SET FUGACITY COEFFICIENTS TO 1.0\r\n");

  ConsoleNotes cn2;
  const KerjakResult above = kerrickJacobsFluid(600.0001, 1000.0, 0.5, Notes(&cn2));
  EXPECT_EQ(above.status, KerjakStatus::Computed);
  EXPECT_TRUE(cn2.kinds.empty());
  EXPECT_EQ(cn2.console.str(), "");
  EXPECT_NE(above.G1, 1.0);
}

TEST(KerjakRange, AboveTenFiftyCelsiusWritesTheNoticeAndComputesNothing) {
  ConsoleNotes cn;
  const KerjakResult k = kerrickJacobsFluid(1400.0, 2000.0, 0.5, Notes(&cn));
  EXPECT_EQ(k.status, KerjakStatus::AboveRange);
  EXPECT_EQ(k.G1, 1.0);
  EXPECT_EQ(k.G2, 1.0);
  EXPECT_EQ(cn.kinds, std::vector<NoteKind>{NoteKind::FluidAboveRange});
  EXPECT_EQ(cn.console.str(),
            "*****************WARNING******************\r\n"
            "1050 CELSIUS IS THE MAXIMUM T FOR CALCULATION\r\n");
}

TEST(KerjakTrace, EveryExitWritesTheStateLineBeforeItsExitLine) {
  // The trace goes through the report layer to the console.
  ConsoleNotes cn;
  (void)kerrickJacobsFluid(500.0, 1000.0, 1.0, Notes(&cn, true));
  const std::string s = cn.console.str();
  EXPECT_EQ(s.rfind("ENTERING KERJAK\r\n", 0), 0u);
  const auto state = s.find("T,P,G1,G2= ");
  const auto exitPos = s.find("     EXITING KERJAK\r\n");
  ASSERT_NE(state, std::string::npos);
  ASSERT_NE(exitPos, std::string::npos);
  EXPECT_LT(state, exitPos);

  ConsoleNotes cn2;
  (void)kerrickJacobsFluid(800.0, 1000.0, 0.5, Notes(&cn2, true));
  const std::string s2 = cn2.console.str();
  for (const char* name : {"ZPURE", "ZMIX", "NEWRAP", "FMIX"}) {
    EXPECT_NE(s2.find(std::string("ENTERING ") + name + "\r\n"), std::string::npos) << name;
    EXPECT_NE(s2.find(std::string("     EXITING ") + name + "\r\n"), std::string::npos) << name;
  }
}

TEST(KerjakZpure, StartingVolumesFollowThePressureAndTemperatureTable) {
  struct Case {
    double P, t, co2, h2o;
  };
  const Case cases[] = {
      {1000.0, 600.0, 35.0, 15.0},  {999.0, 600.0, 100.0, 22.5},  {600.0, 600.0, 100.0, 22.5},
      {500.0, 600.0, 100.0, 75.0},  {500.0, 550.0, 100.0, 75.0},  {500.0, 500.0, 100.0, 35.0},
      {210.0, 500.0, 100.0, 35.0},  {209.0, 350.0, 100.0, 15.0},  {150.0, 350.0, 100.0, 15.0},
      {150.0, 400.0, 100.0, 100.0}, {100.0, 700.0, 100.0, 100.0}, {99.0, 700.0, 500.0, 500.0},
      {5.0, 700.0, 500.0, 500.0},   {4.9, 700.0, 50000.0, 7000.0},
  };
  for (const Case& cs : cases) {
    EXPECT_EQ(pureStartVolume(1, cs.P / 1000.0, cs.t), cs.co2) << cs.P << " " << cs.t;
    EXPECT_EQ(pureStartVolume(2, cs.P / 1000.0, cs.t), cs.h2o) << cs.P << " " << cs.t;
  }
}

// The Newton iteration as the fluid model writes it, without safeguards.
struct PlainNewton {
  double V;
  bool clean;  // converged with every iterate where the equation is defined
};
PlainNewton plainNewton(double T, double P, double B, double C, double D, double E, double VI) {
  const double rt = kR * T, sqt = std::sqrt(T);
  double v = VI, vnew = VI;
  for (int it = 0; it < 50; ++it) {
    const double y = B / (4.0 * v);
    const double n = 1.0 + y + y * y - y * y * y;
    const double omy3 = (1.0 - y) * (1.0 - y) * (1.0 - y);
    const double a = C + D / v + E / (v * v);
    const double f = rt * n / (v * omy3) - P - a / (sqt * v * (v + B));
    const double dn = -B / (4.0 * v * v) - 2.0 * B * B / (16.0 * v * v * v) + 3.0 * B * B * B / (64.0 * v * v * v * v);
    const double dprep =
        rt * (dn / (v * omy3) + n * (-1.0 / (v * v * omy3) - 3.0 * B / (4.0 * v * v * v * (omy3 * (1.0 - y)))));
    const double dpatt = (a * (-1.0 / (v * v * (v + B)) - 1.0 / (v * (v + B) * (v + B))) +
                          (-2.0 * E / (v * v * v) - D / (v * v)) / (v * (v + B))) /
                         sqt;
    vnew = v - f / (dprep - dpatt);
    if (!(vnew > 0 && B / (4 * vnew) < 1)) return {vnew, false};
    if (std::fabs(vnew - v) < 0.01) return {vnew, dprep - dpatt < 0};
    v = vnew;
  }
  return {vnew, false};
}

TEST(KerjakNewrap, NormalConvergenceIsBitIdenticalToThePlainIteration) {
  int compared = 0;
  for (double T = 610.0; T < 1323.0; T += 37.0)
    for (double P = 100.0; P < 20000.0; P *= 1.37)
      for (int comp = 1; comp <= 2; ++comp) {
        const FlPar p = fluidParams(T);
        const double b = comp == 1 ? p.BCO2 : p.BH2O, c = comp == 1 ? p.CCO2 : p.CH2O;
        const double d = comp == 1 ? p.DCO2 : p.DH2O, e = comp == 1 ? p.ECO2 : p.EH2O;
        const double vi = pureStartVolume(comp, P / 1000.0, T - 273.15);
        const PlainNewton plain = plainNewton(T, P, b, c, d, e, vi);
        const VolumeResult v = fluidVolumeNewton(fluidState(T, P), b, c, d, e, vi);
        EXPECT_TRUE(std::isfinite(v.V));
        if (!plain.clean) continue;
        ++compared;
        EXPECT_EQ(v.V, plain.V) << T << " " << P << " " << comp;
        EXPECT_EQ(v.Z, plain.V * P / (kR * T));
        EXPECT_FALSE(v.safeguarded);
      }
  EXPECT_GT(compared, 300);
}

// States where the plain iteration leaves the physical range and runs off to
// infinity: pure CO2 (through the steam volume that starts the mixture) and
// steam in the T-XCO2 mode.
TEST(KerjakNewrap, RunawayStatesGiveFinitePhysicalRoots) {
  struct Case {
    double T, P, X;
  };
  const Case cases[] = {{664.0, 200.0, 1.0}, {675.0, 230.0, 1.0}, {680.0, 258.0, 1.0}, {689.0, 220.0, 1.0},
                        {601.0, 300.0, 0.0}, {613.5, 450.0, 0.0}, {650.0, 117.0, 0.0}, {668.5, 150.0, 0.0},
                        {686.0, 270.0, 0.0}, {601.0, 300.0, 0.3}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << "T=" << cs.T << " P=" << cs.P << " X=" << cs.X);
    const FlPar p = fluidParams(cs.T);
    const PlainNewton plain = plainNewton(cs.T, cs.P, p.BH2O, p.CH2O, p.DH2O, p.EH2O,
                                          pureStartVolume(2, cs.P / 1000.0, cs.T - 273.15));
    EXPECT_FALSE(plain.clean);  // the state really is one of the runaways

    const KerjakResult k = kerrickJacobsFluid(cs.T, cs.P, cs.X);
    EXPECT_TRUE(k.safeguarded);
    EXPECT_TRUE(std::isfinite(k.G1) && k.G1 > 0);
    EXPECT_TRUE(std::isfinite(k.G2) && k.G2 > 0);
    // V2 is a mechanically stable root of the steam equation of state.
    EXPECT_NEAR(eosP(cs.T, p.BH2O, p.CH2O, p.DH2O, p.EH2O, k.V2), cs.P, 1e-7 * cs.P);
    const double h = 1e-4 * k.V2;
    EXPECT_LT(eosP(cs.T, p.BH2O, p.CH2O, p.DH2O, p.EH2O, k.V2 + h),
              eosP(cs.T, p.BH2O, p.CH2O, p.DH2O, p.EH2O, k.V2 - h));
    EXPECT_GT(k.V2, p.BH2O / 4);
    // Pure end members agree with the equation of state itself.
    if (cs.X == 1.0) {
      EXPECT_NEAR(k.G1, purePhi(cs.T, cs.P, 1), 2e-4 * k.G1);
    }
    if (cs.X == 0.0) {
      EXPECT_NEAR(k.G2, purePhi(cs.T, cs.P, 2), 2e-4 * k.G2);
    }
    // The coefficient is continuous with its neighbours.
    const double lo = kerrickJacobsFluid(cs.T - 0.5, cs.P, cs.X).G2, hi = kerrickJacobsFluid(cs.T + 0.5, cs.P, cs.X).G2;
    EXPECT_NEAR(k.G2, 0.5 * (lo + hi), 0.01 * k.G2);
  }
}

TEST(KerjakNewrap, TheRootNearestTheStartingVolumeIsTaken) {
  // Steam at 620 K and 100 bars has a liquid-like and a vapour-like volume.
  const double T = 620.0, P = 100.0;
  const FlPar p = fluidParams(T);
  const FlStat st = fluidState(T, P);
  const VolumeResult liq = fluidVolumeNewton(st, p.BH2O, p.CH2O, p.DH2O, p.EH2O, 15.0);
  const VolumeResult vap = fluidVolumeNewton(st, p.BH2O, p.CH2O, p.DH2O, p.EH2O, 500.0);
  EXPECT_LT(liq.V, 40.0);
  EXPECT_GT(vap.V, 200.0);
  for (double v : {liq.V, vap.V}) {
    EXPECT_NEAR(eosP(T, p.BH2O, p.CH2O, p.DH2O, p.EH2O, v), P, 0.05);
    EXPECT_LT(eosP(T, p.BH2O, p.CH2O, p.DH2O, p.EH2O, v * 1.0001),
              eosP(T, p.BH2O, p.CH2O, p.DH2O, p.EH2O, v * 0.9999));
  }
  // A start outside the range where the equation is defined still ends on
  // the nearest physical root.
  const VolumeResult bad = fluidVolumeNewton(st, p.BH2O, p.CH2O, p.DH2O, p.EH2O, 5.0);
  EXPECT_TRUE(bad.safeguarded);
  EXPECT_NEAR(bad.V, liq.V, 0.05);
  const VolumeResult nan = fluidVolumeNewton(st, p.BH2O, p.CH2O, p.DH2O, p.EH2O, std::nan(""));
  EXPECT_TRUE(nan.root);
  EXPECT_NEAR(nan.V, liq.V, 0.05);  // the smallest physical root
}

TEST(KerjakNewrap, TheUnstableBranchIsNeverReturned) {
  // At 600.5 K and 110 bars with a little CO2 the plain iteration settles on
  // the middle root, where the pressure rises with the volume.
  for (double X : {0.04, 0.05, 0.06}) {
    const KerjakResult k = kerrickJacobsFluid(600.5, 110.0, X);
    const FlPar p = fluidParams(600.5);
    const Mix m = mixAt(p, X);
    const double h = 1e-4 * k.VM;
    EXPECT_LT(eosP(600.5, m.b, m.c, m.d, m.e, k.VM + h), eosP(600.5, m.b, m.c, m.d, m.e, k.VM - h)) << X;
    EXPECT_NEAR(eosP(600.5, m.b, m.c, m.d, m.e, k.VM), 110.0, 1e-6);
  }
}

TEST(KerjakNewrap, NoFiniteCoefficientIsLostOverTheWholeRange) {
  for (double T = 600.5; T < 1323.15; T += 11.0)
    for (double P = 100.0; P < 30000.0; P *= 1.21)
      for (double X : {0.0, 0.1, 0.5, 0.9, 1.0}) {
        const KerjakResult k = kerrickJacobsFluid(T, P, X);
        ASSERT_TRUE(std::isfinite(k.G1) && std::isfinite(k.G2)) << T << " " << P << " " << X;
        ASSERT_GT(k.G1, 0.0);
        ASSERT_GT(k.G2, 0.0);
      }
}

}  // namespace
}  // namespace kw
