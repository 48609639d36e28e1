#include "cli/equation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "cli/options.h"

namespace kw::cli {

namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::optional<int> asIndex(std::string_view s) {
  int v = 0;
  if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

bool isWater(std::string_view name) { return upper(trim(name)) == "H2O"; }

std::vector<const db::Species*> sameName(std::string_view name, const db::Catalog& catalog) {
  const std::string key = upper(trim(name));
  std::vector<const db::Species*> found;
  for (const auto& s : catalog.species())
    if (upper(s.name) == key) found.push_back(&s);
  // names that differ only in case (a dataset's "sill" and "silL"): the one
  // spelt as given
  if (found.size() > 1) {
    auto spelt = [&](const db::Species* s) { return s->name == trim(name); };
    if (std::count_if(found.begin(), found.end(), spelt) == 1) return {*std::find_if(found.begin(), found.end(), spelt)};
  }
  return found;
}

std::string unknownMessage(std::string_view name, const db::Catalog& catalog) {
  std::string msg = "no species is called \"" + std::string(name) + "\" in " + catalog.source();
  const std::string key = upper(trim(name));
  std::string byFormula;
  for (const auto& s : catalog.species())
    if (upper(s.formula) == key) byFormula += (byFormula.empty() ? "" : ", ") + s.name + " (" + std::to_string(s.index) + ")";
  if (!byFormula.empty()) return msg + "; it is the formula of " + byFormula;
  const auto near = closestNames(name, catalog);
  for (std::size_t i = 0; i < near.size(); ++i) msg += (i == 0 ? "; closest: " : ", ") + near[i];
  return msg;
}

// A coefficient written before a name, or 1.
struct Term {
  double coefficient = 1;
  std::string name;
};

Term splitTerm(std::string_view text) {
  Term t;
  text = trim(text);
  const auto blank = text.find_first_of(" \t");
  if (blank != std::string_view::npos) {
    const std::string_view first = text.substr(0, blank);
    if (first.find_first_not_of("0123456789.+-eE") == std::string_view::npos) {
      t.coefficient = parseNumber(first, "the coefficient of \"" + std::string(trim(text.substr(blank))) + "\"");
      text = trim(text.substr(blank));
    }
  }
  t.name = std::string(text);
  return t;
}

// Splits one side at the '+' that stand between blanks ("A + B"); a '+'
// inside a name ("CA+2", "H+") stays.
std::vector<std::string_view> splitSide(std::string_view side) {
  std::vector<std::string_view> terms;
  std::size_t start = 0;
  for (std::size_t i = 0; i < side.size(); ++i) {
    const bool blankBefore = i > 0 && (side[i - 1] == ' ' || side[i - 1] == '\t');
    const bool blankAfter = i + 1 < side.size() && (side[i + 1] == ' ' || side[i + 1] == '\t');
    if (side[i] == '+' && blankBefore && blankAfter) {
      terms.push_back(side.substr(start, i - start));
      start = i + 1;
    }
  }
  terms.push_back(side.substr(start));
  return terms;
}

void addTerm(Equation& eq, const Term& term, double sign, const db::Catalog& catalog) {
  if (term.name.empty()) throw UsageError("the equation has an empty term (a '+' or '=' without a species)");
  if (!(term.coefficient >= 0))
    throw UsageError("the coefficient of " + term.name + " is negative: write the species on the other side");
  Participant p{sign * term.coefficient, isWater(term.name) ? nullptr : &resolveSpecies(term.name, catalog)};
  for (const auto& q : eq.participants)
    if (q.species == p.species) throw UsageError(describe(p) + " appears twice in the equation");
  if (p.water()) {
    eq.water = true;
  } else if (p.species->kind == db::Kind::Aqueous) {
    ++eq.aqueous;
  } else if (p.species->kind == db::Kind::Gas) {
    ++eq.gases;
  } else {
    ++eq.minerals;
  }
  eq.participants.push_back(p);
}

}  // namespace

std::vector<std::string> closestNames(std::string_view name, const db::Catalog& catalog, std::size_t count) {
  const std::string key = upper(trim(name));
  std::vector<std::pair<std::size_t, std::string>> scored;
  for (const auto& s : catalog.species()) {
    const std::string u = upper(s.name);
    if (std::none_of(scored.begin(), scored.end(), [&](const auto& e) { return e.second == s.name; }))
      scored.emplace_back(db::editDistance(key, u), s.name);
  }
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < scored.size() && i < count; ++i) names.push_back(scored[i].second);
  return names;
}

const db::Species& resolveSpecies(std::string_view name, const db::Catalog& catalog) {
  name = trim(name);
  if (const auto index = asIndex(name)) {
    if (const db::Species* s = catalog.byIndex(*index)) return *s;
    throw UsageError("no species has the index number " + std::string(name) + " in " + catalog.source());
  }
  const auto found = sameName(name, catalog);
  if (found.empty()) throw UsageError(unknownMessage(name, catalog));
  if (found.size() > 1) {
    std::string msg = "\"" + std::string(name) + "\" names more than one species:";
    for (std::size_t i = 0; i < found.size(); ++i)
      msg += (i ? ", " : " ") + std::to_string(found[i]->index) + " (" + std::string(db::kindName(found[i]->kind)) + ")";
    throw UsageError(msg + "; give the index number");
  }
  return *found.front();
}

Equation parseEquation(std::string_view text, const db::Catalog& catalog) {
  const auto eqSign = text.find('=');
  if (eqSign == std::string_view::npos || text.find('=', eqSign + 1) != std::string_view::npos)
    throw UsageError("the equation \"" + std::string(trim(text)) + "\" needs one '=' between reactants and products");
  Equation eq;
  for (auto t : splitSide(text.substr(0, eqSign))) addTerm(eq, splitTerm(t), -1.0, catalog);
  for (auto t : splitSide(text.substr(eqSign + 1))) addTerm(eq, splitTerm(t), 1.0, catalog);
  return eq;
}

std::string describe(const Participant& p) {
  if (p.water()) return "H2O (liquid water)";
  return p.species->name + " (" + std::to_string(p.species->index) + ")";
}

}  // namespace kw::cli
