#pragma once
// The data of the species of a reaction as loaded from the database, under
// the record names the routines use, and the capacities of a reaction.
#include <string>

#include "core/arrays.h"
#include "core/model_kind.h"

namespace kw {

// Capacities.
constexpr int MXPART = 20;  // participants, water included
constexpr int MXMIN = 10;   // minerals, transition minerals included
constexpr int MXAQ = 10;    // aqueous species
constexpr int MXGAS = 5;    // gases
constexpr int MXTRM = 10;   // minerals with phase transitions
constexpr int MXTRAN = 5;   // transitions per transition mineral

// bars: liquid water above it comes from the high-pressure model
constexpr double kHighPressure = 10000.0;

// What a point is evaluated for.
enum class PointUse {
  Table,   // a row of a table: at 10 kbar itself the row takes the high-pressure note and fugacity
  Search,  // a trial of an equilibrium-temperature search
};
// Whether liquid water at P bars comes from the high-pressure model (at
// 10 kbar itself both models give the same water; what differs is the
// row's note and fugacity).
constexpr bool highPressureWater(double P, PointUse use) {
  return use == PointUse::Table ? P >= kHighPressure : P > kHighPressure;
}

// SPEC: the participant list. Names are 16 characters (four 4-character words).
struct SpecRecord {
  std::string TITLE = std::string(80, ' ');
  Arr1<std::string, MXPART> SNAME;
  Arr1<double, MXPART> COEF;
  Arr1<int, MXPART> IDX;
  Arr1<int, MXMIN> IMPOS;
  Arr1<int, MXAQ> IAPOS;
  Arr1<int, MXGAS> IGPOS;
  Arr1<double, MXPART> TLIM;  // K above which the participant's data do not hold; 0: no limit given
  Arr1<ModelKind, MXPART> KIND;  // the model of each participant
  Arr1<int, MXPART> SLOT;        // its number within its model's records (mindat, iondat, gasdat)
};

// A mineral: heat-capacity coefficients in the function's units, reference
// values, volume.
struct MineralData {
  double A = 0, B = 0, C = 0, D = 0, E = 0;
  double H0 = 0, S0 = 0, G0 = 0;
  double V = 0;
};

// TRNDAT: minerals with phase transitions, by transition-mineral number N and
// transition number L; phase L+1 lies above transition L.
struct TrnDat {
  Arr2<double, MXTRM, MXTRAN> TRA, TRB, TRC, TRD, TRE;
  Arr2<double, MXTRM, MXTRAN> HTR, TTR, VTR, SLOPE;
  Arr1<double, MXTRM> VTM;
  Arr1<int, MXTRM> NTRAN, MTRN;
  int NTR = 0;
};

struct IonData {
  double A1 = 0, A2 = 0, A3 = 0, A4 = 0, THETA = 0, C1 = 0, C2 = 0, THETA2 = 0, OMGN = 0;
  double H0 = 0, S0 = 0, G0 = 0;
  double OMEGA = 0;
};

struct GasData {
  double A = 0, B = 0, C = 0, D = 0, E = 0;
  double H0 = 0, S0 = 0, G0 = 0;
  // The fugacity model: the gas number the trace names, and the critical
  // temperature (K) and pressure (bars) of a Redlich-Kwong gas (0 for none).
  int INX = 0;
  double TCRIT = 0, PCRIT = 0;
};

}  // namespace kw
