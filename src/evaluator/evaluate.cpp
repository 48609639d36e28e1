// The reaction evaluator: the water model the point needs, the species
// models, the coefficient-weighted sums and ln K.
#include "evaluator/evaluate.h"

#include <cstdint>

#include "aqueous/ions.h"
#include "core/single.h"
#include "gases/gases.h"
#include "minerals/minerals.h"
#include "water/water_model.h"

namespace kw {

namespace {

constexpr double kJoulesPerCalorie = 4.184;          // the thermochemical calorie
constexpr double kGasConstantJoule = 8.31446261815324;  // J/(mol K)

// The weighted sums over the participant positions, each by its model kind.
void sumParticipants(const Reaction& r, const SpeciesValues& sv, const WProp& w, double TK, Properties& s) {
  auto add = [&s](const SpeciesProps& v, double C) {
    s.dH += C * v.H;
    s.dS += C * v.S;
    s.dG += C * v.G;
    s.dCp += C * v.CP;
    s.dV += C * v.V;
  };
  for (int I = 1; I <= r.rxn.NTOT; ++I) {
    const double C = r.SPEC.COEF(I);
    const ModelKind kind = r.SPEC.KIND(I);
    const int K = r.SPEC.SLOT(I);
    if (isMineralKind(kind)) {
      add(sv.minerals(K), C);
    } else if (kind == ModelKind::Aqueous) {
      add(sv.ions(K), C);
    } else if (isGasKind(kind)) {
      const GasData& g = r.gasdat(K);
      const SpeciesProps& v = sv.gases(K);
      s.dS += C * v.S;
      s.dH += C * v.H;
      s.dG += C * v.G;
      s.dCp += C * heatCapacity(g.A, g.B, g.C, g.D, g.E, TK, TK);
    } else if (kind == ModelKind::Registered) {
      add(sv.registered(I), C);
    } else if (kind == ModelKind::Water) {
      // the water model's energies are in calories
      const double u = r.unit == EnergyUnit::Joule ? kJoulesPerCalorie : 1.0;
      s.dS += C * (w.SW * u);
      s.dH += C * (w.HW * u);
      s.dG += C * (w.GW * u);
      s.dCp += C * (w.CPW * u);
      s.dV += C * w.VW;
    }
  }
}

// The participants of registered kinds at (P, TK).
void registeredModels(const Reaction& r, double P, double TK, SpeciesValues& sv) {
  for (int I = 1; I <= r.rxn.NTOT; ++I)
    if (r.SPEC.KIND(I) == ModelKind::Registered) sv.registered(I) = r.models(I)->at(P, TK);
}

// Participants whose data hold only up to a temperature below the point's.
void checkLimits(const Reaction& r, double TK, const Notes& notes) {
  if (!notes.sink()) return;
  for (int I = 1; I <= r.rxn.NTOT - r.rxn.IWAT; ++I) {
    const double limit = r.SPEC.TLIM(I);
    if (limit > 0.0 && TK > limit) notes.raise(NoteKind::AboveDataLimit, {std::int64_t{I}, limit});
  }
}

}  // namespace

Properties evaluate(const Reaction& r, const StatePoint& at, const EvalOptions& options, EvalMemory& mem,
                    const Notes& notes) {
  Properties p;
  checkLimits(r, at.TK, notes);
  ReactionMemory& rm = mem.reaction;
  const WaterNeeds needs{r.hasSteam(), r.hasWater(), r.rxn.NAQ >= 1};
  const bool isotherm = options.path == PathOption::Isotherms;
  if (needs.steam || needs.liquid || needs.dielectric || notes.on())
    waterAt(at, needs, isotherm, rm.highPressureWater, mem.water, notes);
  else
    rm.highPressureWater = false;  // what the water model does when nothing is asked of it
  if (r.rxn.NMIN != 0) p.nearTransition = mineralProperties(r, at.P, at.TK, rm.species.minerals, notes);
  if (r.rxn.NAQ != 0) aqueousProperties(r, at.P, at.TK, mem.water.wdiel, rm.species.ions, notes);
  if (r.rxn.NGAS != 0) gasProperties(r, at.P, at.TK, mem.water.PHIW, rm.gas, rm.species.gases, p.FUGC, notes);
  if (r.rxn.NREG != 0) registeredModels(r, at.P, at.TK, rm.species);

  sumParticipants(r, rm.species, mem.water.wprop, at.TK, p);
  p.lnK = -p.dG / (gasConstant(r) * at.TK);

  if (r.hasWater()) {
    if (options.waterFugacityAbove10kb && rm.highPressureWater) highPressureFugacity(at, isotherm, mem.water, notes);
    p.waterFugacity = mem.water.wprop.FUGW;
  }
  p.highPressureWater = rm.highPressureWater && switchesAbove10kb(mem.water);
  p.dielectric = mem.water.firmsg;
  return p;
}

Properties evaluateReference(const Reaction& r, EvalMemory& mem, const Notes& notes) {
  mem.reaction = ReactionMemory(r);
  // the water model is the reaction's
  if (mem.water.kind() != r.waterModel) mem.water = WaterMemory(r.waterModel);
  // The fugacity above 10 kbar may reuse its 10 kbar reference only along
  // one isotherm of this reaction, never one left by an earlier reaction.
  startReaction(mem.water);
  return evaluate(r, StatePoint::reference(), EvalOptions{}, mem, notes);
}

Properties evaluateAt(const Reaction& r, double P, double T, EvalMemory& mem, const Notes& notes) {
  mem.reaction.highPressureWater = r.hasWater() && highPressureWater(P, PointUse::Table);
  return evaluate(r, StatePoint::at(P, T), EvalOptions{PathOption::Points, true}, mem, notes);
}

double gasConstant(const Reaction& r) { return r.unit == EnergyUnit::Joule ? kGasConstantJoule : sp(1.9872f); }

}  // namespace kw
