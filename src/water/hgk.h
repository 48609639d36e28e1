#pragma once
// The Haar-Gallagher-Kell equation of state of water: the temperature
// functions, the pressure and its derivatives, the Helmholtz function and the
// energies, and the density solver hgkDensity. haarGallagherKell itself is declared in water.h.
#include "core/notes.h"

namespace kw {

namespace hgk {

// The rows K of the residual sums that are not all zero: K = 1..7 and 9
// (row 8 of the coefficient table is zero, so its sums are zero and every
// term it would add is an exact zero).
constexpr int NROW = 8;
constexpr int KROW[NROW] = {1, 2, 3, 4, 5, 6, 7, 9};

// Everything of the equation that depends on the temperature only, formed
// once per call of haarGallagherKell / hgkDensity.
// (No default values: temperature() sets every member, and a call of haarGallagherKell
// should not pay for clearing the record first.)
struct Temp {
  double T;      // K
  double tau;    // T/TZ
  double ti[7];  // tau^-L, L = 0..6
  double RT;     // RBAR T, bar cm3/g
  double b, db, d2b;  // co-volume and its T-derivatives, cm3/g
  double B, dB, d2B;  // second-virial function and its T-derivatives
  double C, dC, d2C;  // B - gamma0 b and its T-derivatives
  // Inner residual sums over L for the rows K = KROW[j], j = 0..NROW-1:
  alignas(16) double S[NROW];    // S(K) = sum GR(K,L) tau^-L
  alignas(16) double dS[NROW];   // dS(K)/dT
  alignas(16) double d2S[NROW];  // d2S(K)/dT2
  alignas(16) double SU[NROW];   // sum (L+1) GR(K,L) tau^-L        (internal energy)
  alignas(16) double SC[NROW];   // sum -L(L+1) GR(K,L) tau^-L      (heat capacity)
  // Ideal-gas functions (dimensionless): GI, HI, CPI.
  double GI, HI, CPI;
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
// pressure. PSEOS is the carried saturation pressure: replaced by saturationPressure at
// every call with T <= 647.25 K, used to choose the starting density.
// An attempt that ends unconverged or outside the physical range is repeated
// once from the other starting density.
// Historical name: RHO.
RhoResult hgkDensity(double T, double P, double& PSEOS, const Trace& trace = {});

}  // namespace kw
