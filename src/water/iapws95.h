#pragma once
// Water from the IAPWS-95 formulation (W. Wagner and A. Pruss 2002, "The
// IAPWS formulation 1995 for the thermodynamic properties of ordinary water
// substance for general and scientific use", J. Phys. Chem. Ref. Data 31,
// 387-535): the dimensionless Helmholtz energy phi(delta, tau) = phi0 + phir
// with delta = rho/rho_c and tau = T_c/T, and everything that follows from it.
//
// The API is a set of pure functions and one small memory object:
//
//   iapws95IdealGas(delta, tau), iapws95Residual(delta, tau)
//       the two parts of phi and their first and second derivatives;
//   iapws95AtDensity(rho, T)          every property at a density and T;
//   iapws95Pressure(rho, T)           the pressure there (bar);
//   iapws95ResponseDerivatives(rho, T) d alpha/dT and d kappaT/dP;
//   iapws95Density(P, T, phase, mem)  the density at P and T (liquid, vapour,
//                                     or the stable phase), with a result flag;
//   iapws95AtPT(P, T, [root,] mem)    iapws95Density then iapws95AtDensity
//                                     (the stable phase unless a root is
//                                     asked for); converged = false says the
//                                     search failed (nothing is written);
//   iapws95Saturation(T)              saturation pressure and the two densities
//                                     of the Maxwell construction;
//   auxiliarySaturationPressure / LiquidDensity / VapourDensity
//                                     the release's auxiliary equations, which
//                                     start and bound the searches.
//
// The properties come on the formulation's own scale (u = s = 0 for the
// saturated liquid at the triple point), in J/mol, J/(mol K), cm3/mol and
// bar. iapws95_conventions.h puts them on the program's reference scales
// (the default water model's calories, the Helgeson and the Holland-Powell
// conventions) and gives the dielectric constant on the IAPWS-95 density.
// The formulation is validated from the melting curve to 1273 K and 1 GPa;
// it extrapolates smoothly to 5000 K and 100 GPa, and is not used below
// 200 K.
//
// Iapws95Memory holds the last density found, the starting value of the next
// search; a caller keeps one per sequence of nearby states. Results never
// depend on the memory beyond the solver's tolerance.
namespace kw {

// Critical point, gas constant and molar mass of the formulation.
namespace iapws95 {
constexpr double Tc = 647.096;         // K
constexpr double rhoc = 322.0;         // kg/m3
constexpr double Pc = 220.64;          // bar (the auxiliary equations only)
constexpr double R = 0.46151805;       // kJ/(kg K)
constexpr double M = 18.015268;        // g/mol
constexpr double Ttriple = 273.16;     // K
constexpr double Ptriple = 0.00611657; // bar
}  // namespace iapws95

// A part of phi and its derivatives: d = d/d delta, t = d/d tau.
struct Iapws95Phi {
  double phi = 0, d = 0, dd = 0, t = 0, tt = 0, dt = 0;
};
Iapws95Phi iapws95IdealGas(double delta, double tau);
Iapws95Phi iapws95Residual(double delta, double tau);

enum class Iapws95Phase { Liquid, Vapour, Supercritical };

// Properties at a state (rho, T); molar values on the formulation's scale.
struct Iapws95State {
  double T = 0;       // K
  double rho = 0;     // kg/m3
  double P = 0;       // bar
  double V = 0;       // cm3/mol
  double G = 0, H = 0, U = 0, A = 0;  // J/mol
  double S = 0, Cp = 0, Cv = 0;       // J/(mol K)
  double speedOfSound = 0;            // m/s
  double alpha = 0;                   // thermal expansivity, 1/K
  double kappaT = 0;                  // isothermal compressibility, 1/bar
  double lnFugacityCoefficient = 0;   // ln(f/P)
  double fugacityCoefficient = 0;     // f/P
  Iapws95Phase phase = Iapws95Phase::Supercritical;
  bool converged = true;  // false: the density search did not meet its tolerance
  int iterations = 0;     // iterations of the density search
};

Iapws95State iapws95AtDensity(double rho, double T);
double iapws95Pressure(double rho, double T);

// The derivatives of alpha along the isobar and of kappaT along the
// isotherm at (rho, T), from the third derivatives of phir (central
// differences of its analytic second derivatives in delta and tau).
struct Iapws95ResponseDerivatives {
  double dalphadT = 0;   // (d alpha/dT)_P, 1/K2
  double dkappaTdP = 0;  // (d kappaT/dP)_T, 1/bar2
};
Iapws95ResponseDerivatives iapws95ResponseDerivatives(double rho, double T);

struct Iapws95Memory {
  double lastDensity = 0;  // kg/m3; 0 before the first search
};

// Which root of p(rho, T) = P is wanted below the critical temperature.
enum class Iapws95Root { Stable, Liquid, Vapour };

struct Iapws95Density {
  double rho = 0;  // kg/m3
  Iapws95Phase phase = Iapws95Phase::Supercritical;
  bool converged = false;  // false: no root found to tolerance (rho is the best estimate)
  int iterations = 0;
};
// Density at P bars and T kelvin. Below T_c the liquid root is sought at or
// above 0.95 rho'(T) and the vapour root at or below 1.05 rho''(T) (auxiliary
// equations), each on the branch where dp/drho > 0; Stable returns the root
// of lower Gibbs energy where both exist. A requested phase that has no root
// returns converged = false, as do P <= 0 and T below 200 K. Never more than
// a fixed number of iterations.
Iapws95Density iapws95Density(double P, double T, Iapws95Root root, Iapws95Memory& memory);

// The stable phase at P bars and T kelvin.
Iapws95State iapws95AtPT(double P, double T, Iapws95Memory& memory);
// A chosen root (Liquid or Vapour below T_c; above it both give the fluid).
Iapws95State iapws95AtPT(double P, double T, Iapws95Root root, Iapws95Memory& memory);

// Liquid-vapour equilibrium at T (K, below T_c; from 200 K, the metastable
// liquid below the triple point) from the Maxwell construction: equal
// pressure and Gibbs energy in the two phases.
struct Iapws95Saturation {
  double P = 0;            // bar
  double rhoLiquid = 0;    // kg/m3
  double rhoVapour = 0;    // kg/m3
  bool converged = false;  // false: outside the range or no convergence
  int iterations = 0;
};
Iapws95Saturation iapws95Saturation(double T);

// The auxiliary equations of the saturation curve (T below T_c):
// vapour pressure (bar) and saturated liquid and vapour densities (kg/m3).
double auxiliarySaturationPressure(double T);
double auxiliarySaturatedLiquidDensity(double T);
double auxiliarySaturatedVapourDensity(double T);

}  // namespace kw
