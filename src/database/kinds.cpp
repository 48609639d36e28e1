// The seed's index numbers and sections mapped to model kinds.
#include "database/kinds.h"

#include <algorithm>

#include "core/single.h"

namespace kw::db {

namespace {

struct CritRow {
  double tcrit, pcrit;
};

// Critical constants (K, bars) of gases 1301-1309; zero where a gas has none.
// CO2's row is kept, though its Redlich-Kwong form has parameters of its own.
CritRow critical(int number) {
  static const CritRow kCrit[9] = {
      {sp(0.0f), sp(0.0f)},        // 1301 steam
      {sp(154.58f), sp(49.77f)},   // 1302
      {sp(0.0f), sp(0.0f)},        // 1303 (closed form)
      {sp(373.2f), sp(88.2f)},     // 1304
      {sp(304.2f), sp(72.8f)},     // 1305 CO2
      {sp(0.0f), sp(0.0f)},        // 1306
      {sp(1314.0f), sp(116.0f)},   // 1307
      {sp(190.4f), sp(45.6f)},     // 1308
      {sp(461.2f), sp(64.8f)},     // 1309
  };
  // Any other number gets zeros too, because it would index outside the table: 1305 is number 5
  // and reads row 4, while 1310 is number 10 and has no row.
  return number >= 1 && number <= 9 ? kCrit[number - 1] : CritRow{0.0, 0.0};
}

}  // namespace

ModelKind mineralKind(bool reactionHasTransitions, int index) {
  // Both conditions are needed: 1510 is a TransitionMineral in a reaction with transitions and a
  // plain Mineral in one without, and 1600 is a Mineral in either.
  const bool transitions = reactionHasTransitions && index >= 1500 && index <= 1599;
  const bool quartz = index == 1505 || index == 1557;
  if (!transitions) return quartz ? ModelKind::QuartzMineral : ModelKind::Mineral;
  if (index == 1505) return ModelKind::QuartzTransitions;
  if (index == 1557) return ModelKind::QuartzAlphaBeta;
  return ModelKind::TransitionMineral;
}

GasModel gasModel(int index) {
  GasModel g;
  g.number = index - 1300;
  const CritRow c = critical(g.number);
  g.TCRIT = c.tcrit;
  g.PCRIT = c.pcrit;
  // Steam, hydrogen and CO2 also lie within 1 to 9, so they must be tested before the range. A gas
  // outside 1301-1309 keeps the default, IdealGas.
  if (index == kSteamIndex)
    g.kind = ModelKind::Steam;
  else if (index == 1303)
    g.kind = ModelKind::Hydrogen;
  else if (index == kCarbonDioxideIndex)
    g.kind = ModelKind::CarbonDioxide;
  else if (g.number >= 1 && g.number <= 9)
    g.kind = ModelKind::RedlichKwongGas;
  return g;
}

// Participants lie in a fixed order: plain minerals, aqueous species, gases, transition minerals,
// registered species, water. The branches test ascending upper bounds, so their order matters, and
// each slot counts within its own group.
void assignModelKinds(Reaction& r) {
  auto& sp = r.SPEC;
  const auto& rx = r.rxn;
  const int nplain = r.plainMinerals();
  const int ntr = r.trndat.NTR;
  sp.KIND.fill(ModelKind::None);
  sp.SLOT.fill(0);
  for (int I = 1; I <= std::min(rx.NTOT, MXPART); ++I) {
    ModelKind kind = ModelKind::None;
    int slot = 0;
    if (I <= nplain) {
      kind = mineralKind(ntr >= 1, sp.IDX(I));
      slot = I;
    } else if (I <= rx.NLAQ) {
      kind = ModelKind::Aqueous;
      slot = I - nplain;
    } else if (I <= rx.NLGAS) {
      slot = I - rx.NAQ - nplain;
      const GasModel g = gasModel(sp.IDX(I));
      GasData& d = r.gasdat(slot);
      d.INX = g.number;
      d.TCRIT = g.TCRIT;
      d.PCRIT = g.PCRIT;
      kind = g.kind;
    } else if (I <= rx.NLGAS + ntr) {
      kind = mineralKind(ntr >= 1, sp.IDX(I));
      // Transition minerals continue the slots of the plain ones: with 2 plain minerals and NLGAS
      // 5, position 6 gets slot 6 - 5 + 2 = 3.
      slot = I - rx.NLGAS + nplain;
    } else if (I <= rx.NLGAS + ntr + rx.NREG) {
      kind = ModelKind::Registered;
    } else if (rx.IWAT == 1) {
      kind = ModelKind::Water;
    }
    sp.KIND(I) = kind;
    sp.SLOT(I) = slot;
  }
}

void assignFluidCoefficients(Reaction& r) {
  auto& md = r.modes;
  md.CGAS = 0;
  md.CSTM = 0;
  // Only the gas positions are visited, and SPEC.KIND must already be set by assignModelKinds.
  for (int I = r.plainMinerals() + r.rxn.NAQ + 1; I <= r.rxn.NLGAS; ++I) {
    const ModelKind k = r.SPEC.KIND(I);
    const double coef = r.SPEC.COEF(I);
    if (md.MODEQ == 3 && k == ModelKind::CarbonDioxide) md.CGAS = coef;
    if (md.MODEQ == 3 && k == ModelKind::Steam) md.CSTM = coef;
    if (md.MODEQ == 2) md.CGAS = coef;
  }
}

}  // namespace kw::db
