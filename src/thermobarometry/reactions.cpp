#include "thermobarometry/reactions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// The subsets of {0, ..., n-1} of size k in lexicographic order, each
// passed to `visit` until it returns false.
template <class Visit>
bool eachSubset(std::size_t n, std::size_t k, Visit visit) {
  std::vector<std::size_t> pick(k);
  for (std::size_t i = 0; i < k; ++i) pick[i] = i;
  for (;;) {
    if (!visit(pick)) return false;
    std::size_t i = k;
    while (i > 0 && pick[i - 1] == n - k + i - 1) --i;
    if (i == 0) return true;
    ++pick[i - 1];
    for (std::size_t j = i; j < k; ++j) pick[j] = pick[j - 1] + 1;
  }
}

// A basis of the relations among the columns made of the simplest
// reactions: those of fewest end-members first, then of smallest
// coefficients, then in the order of the end-members; each is the one
// relation of its end-members with all of them taking part. Past a bound
// on the subsets tried, the rest of the basis comes from the echelon form.
chem::IntColumns simplestBasis(const chem::IntColumns& columns) {
  const std::size_t n = columns.size();
  const chem::IntColumns echelon = chem::relations(columns);
  const std::size_t wanted = echelon.size(), rank = n - wanted;
  chem::IntColumns chosen;
  const auto independent = [&](const std::vector<std::int64_t>& v) {
    chem::IntColumns trial = chosen;
    trial.push_back(v);
    return chem::rank(trial) == static_cast<int>(trial.size());
  };
  long budget = 100000;
  for (std::size_t size = 2; size <= rank + 1 && chosen.size() < wanted && budget > 0; ++size) {
    std::vector<std::vector<std::int64_t>> found;
    eachSubset(n, size, [&](const std::vector<std::size_t>& pick) {
      chem::IntColumns sub;
      for (std::size_t k : pick) sub.push_back(columns[k]);
      if (const auto rel = chem::uniqueRelation(sub);
          rel && std::none_of(rel->begin(), rel->end(), [](std::int64_t v) { return v == 0; })) {
        std::vector<std::int64_t> full(n, 0);
        for (std::size_t i = 0; i < pick.size(); ++i) full[pick[i]] = (*rel)[i];
        found.push_back(std::move(full));
      }
      return --budget > 0;
    });
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      const auto weight = [](const auto& v) {
        std::int64_t s = 0;
        for (std::int64_t x : v) s += std::llabs(x);
        return s;
      };
      return weight(a) < weight(b);
    });
    for (auto& v : found)
      if (chosen.size() < wanted && independent(v)) chosen.push_back(std::move(v));
  }
  for (const auto& v : echelon)
    if (chosen.size() < wanted && independent(v)) chosen.push_back(v);
  return chosen;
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
  for (const auto& relation : simplestBasis(columns)) {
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
