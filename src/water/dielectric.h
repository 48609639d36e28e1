#pragma once
// The dielectric constant of water from its density and temperature (dielectricConstant),
// its logarithmic derivatives at constant pressure or temperature (dielectricDerivatives),
// and the region selection waterStateAndDielectric, which calls the equation of state it is
// given at every point and the dielectric model only inside the region where
// it is computed.
#include "core/notes.h"
#include "water/water.h"
#include "water/water_memory.h"

namespace kw {

// The dielectric polynomial and its partial derivatives at constant T or rho.
struct D1Result {
  double eps = 0;           // dielectric constant
  double deps_drho = 0;     // d eps / d rho, cm3/g
  double deps_dT = 0;       // d eps / dT, 1/K
  double d2eps_drho2 = 0;   // d2 eps / d rho2
  double d2eps_dT2 = 0;     // d2 eps / dT2
  double d2eps_drhodT = 0;  // d2 eps / d rho dT
};
// rho in g/cm3, T in kelvin (T = 0 is taken as 0.01 K).
// Historical name: D1.
D1Result dielectricConstant(double rho, double T, const Trace& trace = {});

// Dielectric constant and the derivatives of ln eps along an isobar or an
// isotherm.
struct KirkwResult {
  double eps = 0;     // dielectric constant
  double DLEDT = 0;   // d ln eps / dT at constant P, 1/K
  double D2LEDT = 0;  // d2 ln eps / dT2 at constant P, 1/K^2
  double DLEDP = 0;   // d ln eps / dP at constant T, 1/bar
  double D2LEDP = 0;  // d2 ln eps / dP2 at constant T, 1/bar^2
};
// TC in degrees C, rho in g/cm3, alpha 1/K, beta 1/bar, dalphadT at constant
// P (1/K^2), dbetadP at constant T (1/bar^2), all as haarGallagherKell returns them.
// Historical name: KIRKW.
KirkwResult dielectricDerivatives(double TC, double rho, double alpha, double beta, double dalphadT, double dbetadP,
                  const Trace& trace = {});

// The dielectric functions of the aqueous species from the dielectric
// constant and its derivatives; zero before any dielectric constant has been
// computed (EPSW 0).
WDiel dielectricFunctions(const EpsRec& e);

// True when (PW bars, TW degrees C) lies in the region where the dielectric
// constant is computed (its boundaries belong to it).
bool inDielectricRegion(double PW, double TW, const Trace& trace = {});

// An equation of state of water: the properties at TK kelvin and P bars on
// its own scale, with the density and its derivatives the dielectric model
// needs.
class WaterEquationOfState {
 public:
  virtual ~WaterEquationOfState() = default;
  virtual HaarResult at(double TK, double P, const Trace& trace) = 0;
};

// The seed's equation of state with the saturation pressure its density
// solver carries.
class SeedEquationOfState : public WaterEquationOfState {
 public:
  explicit SeedEquationOfState(double& PSEOS) : PSEOS_(PSEOS) {}
  HaarResult at(double TK, double P, const Trace& trace) override;

 private:
  double& PSEOS_;
};

// Water at (PW bars, TW degrees C) from the equation of state. The density
// goes to eps.DENW; inside the dielectric region the dielectric constant and
// its derivatives go to eps and fir records the point (outside = false);
// outside, eps keeps its dielectric values and fir.outside is set. Without
// `dielectric` neither eps's dielectric values nor fir are touched. A density
// that did not converge raises a note. Returns the equation of state's result.
// Historical name: PTSORT.
HaarResult waterStateAndDielectric(double PW, double TW, WaterEquationOfState& eos, EpsRec& eps, FirMsg& fir, bool dielectric = true,
                  const Notes& notes = {});

}  // namespace kw
