#pragma once
// Water: saturation pressure, the Haar-Gallagher-Kell equation of state and
// its density solver, the dielectric constant, the water driver, the
// high-pressure polynomial and the fugacity of water.
#include "driver/run_state.h"
#include "fortio/trace.h"

namespace kw {

// Saturation pressure of water (bars) at TC degrees C (valid up to 647.25 K).
double PSAT(double TC, const Trace& trace = {});

// Properties of water on the equation-of-state scale at TK kelvin and P bars.
struct HaarResult {
  double G = 0, H = 0, S = 0, CP = 0;  // J/g, J/(g K)
  double rho = 0;                      // g/cm3
  double alpha = 0, beta = 0;          // 1/K, 1/bar
  double dalphadT = 0, dbetadP = 0;    // 1/K^2, 1/bar^2
  bool converged = true;               // false: the density solver used up its iterations
  int iterations = 0;
  bool restarted = false;              // the density comes from the solver's second start
};
// PSEOS is the density solver's carried saturation pressure.
HaarResult HAAR(double TK, double P, double& PSEOS, const Trace& trace = {});

// The water driver at P, T of the state: WPROP, WDIEL, FIRMSG, FUGW, PHIW.
void WATER(RunState& rs);
// Liquid water above 10 kbar from the high-pressure polynomial (GW, SW, HW, VW).
void HYDRFN(RunState& rs);
// Fugacity of water above 10 kbar from the 10 kbar value (FUGW, PHIW).
void FUGAFN(RunState& rs);

}  // namespace kw
