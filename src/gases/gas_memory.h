#pragma once
// What the gas models carry from one point to the next: the CO2 fraction of
// the fluid and the last fugacity coefficients of CO2 (or the one gas of a
// gas search) and of H2O in it, which the equilibrium-temperature search reads.
namespace kw {

struct GasMemory {
  double XCO2 = 0;
  double PHI1 = 1.0, PHI2 = 1.0;
};

}  // namespace kw
