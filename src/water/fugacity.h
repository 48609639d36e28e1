#pragma once
// The fugacity of water: the 1-bar reference of the fugacity (oneBarReference) with its
// tables and cache. The fugacity step of waterProperties and fugacityAbove10kb (water.h) build on it.
#include <span>

#include "core/notes.h"
#include "water/water_memory.h"

namespace kw {

// Tables on a 5-degree grid from 0 degrees C.
// Gibbs free energy of liquid water along the saturation curve (cal/mol), 0..100 C.
std::span<const double> gsattTable();
// Fugacity coefficient of water along the saturation curve, 0..100 C.
std::span<const double> phsattTable();
// Fugacity coefficient of steam at 1 bar, 0..555 C.
std::span<const double> ph1tTable();

// Straight-line interpolation at t (degrees C) in a table on the 5-degree
// grid from 0 C: between the two grid values that bracket t, the grid value
// itself at a grid temperature. Below 0 C the line of the first interval and
// beyond the last grid temperature the line of the last interval are
// extended. Any t is safe: no value outside the table is read.
double interp5(std::span<const double> table, double t);

// The 1-bar reference at TW degrees C; the Gibbs energy at 1 bar is
// computed once per temperature and kept in the memory.
struct P1Result {
  double F1 = 0;   // fugacity of steam at 1 bar, bars
  double G1B = 0;  // Gibbs free energy of water at 1 bar, J/g on the equation-of-state scale
};
// Historical name: P1.
P1Result oneBarReference(double TW, WaterMemory& wm, const Notes& notes = {});

}  // namespace kw
