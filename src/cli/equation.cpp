/*
 * Turns the text of a reaction into an Equation. parseEquation cuts the text at its single '=',
 * splitSide cuts each half into terms, splitTerm parts the coefficient from the name, and addTerm
 * checks the term, looks its species up and counts it by kind. The left side goes first with sign
 * -1, then the right with +1, so participants keep the written order. Input refused along the way
 * is reported as UsageError.
 */
#include "cli/equation.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "cli/options.h"
#include "database/names.h"

namespace kw::cli {

namespace {

// The magnitudes a coefficient may have (besides 0).
constexpr double kMinCoefficient = 1e-6, kMaxCoefficient = 1e6;

// The result is a view into the argument, so the text behind it must outlive it. Text of blanks
// alone gives an empty view.
std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A coefficient written before a name, or 1.
struct Term {
  double coefficient = 1;
  std::string name;
};

// The first word is a coefficient only when more text follows it: "2 KYANITE" gives 2 and KYANITE,
// while a lone "38" stays a name, which is how index numbers get through. "CARBON DIOXIDE" stays
// whole because its first word has letters no number uses.
Term splitTerm(std::string_view text) {
  Term t;
  text = trim(text);
  const auto blank = text.find_first_of(" \t");
  if (blank != std::string_view::npos) {
    const std::string_view first = text.substr(0, blank);
    if (first.find_first_not_of("0123456789.+-eE") == std::string_view::npos) {
      t.coefficient = parseNumber(first, "the coefficient of \"" + db::escaped(trim(text.substr(blank))) + "\"");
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
  // Pieces keep their outer blanks for splitTerm to trim. An empty side still yields one empty
  // term, which addTerm refuses.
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
  const std::string name = db::escaped(term.name);
  if (!(term.coefficient >= 0))
    throw UsageError("the coefficient of " + name + " is negative: write the species on the other side");
  // Both limits are included. Zero is let through, and such a species still becomes a participant.
  if (term.coefficient != 0 && !(term.coefficient >= kMinCoefficient && term.coefficient <= kMaxCoefficient))
    throw UsageError("the coefficient " + shortest(term.coefficient) + " of " + name +
                     " is outside 1e-6 .. 1e6 (0 for a species that takes no part)");
  Participant p{sign * term.coefficient, resolveSpecies(term.name, catalog)};
  // Both sides share this list, so a species may not stand on the left and on the right. Two water
  // terms match as well, since both pointers are null.
  for (const auto& q : eq.participants)
    if (q.species == p.species) throw UsageError(describe(p) + " appears twice in the equation");
  // Water has to be tested first: its species pointer is null and has no kind to read.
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

const db::Species* resolveSpecies(std::string_view name, const db::Catalog& catalog) {
  // The name error becomes a UsageError with the same message, so callers deal with one error
  // type.
  try {
    return db::resolveName(catalog, name, db::WaterName::Liquid);
  } catch (const db::NameError& e) {
    throw UsageError(e.what());
  }
}

Equation parseEquation(std::string_view text, const db::Catalog& catalog) {
  const auto eqSign = text.find('=');
  if (eqSign == std::string_view::npos || text.find('=', eqSign + 1) != std::string_view::npos)
    throw UsageError("the equation \"" + db::escaped(trim(text)) + "\" needs one '=' between reactants and products");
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
