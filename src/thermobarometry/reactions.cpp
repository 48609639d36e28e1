#include "thermobarometry/reactions.h"

#include <cmath>
#include <sstream>

#include "chem/linalg.h"

namespace kw::thermobarometry {

namespace {

std::string unknownEndMember(const EndMemberSource& source, const std::string& name) {
  std::string text = "end-member \"" + name + "\" is not in dataset " + source.name();
  const std::vector<std::string> near = source.closest(name);
  if (!near.empty()) {
    text += " (closest:";
    for (std::size_t i = 0; i < near.size(); ++i) text += (i ? ", " : " ") + near[i];
    text += ")";
  }
  return text;
}

}  // namespace

std::vector<Reaction> independentReactions(const EndMemberSource& source, const std::vector<std::string>& endMembers) {
  std::vector<std::string> elements;
  std::vector<chem::Composition> compositions;
  for (const std::string& name : endMembers) {
    auto c = source.composition(name);
    if (!c) throw InputError(unknownEndMember(source, name));
    for (const auto& e : c->elements) {
      bool seen = false;
      for (const auto& s : elements) seen = seen || s == e.symbol;
      if (!seen) elements.push_back(e.symbol);
    }
    compositions.push_back(std::move(*c));
  }
  // Each element's counts scaled to integers (a row scale leaves every
  // relation as it is).
  chem::IntColumns columns(endMembers.size(), std::vector<std::int64_t>(elements.size()));
  for (std::size_t e = 0; e < elements.size(); ++e) {
    std::vector<double> row;
    for (const auto& c : compositions) row.push_back(c.count(elements[e]));
    const auto m = chem::commonMultiplier(row);
    if (!m) throw InputError("the counts of " + elements[e] + " in the end-members' formulas are no simple fractions");
    for (std::size_t k = 0; k < endMembers.size(); ++k)
      columns[k][e] = static_cast<std::int64_t>(std::llround(row[k] * static_cast<double>(*m)));
  }
  std::vector<Reaction> out;
  for (const auto& relation : chem::relations(columns)) {
    // The first end-member present a reactant.
    Reaction r;
    for (std::int64_t v : relation) r.coefficients.push_back(-static_cast<double>(v));
    out.push_back(std::move(r));
  }
  return out;
}

std::string reactionText(const Reaction& reaction, const std::vector<std::string>& endMembers) {
  std::ostringstream out;
  for (int side = -1; side <= 1; side += 2) {
    bool first = true;
    for (std::size_t k = 0; k < endMembers.size(); ++k) {
      const double v = reaction.coefficients[k] * side;
      if (v <= 0) continue;
      if (!first) out << " + ";
      if (v != 1) out << v << ' ';
      out << endMembers[k];
      first = false;
    }
    if (side < 0) out << " = ";
  }
  return out.str();
}

}  // namespace kw::thermobarometry
