#pragma once
// A state point: where a reaction is evaluated.
#include "core/single.h"

namespace kw {

struct StatePoint {
  double P = 0;   // bars
  double T = 0;   // degrees C
  double TK = 0;  // K
  double PW = 0;  // bars, where the water model works
  double TW = 0;  // degrees C, where the water model works

  // P bars and T degrees C, the water model at the same point.
  static StatePoint at(double P, double T) { return {P, T, T + sp(273.15f), P, T}; }
  // The reference state, 25 degrees C and 1 bar.
  static StatePoint reference() { return {1.0, 25.0, sp(298.15f), 1.0, 25.0}; }
};

}  // namespace kw
