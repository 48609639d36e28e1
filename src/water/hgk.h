#pragma once
// The Haar-Gallagher-Kell equation of state of water: the temperature
// functions, the pressure and its derivatives, the Helmholtz function and the
// energies, and the density solver RHO. HAAR itself is declared in water.h.
#include "fortio/trace.h"

namespace kw {

namespace hgk {

// Everything of the equation that depends on the temperature only, formed
// once per call of HAAR / RHO.
struct Temp {
  double T = 0;     // K
  double tau = 0;   // T/TZ
  double ti[7]{};   // tau^-L, L = 0..6
  double b = 0, db = 0, d2b = 0;  // co-volume and its T-derivatives, cm3/g
  double B = 0, dB = 0, d2B = 0;  // second-virial function and its T-derivatives
  // Inner residual sums over L, index K = 1..9 (element 0 unused):
  double S[10]{};    // S(K) = sum GR(K,L) tau^-L
  double dS[10]{};   // dS(K)/dT
  double d2S[10]{};  // d2S(K)/dT2
  double SU[10]{};   // sum (L+1) GR(K,L) tau^-L        (internal energy)
  double SC[10]{};   // sum -L(L+1) GR(K,L) tau^-L      (heat capacity)
  // Ideal-gas functions (dimensionless): GI, HI, CPI.
  double GI = 0, HI = 0, CPI = 0;
};
Temp temperature(double T);

// The pressure (bars) of the equation and its derivatives at (rho, T):
// density in g/cm3, temperature in K.
struct Pressure {
  double P = 0;
  double dPdrho = 0;     // bar cm3/g
  double dPdT = 0;       // bar/K
  double d2PdT2 = 0;     // bar/K^2
  double d2Pdrho2 = 0;   // bar cm6/g2
  double d2PdrhodT = 0;  // bar cm3/(g K)
};
// P and dP/drho only: the Newton step of the density solver.
void pressureNewton(const Temp& t, double rho, double& P, double& dPdrho);
// P and all five derivatives, in closed form.
Pressure pressure(const Temp& t, double rho);
Pressure pressure(double rho, double T);

// Dimensionless Helmholtz and energy functions at (rho, T): A/RT, U/RT, Cv/R.
struct Energies {
  double ART = 0, URT = 0, CVR = 0;
};
Energies energies(const Temp& t, double rho);
Energies energies(double rho, double T);

// Volume derivatives at the final density (the solver's derivative record).
struct DerRec {
  double V = 0;        // cm3/g
  double dVdT = 0;     // cm3/(g K)
  double dVdP = 0;     // cm3/(g bar)
  double d2VdT2 = 0;   // cm3/(g K2)
  double d2VdP2 = 0;   // cm3/(g bar2)
  double dalphadT = 0; // 1/K2
  double dbetadP = 0;  // 1/bar2
};
DerRec derivativeRecord(const Pressure& p, double rho);

// True where the equation is defined: rho finite and > 0, y = b rho/4 < 1.
bool physical(const Temp& t, double rho);

}  // namespace hgk

// Result of the density solver.
struct RhoResult {
  double rho = 0;           // g/cm3: the density the properties are evaluated at
  bool converged = true;    // false: neither start reached a physical converged density
  int iterations = 0;       // Newton iterations of the attempt whose density is used
  bool restarted = false;   // the density comes from the second start
  double rhoStart = 0;      // starting density of the first attempt
  bool excursion = false;   // the first attempt passed through a non-physical density
  hgk::DerRec der;
};

// Density of water at T kelvin and P bars by Newton's method on the HGK
// pressure. PSEOS is the carried saturation pressure: replaced by PSAT at
// every call with T <= 647.25 K, used to choose the starting density.
// An attempt that ends unconverged or outside the physical range is repeated
// once from the other starting density.
RhoResult RHO(double T, double P, double& PSEOS, const Trace& trace = {});

}  // namespace kw
