#pragma once
// Water: saturation pressure, the Haar-Gallagher-Kell equation of state and
// its density solver, the dielectric constant, the water driver, the
// high-pressure polynomial and the fugacity of water.
#include "core/notes.h"
#include "core/state.h"
#include "water/water_memory.h"

namespace kw {

// Saturation pressure of water (bars) at TC degrees C (valid up to 647.25 K).
// Historical name: PSAT.
double saturationPressure(double TC, const Trace& trace = {});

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
// Historical name: HAAR.
HaarResult haarGallagherKell(double TK, double P, double& PSEOS, const Trace& trace = {});

// The water driver at P, T (TK) of the point: water's properties, its
// dielectric functions, the dielectric note, its fugacity and fugacity
// coefficient, into the memory's last results (wprop, wdiel, firmsg, PHIW)
// and the 10 kbar reference (fref). Without `dielectric` the dielectric
// functions and the note are those of the last point that asked for them.
// Historical name: WATER.
void waterProperties(const StatePoint& at, WaterMemory& wm, bool dielectric = true, const Notes& notes = {});
// Liquid water above 10 kbar from the high-pressure polynomial at P bars and
// T degrees C: GW, SW, HW and VW of w (the other fields stay as they are).
// Historical name: HYDRFN.
void highPressureWaterProperties(double P, double T, WProp& w, const Notes& notes = {});
// Fugacity of water above 10 kbar from the 10 kbar value (FUGW, PHIW), with
// the Gibbs energy the high-pressure model left in wm.wprop. With reuse the
// 10 kbar reference of the last call is taken again when the temperature is
// the same (along one isotherm).
// Historical name: FUGAFN.
void fugacityAbove10kb(const StatePoint& at, bool reuse, WaterMemory& wm, const Notes& notes = {});

}  // namespace kw
