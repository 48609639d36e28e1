/*
 * Resolves phase names against the species catalog, evaluates the molar Gibbs energy of each phase
 * and hands both to the general diagram builder. A name becomes a Phase whose source later decides
 * how it is evaluated: as water, a mineral, a gas or a component of a CO2-H2O fluid. ModelEnergies
 * keeps one prepared reaction per phase in the order of the system's phases, so an index k means
 * the same phase in both. A T-XCO2 section uses the same energies through an adapter that reads
 * the pressure coordinate as the CO2 fraction.
 */
#include "diagram/model.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/single.h"
#include "core/state.h"
#include "database/build.h"
#include "database/names.h"
#include "evaluator/evaluate.h"
#include "database/kinds.h"

namespace kw::diagram {

namespace {

constexpr int kSteam = db::kSteamIndex, kCO2 = db::kCarbonDioxideIndex;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// At most three names, nearest first: the pairs sort by distance, then by name, so ties come out
// alphabetically. Aqueous species are left out because phaseOf refuses them.
std::string closest(const db::Catalog& catalog, const std::string& name) {
  std::vector<std::pair<std::size_t, std::string>> d;
  for (const db::Species& s : catalog.species())
    if (s.kind != db::Kind::Aqueous) d.emplace_back(db::editDistance(upper(name), upper(s.name)), s.name);
  std::sort(d.begin(), d.end());
  std::string out;
  for (std::size_t i = 0; i < d.size() && i < 3; ++i) out += (i ? ", " : "") + d[i].second;
  return out;
}

const db::Species* lookUp(const db::Catalog& catalog, const std::string& name) {
  // Digits alone mean an index number. The empty name is excluded first, since all_of holds for it
  // and std::stoi would throw; the limit of five digits keeps std::stoi within int.
  if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return name.size() < 6 ? catalog.byIndex(std::stoi(name)) : nullptr;
  if (const db::Species* s = catalog.byName(name)) return s;
  try {  // a dataset's end-member by its abbreviation or full name (Berman's "Ky")
    return db::resolveName(catalog, name);
  } catch (const db::NameError&) {
    // A failed lookup is a null result here, so that phaseOf can report it together with the
    // closest names.
    return nullptr;
  }
}

Phase phaseOf(const db::Catalog& catalog, const std::string& name, bool fluid) {
  // a species of a registered kind (a dataset's end-member, its H2O and CO2
  // included) carries its whole model: G at P and T, fluids pure at P
  if (const db::Species* own = lookUp(catalog, name); own && own->model)
    return {own->name, own->formula, PhaseSource::Mineral, own->index, ""};
  const std::string u = upper(name);
  if (u == "H2O" && !fluid) return {"H2O", "H2O", PhaseSource::Water, 0, ""};
  // In a fluid, H2O stands for the steam species, so H2O and STEAM end with the same source and
  // index and count as one phase named twice.
  const db::Species* s = u == "H2O" ? catalog.byIndex(kSteam) : u == "CO2" ? catalog.byIndex(kCO2) : lookUp(catalog, name);
  if (!s) throw DiagramError("unknown phase " + name + " (closest: " + closest(catalog, name) + ")");
  if (s->kind == db::Kind::Aqueous) throw DiagramError(name + " is an aqueous species, not a phase");
  Phase p{u == "H2O" || u == "CO2" ? u : s->name, s->formula, PhaseSource::Mineral, s->index, ""};
  // Other gases stay plain gases, pure at P, even when a fluid is given.
  if (s->kind == db::Kind::Gas) {
    p.source = PhaseSource::Gas;
    if (fluid && s->index == kSteam) p.source = PhaseSource::FluidH2O;
    if (fluid && s->index == kCO2) p.source = PhaseSource::FluidCO2;
  }
  return p;
}

bool isFluid(PhaseSource s) { return s == PhaseSource::FluidCO2 || s == PhaseSource::FluidH2O; }

// The second gas takes part with coefficient 0: the fluid has both components, while the
// reaction's energy is that of `own` alone.
ReactionRequest oneFluidGas(int own, double coef) {
  ReactionRequest q;
  q.species = {{own, coef}, {own == kCO2 ? kSteam : kCO2, 0.0}};
  q.teq = true;
  q.kind = SearchKind::Fluid;
  return q;
}

}  // namespace

ChemicalSystem resolvePhases(const db::Catalog& catalog, const std::vector<std::string>& names,
                             std::optional<double> xco2) {
  // Written as a negated range so that NaN is refused too. The ends are excluded because ln x of a
  // component would be infinite there.
  if (xco2 && !(*xco2 > 0 && *xco2 < 1)) throw DiagramError("the CO2 fraction must lie between 0 and 1");
  std::vector<Phase> phases;
  for (const std::string& n : names) {
    Phase p = phaseOf(catalog, n, xco2.has_value());
    // Source and index together identify a phase: liquid water and STEAM may stand side by side
    // without a fluid, as their sources differ.
    for (const Phase& q : phases)
      if (q.source == p.source && q.index == p.index) throw DiagramError("phase " + n + " is named twice");
    phases.push_back(std::move(p));
  }
  try {
    return makeSystem(std::move(phases));
  } catch (const std::exception& e) {
    throw DiagramError(e.what());
  }
}

// `xco2` must be set when the system holds a fluid component, since its fraction is read from it
// below.
ModelEnergies::ModelEnergies(const db::Catalog& catalog, const ChemicalSystem& system, std::optional<double> xco2,
                             WaterModelKind water)
    : xco2_(xco2) {
  for (const Phase& p : system.phases) {
    ReactionRequest q;
    q.title = p.name;
    if (p.source == PhaseSource::Water) {
      q.water = true;
      q.waterCoef = 1.0;
    } else if (isFluid(p.source)) {
      q = oneFluidGas(p.index, 1.0);
    } else {
      q.species = {{p.index, 1.0}};
    }
    // Set after the branches, because the fluid case replaces the whole request.
    q.waterModel = water;
    One one;
    one.source = p.source;
    one.reaction = buildReaction(catalog, q);
    one.memory = EvalMemory(one.reaction);
    const Reaction& r = one.reaction;
    // Gas slots count from 1, after the first NLAQ species, which leaves 0 to mean "no gas" in
    // gibbs(). Matching the index picks the phase's own gas, not its partner of coefficient 0.
    for (int g = 1; g <= r.rxn.NGAS; ++g)
      if (r.SPEC.IDX(r.rxn.NLAQ + g) == p.index) one.gasSlot = g;
    if (p.source == PhaseSource::FluidCO2) one.fraction = *xco2;
    if (p.source == PhaseSource::FluidH2O) one.fraction = 1.0 - *xco2;
    phases_.push_back(std::move(one));
  }
}

// The fraction is kept twice, as the fluid's composition and as each component's own x; gibbs()
// uses both, so they must change together.
void ModelEnergies::setFraction(double xco2) {
  xco2_ = xco2;
  for (One& one : phases_) {
    if (one.source == PhaseSource::FluidCO2) one.fraction = xco2;
    if (one.source == PhaseSource::FluidH2O) one.fraction = 1.0 - xco2;
  }
}

void ModelEnergies::setActivities(const std::vector<double>& lnActivity) {
  // Phases beyond the list keep 0, the logarithm of activity 1: two values for three phases give
  // {a, b, 0}. Surplus values are ignored.
  lnActivity_.assign(phases_.size(), 0.0);
  for (std::size_t k = 0; k < lnActivity.size() && k < phases_.size(); ++k) lnActivity_[k] = lnActivity[k];
}

double ModelEnergies::gibbs(std::size_t k, double P, double T) {
  One& one = phases_[k];
  // Written before the evaluation on every call, so that a change by setFraction reaches the next
  // energy.
  if (isFluid(one.source)) one.memory.reaction.gas.XCO2 = *xco2_;
  const Properties props = evaluateAt(one.reaction, P, T, one.memory);
  if (!props.finite()) return std::nan("");
  const double TK = StatePoint::at(P, T).TK;
  const double activity = lnActivity_.empty() ? 0.0 : gasConstant(one.reaction) * TK * lnActivity_[k];
  if (one.gasSlot == 0) return props.dG + activity;
  const double R = sp(1.9872f);
  // With a fraction of 0.25, a fugacity coefficient of 0.8 and P = 1000, the logarithm is that of
  // 200. A pure gas keeps the fraction 1.
  return props.dG + R * TK * std::log(one.fraction * props.FUGC(one.gasSlot) * P) + activity;
}

Diagram build(const db::Catalog& catalog, const std::vector<std::string>& names, const Window& window,
              std::optional<double> xco2, const BuildOptions& options) {
  ChemicalSystem system = resolvePhases(catalog, names, xco2);
  try {
    enumerateReactions(system);
  } catch (const std::invalid_argument& e) {
    throw DiagramError(e.what());
  }
  std::optional<ModelEnergies> energies;
  try {
    energies.emplace(catalog, system, xco2, options.water);
  } catch (const std::runtime_error& e) {
    throw DiagramError(e.what());
  }
  energies->setActivities(options.lnActivity);
  // The system can be moved here because ModelEnergies has copied what it needs and holds no
  // reference to it.
  return build(std::move(system), *energies, window, options);
}

namespace {

// The energies at a fixed pressure with the CO2 fraction in place of P (a
// fraction of 0 or 1 taken a little inside, where ln x is finite).
class SectionEnergies : public PhaseEnergies {
 public:
  SectionEnergies(ModelEnergies& m, double P) : m_(m), P_(P) {}
  std::size_t size() const override { return m_.size(); }
  double gibbs(std::size_t k, double x, double T) override {
    const double f = std::clamp(x, 1e-9, 1 - 1e-9);
    // The fraction is passed on only when it changes. last_ starts at -1, outside the clamped
    // range, so the first call sets it.
    if (f != last_) m_.setFraction(f), last_ = f;
    return m_.gibbs(k, P_, T);
  }

 private:
  // Borrowed and modified: the energies must outlive the section, and their fraction is left at
  // the last one asked for.
  ModelEnergies& m_;
  double P_;
  double last_ = -1;
};

}  // namespace

Diagram buildSection(const db::Catalog& catalog, const std::vector<std::string>& names, double P, const Window& window,
                     BuildOptions options) {
  if (!(std::isfinite(P) && P > 0)) throw DiagramError("the pressure of a T-XCO2 section must lie above 0");
  // 0.5 is only a starting value: its presence makes H2O and CO2 fluid components, and
  // SectionEnergies sets the real fraction before an energy is taken.
  ChemicalSystem system = resolvePhases(catalog, names, 0.5);
  if (std::none_of(system.phases.begin(), system.phases.end(), [](const Phase& p) { return isFluid(p.source); }))
    throw DiagramError("a T-XCO2 section needs H2O or CO2 among the phases");
  std::optional<ModelEnergies> energies;
  try {
    energies.emplace(catalog, system, 0.5, options.water);
  } catch (const std::runtime_error& e) {
    throw DiagramError(e.what());
  }
  energies->setActivities(options.lnActivity);
  SectionEnergies section(*energies, P);
  options.isobar = P;
  return build(std::move(system), section, window, options);
}

// A reaction number out of range throws std::out_of_range from at().
Reaction loadedReaction(const db::Catalog& catalog, const Diagram& d, std::size_t reaction, std::optional<double> xco2) {
  const UnivariantReaction& r = d.reactions.at(reaction);
  ReactionRequest q;
  q.title = d.reactionTexts.at(reaction);
  bool fluid = false;
  for (std::size_t i = 0; i < r.phases.size(); ++i) {
    const Phase& p = d.system.phases[r.phases[i]];
    const double c = static_cast<double>(r.coef[i]);
    if (p.source == PhaseSource::Water) {
      q.water = true;
      q.waterCoef = c;
    } else {
      q.species.push_back({p.index, c});
      fluid = fluid || isFluid(p.source);
    }
  }
  // The fluid search needs both gases, so a missing one joins with coefficient 0: a reaction with
  // CO2 alone gains {kSteam, 0}. Only the presence of `xco2` counts here; its value does not enter
  // the request.
  if (fluid && xco2) {
    for (int own : {kSteam, kCO2})
      if (std::none_of(q.species.begin(), q.species.end(), [&](const ParticipantRequest& s) { return s.index == own; }))
        q.species.push_back({own, 0.0});
    q.teq = true;
    q.kind = SearchKind::Fluid;
  }
  return buildReaction(catalog, q);
}

}  // namespace kw::diagram
