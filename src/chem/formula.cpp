/*
 * Reads chemical formulas into element counts and a charge, and uses them to check whether a
 * reaction balances. A name in capitals can be ambiguous, so capitalReadings lists the ways to
 * split it into element symbols and keeps those that Parser accepts. balance gathers the readings
 * of each term, tries their combinations and keeps the one with the least excess, which
 * imbalanceMessage turns into text. Text that cannot be read, or too many combinations, ends in a
 * FormulaError.
 */
#include "chem/formula.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kw::chem {

namespace {

// The symbols of the elements 1 to 118.
constexpr std::array<std::string_view, 118> kElements = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl", "Ar",
    "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr",
    "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe",
    "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf",
    "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs",
    "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};

constexpr int kMaxDepth = 16;              // levels of parentheses
// Bounds both the list gathered for one name and the product over all the terms in balance().
constexpr std::size_t kMaxCombinations = 4096;  // readings of one reaction's names
// Sums of fractional coefficients leave rounding residues: 3 * 0.1 - 0.3 gives about 5.6e-17, not
// 0.
constexpr double kZero = 1e-9;             // an excess below this is none

bool isElement(std::string_view s) { return std::find(kElements.begin(), kElements.end(), s) != kElements.end(); }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Merges by symbol and keeps the order of first appearance, which is also the order of the
// elements in the imbalance message. An entry that cancels to 0 stays in the list; excess()
// filters it out.
void add(std::vector<ElementCount>& to, const std::string& symbol, double n) {
  for (auto& e : to)
    if (e.symbol == symbol) {
      e.count += n;
      return;
    }
  to.push_back({symbol, n});
}

// A recursive-descent reader of one formula.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  // The order is fixed: parts joined by '*', then one charge for the whole formula, then the end.
  // Whatever character stopped the last part and fits none of these is reported by unexpected().
  Composition run() {
    if (s_.empty()) fail("is empty");
    Composition c;
    part(c.elements, false);
    while (peek() == '*') {
      ++i_;
      part(c.elements, true);
    }
    if (peek() == '+' || peek() == '-') c.charge = charge();
    if (i_ < s_.size()) unexpected();
    return c;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw FormulaError("formula \"" + std::string(s_) + "\" " + what);
  }
  // Needs the cursor on a character, so callers test i_ against the size first.
  [[noreturn]] void unexpected() const {
    const char c = s_[i_];
    if (c == '.') fail("has a '.' outside a number at column " + col() + " (hydrates are written with '*')");
    if (c == ')') fail("has a ')' without its '(' at column " + col());
    if (c == '+' || c == '-') fail("has a charge before its end, at column " + col());
    if (isLower(c)) fail("has a lower-case letter without its capital at column " + col());
    fail("has an unexpected '" + std::string(1, c) + "' at column " + col());
  }
  // Columns count from 1 in the trimmed text, so leading blanks are not included.
  std::string col() const { return std::to_string(i_ + 1); }
  // The '\0' at the end matches no test for a digit, letter or sign, so the scanning loops stop
  // there without a bounds check of their own.
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }

  // digits[.digits], greater than 0; a count after an element or a group
  // unless `multiplier` (the count before a hydrate part).
  double number(bool multiplier = false) {
    const std::size_t start = i_;
    while (isDigit(peek())) ++i_;
    if (peek() == '.') {
      const std::size_t dot = i_++;
      if (!isDigit(peek())) fail("has a number without digits after its '.' at column " + col());
      while (isDigit(peek())) ++i_;
      // In "CaSO4.2H2O" the digits read as 4.2 with H2O left over, which would silently give 4.2
      // oxygens. The cursor goes back to the dot so that the message names column 6. A multiplier
      // is exempt, because "*0.5H2O" is a proper half hydrate.
      if (!multiplier && hydrateAfter()) {
        i_ = dot;
        fail("has a '.' at column " + col() + " that may be a hydrate dot (hydrates are written with '*')");
      }
    }
    // The copy gives strtod the terminating NUL that a string_view lacks.
    const double n = std::strtod(std::string(s_.substr(start, i_ - start)).c_str(), nullptr);
    // A long run of digits overflows to infinity and a tiny fraction can underflow to 0; both are
    // refused here, with the cursor put back so that the column is that of the number.
    if (!(n > 0.0) || !std::isfinite(n)) {
      i_ = start;
      fail(std::string(n > 0.0 ? "has a count too large" : "has a count of 0") + " at column " + col());
    }
    return n;
  }

  // A part of the formula: the whole, or a hydrate part after '*' with its
  // own count before it.
  void part(std::vector<ElementCount>& out, bool hydrate) {
    double times = 1.0;
    if (hydrate && isDigit(peek())) times = number(true);
    // Collected apart so that the multiplier scales this part alone: "CaSO4*2H2O" gives H 4 and O
    // 4 + 2 = 6.
    std::vector<ElementCount> inner;
    if (!groups(inner, 0)) {
      if (i_ < s_.size() && peek() != '+' && peek() != '-') unexpected();
      fail(hydrate ? "has no element after its '*'" : "has no element");
    }
    for (const auto& e : inner) add(out, e.symbol, e.count * times);
  }

  // Elements and parenthesised groups, each with its count; false when
  // there is none.
  bool groups(std::vector<ElementCount>& out, int depth) {
    bool any = false;
    for (;;) {
      const char c = peek();
      if (isUpper(c)) {
        std::string sym(1, c);
        ++i_;
        // A lower-case letter always joins the capital before it, so "Co" is one element and "CO"
        // is two.
        if (isLower(peek())) sym += s_[i_++];
        if (!isElement(sym)) {
          i_ -= sym.size();
          fail("has an unknown element \"" + sym + "\" at column " + col());
        }
        add(out, sym, isDigit(peek()) ? number() : 1.0);
      } else if (c == '(') {
        const std::size_t open = i_++;
        // Limits the recursion: the outermost level has depth 0, so 15 nested groups pass and the
        // sixteenth '(' fails.
        if (depth + 1 >= kMaxDepth) fail("has parentheses nested too deeply");
        std::vector<ElementCount> inner;
        if (!groups(inner, depth + 1) || peek() != ')') {
          if (peek() == ')') fail("has an empty group at column " + std::to_string(open + 1));
          if (i_ < s_.size()) unexpected();
          fail("has a '(' without its ')' at column " + std::to_string(open + 1));
        }
        ++i_;
        const double times = isDigit(peek()) ? number() : 1.0;
        // The count multiplies everything inside, nested groups included: "Al2(SO4)3" adds S 3 and
        // O 12.
        for (const auto& e : inner) add(out, e.symbol, e.count * times);
      } else {
        return any;
      }
      any = true;
    }
  }

  // Whether water ends the formula, or its part, at the cursor: a decimal
  // just before it reads the same as a hydrate dot ("CaSO4.2H2O").
  bool hydrateAfter() const {
    const std::string_view rest = s_.substr(i_);
    if (rest.substr(0, 3) != "H2O") return false;
    return rest.size() == 3 || rest[3] == '*' || rest[3] == '+' || rest[3] == '-';
  }

  // +, -, +n, -n at the end.
  double charge() {
    // The sign comes before the number: "Ca+2" has charge 2, while "Ca2+" reads as two Ca with
    // charge +1.
    const double sign = s_[i_++] == '+' ? 1.0 : -1.0;
    const double n = isDigit(peek()) ? number() : 1.0;
    if (i_ < s_.size()) fail("has text after its charge at column " + col());
    return sign * n;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// Returns a view into the argument, which must outlive the result.
std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Whether name[i..] can be read as element symbols at all, for each i: a
// reading is only followed where it can be completed, so that the search
// takes time in proportion to the readings it finds.
std::vector<char> completable(std::string_view name) {
  std::vector<char> ok(name.size() + 1, 0);
  ok[name.size()] = 1;
  // Runs from right to left because each entry depends on the ones after it. For "ALO", O can be
  // completed, L cannot (neither "Lo" nor "L" is an element), and A can through "Al".
  for (std::size_t i = name.size(); i-- > 0;) {
    const char c = name[i];
    if (!isUpper(c)) {
      // Digits, parentheses and the like pass unchecked here; capitalReadings() parses each
      // finished reading.
      ok[i] = ok[i + 1];
      continue;
    }
    const bool two = i + 1 < name.size() && isUpper(name[i + 1]) &&
                     isElement(std::string{c, static_cast<char>(name[i + 1] - 'A' + 'a')}) && ok[i + 2];
    ok[i] = two || (isElement(std::string(1, c)) && ok[i + 1]);
  }
  return ok;
}

// Every way of reading the capitals of name[i..] as element symbols, each
// appended to `prefix`; readings with a two-letter symbol first.
void readings(std::string_view name, std::size_t i, const std::vector<char>& ok, std::string& prefix,
              std::vector<std::string>& out) {
  // Gathers at most one reading more than the limit, so the work stays bounded even for a name
  // with a great many splits.
  if (out.size() > kMaxCombinations || !ok[i]) return;
  if (i == name.size()) {
    out.push_back(prefix);
    return;
  }
  const char c = name[i];
  if (!isUpper(c)) {
    prefix += c;
    readings(name, i + 1, ok, prefix, out);
    prefix.pop_back();
    return;
  }
  if (i + 1 < name.size() && isUpper(name[i + 1])) {
    const std::string two{c, static_cast<char>(name[i + 1] - 'A' + 'a')};
    if (isElement(two)) {
      // The prefix is shared by the whole recursion, so each branch must remove exactly what it
      // appended. Taking this branch first puts "SiO2" before "SIO2" for the name SIO2, and
      // balance() prefers the earlier reading on a tie.
      prefix += two;
      readings(name, i + 2, ok, prefix, out);
      prefix.resize(prefix.size() - 2);
    }
  }
  if (isElement(std::string(1, c))) {
    prefix += c;
    readings(name, i + 1, ok, prefix, out);
    prefix.pop_back();
  }
}

std::string signedNumber(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.6g", x);
  return buf;
}

// The two lists run in parallel: compositions[i] is the parsed form of formulas[i].
struct Candidates {
  std::vector<std::string> formulas;
  std::vector<Composition> compositions;
};

// Yields at least one reading or throws, so that index 0 is valid for each term in balance().
Candidates candidates(const Term& t) {
  Candidates c;
  c.formulas = t.capitals ? capitalReadings(t.formula) : std::vector<std::string>{std::string(trim(t.formula))};
  for (const auto& f : c.formulas) c.compositions.push_back(parseFormula(f));
  return c;
}

// The excess of one choice of readings (choice[k] for term k).
Imbalance excess(std::span<const Term> terms, const std::vector<Candidates>& cands,
                 const std::vector<std::size_t>& choice) {
  Imbalance im;
  std::vector<ElementCount> sum;
  for (std::size_t k = 0; k < terms.size(); ++k) {
    const Composition& c = cands[k].compositions[choice[k]];
    // Only the sum is taken, so the two sides must come with coefficients of opposite sign: -1 H2,
    // -0.5 O2 and +1 H2O give H -2 + 2 = 0 and O -1 + 1 = 0.
    for (const auto& e : c.elements) add(sum, e.symbol, terms[k].coefficient * e.count);
    im.charge += terms[k].coefficient * c.charge;
  }
  for (const auto& e : sum)
    if (std::abs(e.count) > kZero) im.elements.push_back(e);
  // Set to exactly 0 because imbalanceMessage() compares the charge with 0 without a tolerance.
  if (std::abs(im.charge) <= kZero) im.charge = 0;
  return im;
}

// The measure by which balance() ranks the choices: absolute excesses added up, a unit of charge
// weighing as much as one atom.
double size(const Imbalance& im) {
  double s = std::abs(im.charge);
  for (const auto& e : im.elements) s += std::abs(e.count);
  return s;
}

}  // namespace

double Composition::count(std::string_view symbol) const {
  for (const auto& e : elements)
    if (e.symbol == symbol) return e.count;
  return 0.0;
}

Composition parseFormula(std::string_view formula) { return Parser(trim(formula)).run(); }

std::vector<std::string> capitalReadings(std::string_view name) {
  const std::string_view text = trim(name);
  // A lower-case letter shows that the symbols are already spelled out, so the text is its own
  // single reading; the parse is only there to throw if it is malformed.
  if (std::any_of(text.begin(), text.end(), isLower)) {
    (void)parseFormula(text);
    return {std::string(text)};
  }
  std::vector<std::string> all, out;
  std::string prefix;
  readings(text, 0, completable(text), prefix, all);
  for (const auto& f : all) {
    try {
      (void)parseFormula(f);
    } catch (const FormulaError&) {
      continue;
    }
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  }
  if (out.empty()) {
    // the message of the plainest reading: every capital a symbol of its own
    (void)parseFormula(text);
    throw FormulaError("name \"" + std::string(text) + "\" cannot be read as a formula");
  }
  return out;
}

Imbalance balance(std::span<const Term> terms) {
  std::vector<Candidates> cands;
  std::size_t combinations = 1;
  for (const Term& t : terms) {
    cands.push_back(candidates(t));
    // Checked after each term, so the product stays small and cannot overflow before the limit is
    // noticed.
    combinations *= cands.back().formulas.size();
    if (combinations > kMaxCombinations)
      throw FormulaError("the names of the reaction have more than " + std::to_string(kMaxCombinations) +
                         " ways of being read as formulas");
  }
  std::vector<std::size_t> choice(terms.size(), 0), best = choice;
  Imbalance bestIm = excess(terms, cands, choice);
  // Starts at 1 because the all-zero choice was evaluated above, and ends at the first balanced
  // one.
  for (std::size_t n = 1; n < combinations && !bestIm.balanced(); ++n) {
    // the next choice, counting in mixed radix
    for (std::size_t k = 0; k < choice.size(); ++k) {
      // The first term turns fastest: with 2 and 3 readings the choices run (0,0), (1,0), (0,1),
      // (1,1), (0,2), (1,2).
      if (++choice[k] < cands[k].formulas.size()) break;
      choice[k] = 0;
    }
    Imbalance im = excess(terms, cands, choice);
    // Strictly less, so the earliest of equally good choices is kept.
    if (size(im) < size(bestIm)) {
      bestIm = std::move(im);
      best = choice;
    }
  }
  if (!bestIm.balanced())
    for (std::size_t k = 0; k < terms.size(); ++k)
      if (cands[k].formulas.size() > 1)
        bestIm.readings.push_back(std::string(trim(terms[k].formula)) + " read as " + cands[k].formulas[best[k]]);
  return bestIm;
}

// A full message looks like "reaction is not balanced: Al +1, O -0.5, charge +1 (SIO2 read as
// SiO2)"; a positive number is an excess on the side with positive coefficients.
std::string imbalanceMessage(const Imbalance& im) {
  if (im.balanced()) return "";
  std::string msg = "reaction is not balanced: ";
  bool first = true;
  for (const auto& e : im.elements) {
    msg += (first ? "" : ", ") + e.symbol + " " + signedNumber(e.count);
    first = false;
  }
  if (im.charge != 0) msg += std::string(first ? "" : ", ") + "charge " + signedNumber(im.charge);
  if (!im.readings.empty()) {
    msg += " (";
    for (std::size_t k = 0; k < im.readings.size(); ++k) msg += (k ? ", " : "") + im.readings[k];
    msg += ")";
  }
  return msg;
}

}  // namespace kw::chem
