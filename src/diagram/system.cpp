/*
 * Parses the formula of each phase and lays the element counts out twice, as real numbers and as
 * integers scaled element by element, and then takes the rank of the integer columns. Phase order
 * is kept throughout, so one index serves phases, counts and columns.
 */
#include "diagram/system.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "chem/formula.h"

namespace kw::diagram {

namespace {

// Linear search that appends an unknown symbol, which fixes the element order by first appearance.
std::size_t elementSlot(std::vector<std::string>& elements, const std::string& symbol) {
  auto it = std::find(elements.begin(), elements.end(), symbol);
  if (it != elements.end()) return static_cast<std::size_t>(it - elements.begin());
  elements.push_back(symbol);
  return elements.size() - 1;
}

}  // namespace

ChemicalSystem makeSystem(std::vector<Phase> phases) {
  ChemicalSystem s;
  std::vector<chem::Composition> comps;
  // This pass must finish before the tables are sized, since a later formula can still add
  // elements.
  for (const Phase& p : phases) {
    chem::Composition c;
    try {
      c = chem::parseFormula(p.formula);
    } catch (const chem::FormulaError& e) {
      throw chem::FormulaError("the formula of " + p.name + " cannot be read: " + e.what());
    }
    if (c.charge != 0) throw std::invalid_argument("the formula of " + p.name + " has a charge: " + p.formula);
    for (const chem::ElementCount& ec : c.elements) elementSlot(s.elements, ec.symbol);
    comps.push_back(std::move(c));
  }
  s.counts.assign(phases.size(), std::vector<double>(s.elements.size(), 0.0));
  for (std::size_t k = 0; k < phases.size(); ++k)
    for (const chem::ElementCount& ec : comps[k].elements) s.counts[k][elementSlot(s.elements, ec.symbol)] += ec.count;
  s.columns.assign(phases.size(), std::vector<std::int64_t>(s.elements.size(), 0));
  for (std::size_t e = 0; e < s.elements.size(); ++e) {
    std::vector<double> row;
    for (const auto& c : s.counts) row.push_back(c[e]);
    // Counts 1.5, 2 and 0 of one element give the multiplier 2 and the integers 3, 4 and 0.
    const auto m = commonMultiplier(row);
    if (!m) throw std::invalid_argument("the counts of " + s.elements[e] + " in the formulas are no simple fractions");
    for (std::size_t k = 0; k < phases.size(); ++k)
      s.columns[k][e] = static_cast<std::int64_t>(std::llround(row[k] * static_cast<double>(*m)));
  }
  // Moved last, because the loops above still need the number of phases.
  s.phases = std::move(phases);
  s.rank = rank(s.columns);
  return s;
}

}  // namespace kw::diagram
