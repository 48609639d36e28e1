#pragma once
// The CO2-H2O fluid of Kerrick and Jacobs: a modified Redlich-Kwong equation
// of state for the two components and their mixture,
//
//   P = RGAS*TK*(1 + y + y^2 - y^3) / (V*(1 - y)^3)
//       - (c + d/V + e/V^2) / (sqrt(TK)*V*(V + b)),      y = b/(4V),
//
// V in cm3/mol, P in bars, RGAS = 83.14 cm3 bar/(mol K).
#include "core/notes.h"

namespace kw {

// FLSTAT: the state of the fluid.
struct FlStat {
  double PKB = 0;   // kilobars
  double PBAR = 0;  // bars
  double TKF = 0;   // K
  double RGAS = 83.14;
  double SQT = 0;   // sqrt(TK)
};

// FLPAR: the component parameters at TK (b cm3/mol; c, d, e in
// bar cm6 K^0.5/mol2, bar cm9 K^0.5/mol3, bar cm12 K^0.5/mol4).
struct FlPar {
  double BCO2 = 0, CCO2 = 0, DCO2 = 0, ECO2 = 0;
  double BH2O = 0, CH2O = 0, DH2O = 0, EH2O = 0;
  int KPURE = 0;  // component for pureFluidVolume: 1 CO2, 2 H2O
  int KMIX = 0;   // component for mixtureFugacityCoefficient: 1 CO2, 2 H2O
};

FlStat fluidState(double TK, double P);
FlPar fluidParams(double TK);

// Pressure of the equation of state at volume V (V > b/4), bars.
double kjPressure(const FlStat& st, double B, double C, double D, double E, double V);

// A volume from the equation of state.
struct VolumeResult {
  double V = 0;  // cm3/mol
  double Z = 0;  // V*PBAR/(RGAS*TKF)
  // The Newton iteration left the range where the equation is defined or did
  // not converge, and the volume was found on a bracket of the residual.
  bool safeguarded = false;
  // False only when no physical root exists (then V is the volume of least
  // residual on the search grid; Z is still finite).
  bool root = true;
};

// Newton-Raphson on V for the parameters B, C, D, E at PBAR and TKF, from VI.
// Historical name: NEWRAP.
VolumeResult fluidVolumeNewton(const FlStat& st, double B, double C, double D, double E, double VI,
                    const Trace& tr = Trace());

// pureFluidVolume's initial volume of component KPURE (1 CO2, 2 H2O) at PKB kilobars
// and t degrees C.
double pureStartVolume(int KPURE, double PKB, double t);

// Volume and compressibility of the pure component par.KPURE.
// Historical name: ZPURE.
VolumeResult pureFluidVolume(const FlStat& st, const FlPar& par, double t, const Trace& tr = Trace());

// Volume and compressibility of the mixture, started from X1*V1 + X2*V2.
// Historical name: ZMIX.
VolumeResult mixtureVolume(const FlStat& st, double X1, double X2, double V1, double V2, double bm, double cm,
                  double dm, double em, const Trace& tr = Trace());

// ln(phi) of component par.KMIX in the mixture at VM, ZM (the sum of
// mixtureFugacityCoefficient's eighteen terms, in their order).
double fmixLnPhi(const FlPar& par, double R15, double c12, double d12, double e12, double X1, double X2,
                 double bm, double VM, double ZM, double cm, double dm, double em);
// Fugacity coefficient of component par.KMIX in the mixture.
// Historical name: FMIX.
double mixtureFugacityCoefficient(const FlPar& par, double R15, double c12, double d12, double e12, double X1, double X2,
            double bm, double VM, double ZM, double cm, double dm, double em, const Trace& tr = Trace());

enum class KerjakStatus {
  Computed,    // G1 and G2 from the equation of state
  BelowRange,  // TK <= 600 K: both set to 1.0 after the console warning
  AboveRange,  // t > 1050 C: not computed (1.0) after the console notice
};

struct KerjakResult {
  double G1 = 1.0;  // fugacity coefficient of CO2 in the fluid
  double G2 = 1.0;  // fugacity coefficient of H2O in the fluid
  KerjakStatus status = KerjakStatus::Computed;
  double V1 = 0, Z1 = 0, V2 = 0, Z2 = 0;  // pure CO2 and pure H2O
  double VM = 0, ZM = 0;                  // the mixture
  bool safeguarded = false;  // some volume needed the bracketing solver
};

// Fugacity coefficients of CO2 (G1) and H2O (G2) in a CO2-H2O fluid of CO2
// mole fraction X at TK (K) and P (bars). Outside the range of the fluid a
// note is raised (FluidBelowRange, FluidAboveRange).
// Historical name: KERJAK.
KerjakResult kerrickJacobsFluid(double TK, double P, double X, const Notes& notes = {});

}  // namespace kw
