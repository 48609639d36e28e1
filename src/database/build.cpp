// A loaded reaction from the catalog: the participants in the order the
// loader gives them (plain minerals, aqueous species, gases, minerals with
// transitions, each in the order of the database, water last), with the
// loader's scaling of the coefficients.
#include "database/build.h"

#include <cmath>
#include <string>

#include "core/single.h"
#include "database/kinds.h"
#include "fortio/fortio.h"

namespace kw {

namespace {

using db::Kind;

bool isMineral(Kind k) { return k == Kind::Mineral || k == Kind::TransitionMineral; }

std::string padded(const std::string& s, std::size_t n) {
  std::string out = s.substr(0, n);
  out.resize(n, ' ');
  return out;
}

class Builder {
 public:
  Builder(const db::Catalog& c, const ReactionRequest& q) : cat_(c), q_(q) {}

  // The order matters: check() runs before anything is placed, and the counts are taken from the
  // builder only after both placing loops have run.
  Reaction build() {
    check();
    r_.SPEC.TITLE = padded(q_.title, 80);
    r_.modes.ITEQ = q_.teq ? 1 : 0;
    r_.modes.MODEQ = static_cast<int>(q_.kind);
    r_.rxn.IP10 = q_.water && q_.highPressureWater ? 1 : 0;
    r_.waterModel = q_.waterModel;
    ReactionBuilder b(r_, cat_.source());
    // One pass over the catalog per kind, so positions follow class and database order, not the
    // order of the request. Transition minerals come last here because their mindat slots start
    // after the final count of plain minerals. Species with a model are left to the next loop,
    // whatever their kind.
    for (Kind kind : {Kind::Mineral, Kind::Aqueous, Kind::Gas, Kind::TransitionMineral})
      for (const db::Species& s : cat_.species())
        if (s.kind == kind && !s.model) forEachRequest(s, [&](double coef) { b.add(s, coef); });
    for (const db::Species& s : cat_.species())
      if (s.model) forEachRequest(s, [&](double coef) { b.add(s, coef); });
    auto& rx = r_.rxn;
    rx.NMIN = b.plainMinerals() + r_.trndat.NTR;
    rx.NAQ = b.aqueous();
    rx.NGAS = b.gases();
    rx.NREG = b.registered();
    rx.IWAT = q_.water ? 1 : 0;
    rx.NTOT = b.participants() + rx.IWAT;
    if (q_.water) {
      r_.SPEC.SNAME(rx.NTOT) = "WATER           ";
      r_.SPEC.COEF(rx.NTOT) = q_.waterCoef;
      r_.SPEC.IDX(rx.NTOT) = 0;
    }
    // Last positions of the aqueous species and of the gases. They build on plainMinerals(), not
    // NMIN, because transition minerals stand behind the gases. With 2 plain minerals, 1
    // transition mineral, 3 aqueous species and 1 gas, NMIN is 3, NLAQ 5 and NLGAS 6, and the
    // transition mineral has position 7.
    rx.NLAQ = b.plainMinerals() + rx.NAQ;
    rx.NLGAS = b.plainMinerals() + rx.NAQ + rx.NGAS;
    db::assignModelKinds(r_);
    db::assignFluidCoefficients(r_);
    return r_;
  }

 private:
  void fail(const std::string& what) const { throw InputError(cat_.source() + ": " + what); }

  // Every species named, and the counts by class within the capacities.
  void check() const {
    int nmin = 0, naq = 0, ngas = 0, ntr = 0;
    int units = 0;  // 1: calories, 2: joules
    // Counts requests, not distinct species: one named twice takes two places, as it does in
    // forEachRequest. Species with a model skip the class counts and weigh only on MXPART.
    for (const auto& p : q_.species) {
      const db::Species* s = cat_.byIndex(p.index);
      if (!s) fail("index number " + std::to_string(p.index) + " not found");
      if (!std::isfinite(p.coef)) fail("the coefficient of " + std::to_string(p.index) + " is not a finite number");
      if (s->model) {
        units |= s->model->unit() == EnergyUnit::Joule ? 2 : 1;
        continue;
      }
      units |= 1;
      // A transition mineral counts here and again in ntr, since it takes a mindat slot like a
      // plain mineral as well as a transition slot.
      nmin += isMineral(s->kind);
      naq += s->kind == Kind::Aqueous;
      ngas += s->kind == Kind::Gas;
      ntr += s->kind == Kind::TransitionMineral;
    }
    // The bits combine to 1 | 2 = 3 only when both units occur. A reaction has a single unit
    // field, so such a sum could not be expressed.
    if (units == 3) fail("the reaction mixes data in calories with data in joules");
    auto cap = [&](int n, int max, const char* what) {
      if (n > max) fail("more than " + std::to_string(max) + " " + what + " in one reaction");
    };
    cap(nmin, MXMIN, "minerals");
    cap(naq, MXAQ, "aqueous species");
    cap(ngas, MXGAS, "gases");
    cap(ntr, MXTRM, "minerals with phase transitions");
    cap(static_cast<int>(q_.species.size()) + (q_.water ? 1 : 0), MXPART, "participants");
    if (q_.water && !std::isfinite(q_.waterCoef)) fail("the coefficient of water is not a finite number");
  }

  // Once for each time the reaction names the species.
  template <class F>
  void forEachRequest(const db::Species& s, F&& f) const {
    for (const auto& p : q_.species)
      if (p.index == s.index) f(p.coef);
  }

  const db::Catalog& cat_;
  const ReactionRequest& q_;
  Reaction r_;
};

}  // namespace

// Scales each column from the file to the model's units; a1, c1, c2, theta and omega pass
// unchanged. A file a3 of 5 becomes about 0.05, and an omega of 0.5 gives an OMGN of -50000. The
// factors through sp() are single-precision constants, so writing them as doubles would shift the
// last digits of the results.
IonData ionData(const db::AqueousColumns& a, double G, double H, double S) {
  IonData d;
  d.A1 = a.a1;
  d.A2 = a.a2 * sp(0.00001f);
  d.A3 = a.a3 * sp(0.01f);
  d.A4 = a.a4 * sp(0.00001f);
  d.C1 = a.c1;
  d.C2 = a.c2;
  d.THETA = a.theta;
  d.THETA2 = a.theta;
  d.OMEGA = a.omega;
  d.OMGN = a.omega * -100000.0;
  d.G0 = G;
  d.H0 = H;
  d.S0 = S;
  return d;
}

void checkTransitionMineral(const db::Species& s, const std::string& source) {
  if (s.kind != Kind::TransitionMineral || s.model) return;
  // The negated comparison also catches a NaN. The temperature stands on the third line of the
  // record, hence line + 2, after 5 skipped columns and five fields of 9, which puts it in columns
  // 51-57.
  if (s.transitions.empty() || !(s.transitions[0].T > 0.0))
    throw InputError(source + ", line " + std::to_string(s.line + 2) + ", columns 51-57: mineral " +
                     std::to_string(s.index) + " has no temperature (K) for its first transition");
}

// Takes the next 1-based position and fills what all participants share. A species without a
// label, such as one from a dataset, shows its name instead. A TLIM of 0 stands for no limit.
int ReactionBuilder::append(const db::Species& s, double coef) {
  const int IM = ++im_;
  r_.SPEC.SNAME(IM) = padded(s.label.empty() ? s.name : s.label, 16);
  r_.SPEC.IDX(IM) = s.index;
  r_.SPEC.COEF(IM) = coef;
  r_.SPEC.TLIM(IM) = s.upperLimitK && db::trailingLineIsLimit(s.index) ? *s.upperLimitK : 0.0;
  return IM;
}

// K is the slot in mindat and IM the position in the reaction; IMPOS leads from one to the other.
// The caller chooses K because plain and transition minerals number their slots differently.
void ReactionBuilder::mineral(const db::Species& s, double coef, int K) {
  const int IM = append(s, coef);
  const db::CpColumns cp = db::toFunctionUnits(s.phases.at(0));
  r_.mindat(K) = MineralData{cp.a, cp.b, cp.c, cp.d, cp.e, s.H, s.S, s.G, s.V};
  r_.SPEC.IMPOS(K) = IM;
}

void ReactionBuilder::add(const db::Species& s, double coef) {
  // The model is tested before the kind, which for such a species only says how it is listed. Its
  // slot in models is the position itself, not a number within a class.
  if (s.model) {
    const int IM = append(s, coef);
    r_.models(IM) = s.model;
    r_.unit = s.model->unit();
    ++nreg_;
    return;
  }
  switch (s.kind) {
    case Kind::Mineral: mineral(s, coef, ++nplain_); break;
    case Kind::Aqueous: {
      const int K = ++naq_;
      const int IM = append(s, coef);
      // Keeps the first five characters and blanks the next three, so "ABCDEFGH" becomes "ABCDE
      // "; the length stays the same.
      r_.SPEC.SNAME(IM).replace(0, 8, r_.SPEC.SNAME(IM).substr(0, 5) + "   ");
      r_.SPEC.IAPOS(K) = IM;
      r_.iondat(K) = ionData(s.aqueous, s.G, s.H, s.S);
      break;
    }
    case Kind::Gas: {
      const int K = ++ngas_;
      const int IM = append(s, coef);
      r_.SPEC.IGPOS(K) = IM;
      const db::CpColumns cp = db::toFunctionUnits(s.phases.at(0));
      r_.gasdat(K) = GasData{cp.a, cp.b, cp.c, cp.d, cp.e, s.H, s.S, s.G};
      break;
    }
    case Kind::TransitionMineral: transition(s, coef); break;
  }
}

void ReactionBuilder::transition(const db::Species& s, double coef) {
  // Comes before any slot or count is touched, so a throw leaves the reaction as it was.
  checkTransitionMineral(s, source_);
  TrnDat& tr = r_.trndat;
  // With 2 plain minerals and 1 transition mineral placed, K is 4. A plain mineral added
  // afterwards would take slot 3, which is already in use, so all plain minerals must come first.
  const int K = nplain_ + tr.NTR + 1;
  mineral(s, coef, K);
  const int N = ++tr.NTR;
  const int ntran = static_cast<int>(s.transitions.size());
  tr.VTM(N) = s.V;
  tr.NTRAN(N) = ntran;
  tr.MTRN(N) = K;
  // Phase 0 went into mindat through mineral(); entry L here holds the coefficients of the phase
  // that transition L leads to, so phases must have one element more than transitions.
  for (int L = 1; L <= ntran; ++L) {
    const db::CpColumns cp = db::toFunctionUnits(s.phases.at(static_cast<std::size_t>(L)));
    const db::TransitionData& t = s.transitions[static_cast<std::size_t>(L - 1)];
    tr.TRA(N, L) = cp.a;
    tr.TRB(N, L) = cp.b;
    tr.TRC(N, L) = cp.c;
    tr.TRD(N, L) = cp.d;
    tr.TRE(N, L) = cp.e;
    tr.HTR(N, L) = t.H;
    tr.TTR(N, L) = t.T;
    tr.VTR(N, L) = t.V;
    tr.SLOPE(N, L) = t.slope;
  }
  // With one transition, the slope on the closing line goes into entry 2, although NTRAN stays 1.
  if (ntran == 1 && s.closing) tr.SLOPE(N, 2) = s.closing->slope;
}

Reaction buildReaction(const db::Catalog& catalog, const ReactionRequest& request) {
  return Builder(catalog, request).build();
}

}  // namespace kw
