// One end-member's properties: the model its row chose, plus its ordering
// term; combined melts sum the end-members of their recipe.
#include <cmath>

#include "datasets/dataset.h"
#include "water/iapws95_conventions.h"
#include "water/water.h"

namespace kw::datasets {

namespace {

// The shipped database's water: its G, H, S in calories, V in cm3; its G
// the apparent Gibbs energy of formation (Benson-Helgeson).
Properties seedWaterProperties(double P, double T) {
  constexpr double kJoulesPerCalorie = 4.184;
  const double TC = T - sp(273.15f);
  WaterMemory memory;
  waterProperties(StatePoint{P, TC, T, P, TC}, memory);
  const WProp& w = memory.wprop;
  return {w.GW * kJoulesPerCalorie, w.HW * kJoulesPerCalorie, w.SW * kJoulesPerCalorie, w.VW / 10,
          w.CPW * kJoulesPerCalorie};
}

// IAPWS-95 water, its stable phase at P and T, on the Holland-Powell scale
// (G = H - TS from the formation enthalpy and third-law entropy), plus
// 298.15 K x the entropy of its elements for a dataset whose G holds them
// (the elements' entropies those of the dataset's own minerals).
Properties iapwsWaterProperties(const EndMember& e, double P, double T) {
  Iapws95Memory memory;
  const Iapws95State state = iapws95AtPT(P, T, memory);
  if (!state.converged)
    throw DatasetError("H2O: IAPWS-95 finds no density at " + std::to_string(P) + " bar, " + std::to_string(T) + " K");
  const Iapws95OnScale w = iapws95OnHollandPowellScale(state);
  return {w.G + kReferenceT * e.berman.elementEntropy, w.H, w.S, w.V, w.Cp};
}

Properties solidProperties(const EndMember& e, double P, double T) {
  Properties r = taitSolidProperties(e.tait, P, T);
  if (e.ordering == Ordering::Landau) return combine(r, 1, landauExcess(e.landau, P, T));
  if (e.ordering == Ordering::BraggWilliams) return combine(r, 1, braggWilliamsExcess(e.braggWilliams, P, T));
  return r;
}

}  // namespace

Properties Dataset::properties(const EndMember& e, double P, double T) const {
  switch (e.model) {
    case EndMemberModel::TaitSolid:
      return solidProperties(e, P, T);
    case EndMemberModel::TaitMelt:
      return taitMeltProperties(e.tait, P, T);
    case EndMemberModel::CombinedMelt: {
      Properties r;
      for (const auto& [nu, index] : e.recipe.terms) r = combine(r, nu, properties(endMembers_[index], P, T));
      r.G += e.recipe.dE - T * e.recipe.dS + P * e.recipe.dV;
      r.S += e.recipe.dS;
      r.V += e.recipe.dV;
      r.H = r.G + T * r.S;
      return r;
    }
    case EndMemberModel::CorkGas:
      return corkGasProperties(e.cork, P, T);
    case EndMemberModel::PitzerSterner:
      return pitzerSternerProperties(e.fluid, P, T);
    case EndMemberModel::Iapws95Water:
      return iapwsWaterProperties(e, P, T);
    case EndMemberModel::SeedWater:
      return seedWaterProperties(P, T);
    case EndMemberModel::BermanMineral:
      return bermanProperties(e.berman, P, T);
  }
  return {std::nan(""), std::nan(""), std::nan(""), std::nan(""), std::nan("")};
}

}  // namespace kw::datasets

namespace kw::datasets {

Properties reactionProperties(const Dataset& set, std::span<const ReactionTerm> terms, double P, double T) {
  Properties sum;
  for (const ReactionTerm& t : terms) sum = combine(sum, t.coefficient, set.properties(*t.endMember, P, T));
  return sum;
}

std::vector<chem::Term> balanceTerms(std::span<const ReactionTerm> terms) {
  std::vector<chem::Term> out;
  for (const ReactionTerm& t : terms) out.push_back({t.coefficient, t.endMember->formula, false});
  return out;
}

}  // namespace kw::datasets
