#pragma once
// Chemical formulas as the species database writes them, and the check that
// a reaction conserves every element and the charge.
//
// The notation of the formula field: element symbols with counts (a count
// may be a decimal, "Fe0.947O", "UO2.25"), groups in parentheses with a
// count after them ("Ca3Mg(SiO4)2"), hydrate parts after '*' with their own
// count before them ("CaSO4*2H2O", "Mg4Si6O15(OH)2(H2O)2*4H2O"), and a
// charge at the end ("HCO3-", "CO3-2", "Al+3"). A '.' is a decimal point,
// never a hydrate dot: write hydrates with '*'. A decimal right before a
// final H2O ("CaSO4.2H2O", which would read as Ca S O4.2 H2 O) is refused
// as a likely hydrate dot.
//
// Aqueous species have no formula field: their name, in capitals ("SIO2",
// "CA+2", "HCO3-"), stands for it. A name in capitals can be read in more
// than one way (SIO2 as SiO2 or as S I O2, CO2 as CO2 or Co2); see
// capitalReadings.
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kw::chem {

// A formula that cannot be read; the message is one line naming the formula
// and what is wrong.
class FormulaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ElementCount {
  std::string symbol;
  double count = 0;
};

struct Composition {
  // Each element once, in the order of its first appearance in the formula.
  std::vector<ElementCount> elements;
  double charge = 0;
  // The count of an element; 0 when the formula has none.
  double count(std::string_view symbol) const;
};

// Reads a formula in the notation above (blanks around it are ignored).
// Throws FormulaError for anything else: an unknown element, a lower-case
// letter without its capital, an unbalanced parenthesis, a count of 0, a
// '.' outside a number, a charge that is not at the end.
Composition parseFormula(std::string_view formula);

// The formulas a name written in capitals can stand for, each in the
// notation above: "SIO2" -> {"SiO2", "SIO2"}, "NACL" -> {"NaCl"},
// "CA+2" -> {"Ca+2"}; readings that use a two-letter symbol come first. A
// text with a lower-case letter is already a formula and is its own only
// reading. Throws FormulaError when no reading is a formula.
std::vector<std::string> capitalReadings(std::string_view name);

// One participant of a reaction: its coefficient (negative for reactants)
// and its formula; `capitals` for an aqueous species' name, read with
// capitalReadings.
struct Term {
  double coefficient = 0;
  std::string formula;
  bool capitals = false;
};

// What a reaction leaves over: for each element the sum of coefficient x
// count over the terms (positive: more on the product side), and the same
// for the charge. Only the elements whose excess is not zero are listed, in
// the order of their first appearance in the terms.
struct Imbalance {
  std::vector<ElementCount> elements;
  double charge = 0;
  // For a name with several readings, when no choice of readings balances
  // the reaction: "SIO2 read as SiO2", the reading of the excess shown (the
  // smallest excess found).
  std::vector<std::string> readings;
  bool balanced() const { return elements.empty() && charge == 0; }
};

// Sums the terms. When names in capitals have several readings, the
// reaction is balanced if any choice of readings balances it. Throws
// FormulaError when a formula cannot be read (naming it), or when the names
// have more than 4096 combinations of readings.
Imbalance balance(std::span<const Term> terms);

// "reaction is not balanced: O +1, H +2" (", charge -1" when the charge is
// off, then " (SIO2 read as SiO2)" where readings were chosen); the empty
// string when balanced. Excesses are written with up to 6 significant
// digits and their sign.
std::string imbalanceMessage(const Imbalance& imbalance);

}  // namespace kw::chem
