#pragma once
// The equilibrium-temperature searches as functions: T(EQ) of a reaction at
// one pressure (and CO2 fraction), with no text. The program's series and
// its report lines are built on them.
#include <vector>

#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"
#include "evaluator/memory.h"

namespace kw {

// Why a search found no temperature.
enum class SearchOutcome {
  Found,
  NotFinite,      // ln K is not finite at a trial (at trialT)
  NotBracketed,   // the target does not lie between the ends
  EndOnTarget,    // an end lies exactly on the target (plain kind: no result)
};

struct SearchResult {
  SearchOutcome outcome = SearchOutcome::NotBracketed;
  double T = 0;        // degrees C, when found
  double trialT = 0;   // the trial temperature that was not finite
  // the values at the two ends (ln K, and for the gas kinds the target side)
  double Y1 = 0, Y2 = 0, Z1 = 0, Z2 = 0;
  double TLO = 0, THI = 0;
  double lastT = 0;    // degrees C: the temperature of the last trial, where the memory now stands
};

// Each trial of a search: temperature, ln K and (gas kinds) the target side
// and its difference; for echo lines.
struct SearchListener {
  virtual ~SearchListener() = default;
  virtual void trial(double /*T*/, double /*lnK*/) {}
  virtual void fluidTrial(double /*T*/, double /*lnK*/, double /*target*/, double /*difference*/) {}
};

// Kind 1 (ln K of the solids = lnK) at P bars between TLO and THI degrees C.
SearchResult searchPlain(const Reaction& r, double P, double TLO, double THI, double lnK, EvalMemory& memory,
                         const Notes& notes = {}, SearchListener* listener = nullptr);

// One trial: ln K of the reaction at P bars and TC degrees C, evaluated as a
// search evaluates (no log K, no fugacity of water above 10 kbar).
// Historical name: QUICK.
double searchTrialLnK(const Reaction& r, double P, double TC, EvalMemory& memory, const Notes& notes = {});

// Kinds 2 and 3 at P bars: with the gas at PFRAC of P (kind 2) or the fluid of
// CO2 fraction xco2 (kind 3).
SearchResult searchGas(const Reaction& r, double P, double PFRAC, double xco2, double TLO, double THI, double lnK,
                       EvalMemory& memory, const Notes& notes = {}, SearchListener* listener = nullptr);

}  // namespace kw
