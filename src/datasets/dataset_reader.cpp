// The readers of the dataset files, one per layout.
#include <cmath>

#include "datasets/dataset.h"

namespace kw::datasets {

namespace {

// Turns a FormulaError into a refusal of the cell, so a bad formula is reported against its row
// and column just as a bad number is.
chem::Composition readFormula(const CsvRow& row, std::string_view column) {
  const std::string& text = row.text(column);
  if (text.empty()) row.refuse(column, "the formula is empty");
  try {
    return chem::parseFormula(text);
  } catch (const chem::FormulaError& e) {
    row.refuse(column, e.what());
  }
}

const std::string& readName(const CsvRow& row, std::string_view column) {
  const std::string& name = row.text(column);
  if (name.empty()) row.refuse(column, "the name is empty");
  return name;
}

// The test is written as !(v > 0) so that NaN is refused as well; a test for v <= 0 would let it
// pass.
double positive(const CsvRow& row, std::string_view column) {
  const double v = row.number(column);
  if (!(v > 0)) row.refuse(column, "must be greater than 0, not " + row.text(column));
  return v;
}

// An empty cell counts as FALSE. The match is exact, so "true" in small letters is refused rather
// than read as either value.
bool readFlag(const CsvRow& row, std::string_view column) {
  const std::string& t = row.text(column);
  if (t == "TRUE") return true;
  if (t == "FALSE" || t.empty()) return false;
  row.refuse(column, "TRUE or FALSE expected, not \"" + t + "\"");
}

HeatCapacity readHeatCapacity(const CsvRow& row, std::string_view a, std::string_view b, std::string_view c,
                              std::string_view d) {
  return {row.number(a), row.number(b), row.number(c), row.number(d)};
}

EndMember startRow(const CsvTable& table, const CsvRow& row) {
  EndMember e;
  e.name = readName(row, "name");
  e.file = table.path();
  e.line = row.line();
  return e;
}

}  // namespace

// An end-member is appended only after its whole row has been read and checked, so a refused row
// adds nothing itself, while the rows before it are already in `into`.
void readHollandPowellRows(const CsvTable& table, std::vector<EndMember>& into) {
  for (const CsvRow& row : table.rows()) {
    EndMember e = startRow(table, row);
    e.fullName = row.text("full_name");
    e.formula = row.text("formula");
    e.composition = readFormula(row, "formula");
    const std::string& eos = row.text("eos");
    if (eos == "hp_tmt")
      e.model = EndMemberModel::TaitSolid;
    else if (eos == "hp_tmtL")
      e.model = EndMemberModel::TaitMelt;
    else
      row.refuse("eos", "unknown equation of state \"" + eos + "\" (hp_tmt or hp_tmtL)");
    TaitParameters& p = e.tait;
    p.H0 = row.number("H0_J");
    p.S0 = row.number("S0_J_K");
    p.V0 = positive(row, "V0_J_bar");
    p.cp = readHeatCapacity(row, "Cp_a", "Cp_b", "Cp_c", "Cp_d");
    p.alpha0 = row.number("alpha0_1_K");
    // K0 must be positive because taitConstants divides by it.
    p.K0 = positive(row, "K0_bar");
    p.Kprime = row.number("Kprime0");
    p.Kdprime = row.number("Kdprime0_1_bar");
    if (e.model == EndMemberModel::TaitSolid) {
      // einsteinTemperature divides S0 by the atom count and then divides by that quotient plus
      // 6.44. Both divisors are checked here, so a bad row is named while loading instead of
      // giving a meaningless temperature in taitSolidProperties.
      p.atoms = positive(row, "n_atoms");
      if (!(p.S0 / p.atoms + 6.44 > 0)) row.refuse("S0_J_K", "gives no Einstein temperature with its atom count");
    } else {
      // The melt equation has no Einstein term and never uses the atom count, so it may default to
      // 0. It needs dK/dT instead, which the solid equation does not use.
      p.atoms = row.number("n_atoms", 0);
      p.dKdT = row.number("dKdT_bar_K");
    }
    const std::string& transition = row.text("transition");
    if (transition == "landau_hp") {
      e.ordering = Ordering::Landau;
      // Tc0 and Smax are both divisors in the Landau formulas, hence positive; Vmax only
      // multiplies, so 0 or a negative value is accepted.
      e.landau = {positive(row, "landau_Tc0_K"), positive(row, "landau_Smax_J_K"), row.number("landau_Vmax_J_bar")};
    } else if (transition == "bragg_williams") {
      e.ordering = Ordering::BraggWilliams;
      BraggWilliams& b = e.braggWilliams;
      b.deltaH = row.number("bw_deltaH_J");
      b.deltaV = row.number("bw_deltaV_J_bar");
      b.W = row.number("bw_Wh_J");
      b.Wv = row.number("bw_Wv_J_bar");
      b.n = positive(row, "bw_n");
      // The sign carries meaning: a positive factor scales both parts of the configurational
      // entropy, a negative one only the second part. Zero belongs to neither case and is refused.
      b.factor = row.number("bw_factor");
      if (b.factor == 0) row.refuse("bw_factor", "must not be 0");
    } else if (!transition.empty() && transition != "none") {
      row.refuse("transition", "unknown transition model \"" + transition + "\" (none, landau_hp or bragg_williams)");
    }
    // Dataset::properties adds an ordering term to TaitSolid only. Without this check a transition
    // given for a melt would be dropped silently.
    if (e.ordering != Ordering::None && e.model == EndMemberModel::TaitMelt)
      row.refuse("transition", "a melt end-member takes no transition model");
    into.push_back(std::move(e));
  }
}

void readBermanRows(const CsvTable& table, std::vector<EndMember>& into) {
  for (const CsvRow& row : table.rows()) {
    EndMember e = startRow(table, row);
    e.model = EndMemberModel::BermanMineral;
    e.abbreviation = row.text("abbrv");
    e.formula = row.text("formula");
    e.composition = readFormula(row, "formula");
    BermanParameters& p = e.berman;
    p.H0 = row.number("HfPrTr_J");
    p.S0 = row.number("SPrTr_J_K");
    p.V0 = positive(row, "VPrTr_J_bar");
    p.k0 = row.number("k0"), p.k1 = row.number("k1"), p.k2 = row.number("k2"), p.k3 = row.number("k3");
    p.k4 = row.number("k4", 0), p.k5 = row.number("k5", 0), p.k6 = row.number("k6", 0);
    p.v1 = row.number("v1_1_K"), p.v2 = row.number("v2_1_K2");
    p.v3 = row.number("v3_1_bar"), p.v4 = row.number("v4_1_bar2");
    p.elementEntropy = row.number("S_elements_J_K");
    // The lambda cells are read only when the flag is set, and p.lambda is assigned after all five
    // values have been read. The disorder block below works the same way.
    if (readFlag(row, "has_lambda")) {
      BermanLambda l;
      l.Tlambda = positive(row, "Tlambda_K");
      l.Tref = positive(row, "Tref_K");
      l.dTdP = row.number("dTdP_K_bar");
      l.l1 = row.number("l1");
      l.l2 = row.number("l2");
      p.lambda = l;
    }
    if (readFlag(row, "has_disorder")) {
      BermanDisorder d;
      d.Tmin = positive(row, "Tmin_K");
      d.Tmax = positive(row, "Tmax_K");
      if (d.Tmax <= d.Tmin) row.refuse("Tmax_K", "must lie above Tmin_K");
      d.d0 = row.number("d0"), d.d1 = row.number("d1"), d.d2 = row.number("d2");
      d.d3 = row.number("d3"), d.d4 = row.number("d4");
      d.Vad = row.number("Vad", 0);
      p.disorder = d;
    }
    into.push_back(std::move(e));
  }
}

void readCorkRows(const CsvTable& fluids, const CsvTable& idealGas, std::string_view tag,
                  std::vector<EndMember>& into) {
  for (const CsvRow& row : fluids.rows()) {
    EndMember e = startRow(fluids, row);
    e.fullName = row.text("full_name");
    e.formula = row.text("formula");
    e.composition = readFormula(row, "formula");
    const std::string& eos = row.text("eos");
    if (eos != "cork_corresponding_states")
      row.refuse("eos", "unknown equation of state \"" + eos + "\" (cork_corresponding_states)");
    e.model = EndMemberModel::CorkGas;
    CorkGas& g = e.cork;
    g.H0 = row.number("H0_J");
    g.S0 = row.number("S0_J_K");
    g.cp = readHeatCapacity(row, "Cp_a", "Cp_b", "Cp_c", "Cp_d");
    // Tc may be 0 but not negative, whereas Pc must be strictly positive.
    g.Tc = row.number("Tc_K");
    g.Pc = positive(row, "Pc_bar");
    if (g.Tc < 0) row.refuse("Tc_K", "must not be negative");
    g.k = {row.number("cs_a0_HP"), row.number("cs_a1_HP"), row.number("cs_b0_HP"), row.number("cs_c0_HP"),
           row.number("cs_c1_HP"), row.number("cs_d0_HP"), row.number("cs_d1_HP")};
    // The dataset's own ideal-gas row, where it has one, gives H0, S0 and Cp.
    for (const CsvRow& ideal : idealGas.rows())
      if (ideal.text("dataset") == tag && ideal.text("name") == e.name) {
        // These overwrite the values read from the fluid row above, which must therefore be
        // readable even when they are replaced. The loop does not stop at a match, so with several
        // matching rows the last one wins.
        g.H0 = ideal.number("H0_J");
        g.S0 = ideal.number("S0_J_K");
        g.cp = readHeatCapacity(ideal, "Cp_a_J", "Cp_b_J", "Cp_c_J", "Cp_d_J");
      }
    into.push_back(std::move(e));
  }
}

PitzerSternerCoefficients readPitzerSterner(const CsvTable& table, std::string_view species) {
  // These are the column headings, in the order of the second index of c.c; changing the order
  // would attach coefficients to the wrong power of T.
  static constexpr std::string_view kPowers[6] = {"T^-4", "T^-2", "T^-1", "T^0", "T^1", "T^2"};
  PitzerSternerCoefficients c;
  bool seen[10] = {};
  for (const CsvRow& row : table.rows()) {
    if (row.text("species") != species) continue;
    // The number is read as a double so that 2.5 can be refused instead of being truncated to 2.
    // The file counts from 1 and the array from 0, so row 10 fills c.c[9].
    const double i = row.number("i");
    if (i != std::floor(i) || i < 1 || i > 10) row.refuse("i", "a coefficient number 1 to 10 expected");
    const int k = static_cast<int>(i) - 1;
    if (seen[k]) row.refuse("i", "coefficient " + row.text("i") + " is given twice");
    seen[k] = true;
    for (int p = 0; p < 6; ++p) c.c[k][p] = row.number(kPowers[p], 0);
  }
  // An absent row must not pass for a row of zeros, so all ten numbers have to occur for the
  // species. Blank cells within a row are a different matter and may default to 0.
  for (int k = 0; k < 10; ++k)
    if (!seen[k])
      throw DatasetError(table.path() + ": coefficient " + std::to_string(k + 1) + " of " + std::string(species) +
                         " is missing");
  return c;
}

// A recipe can name only end-members already in `into`, including combined melts from earlier
// rows, because each new one is appended after its recipe is resolved. No recipe can thus reach
// itself, and the recursion in Dataset::properties ends.
void readCombinedMelts(const CsvTable& table, std::vector<EndMember>& into) {
  for (const CsvRow& row : table.rows()) {
    EndMember e = startRow(table, row);
    e.model = EndMemberModel::CombinedMelt;
    e.formula = row.text("formula");
    e.composition = readFormula(row, "formula");
    // "4*qL", "1*abL - 1*qL", "1*woL + 1*silL - 1*qL"
    const std::string& recipe = row.text("recipe");
    // Scans the recipe term by term. For "1*abL - 1*qL" the first pass stops at the minus, trims
    // "1*abL " and stores +1; the minus sets sign to -1, and the second pass reads "1*qL" up to
    // the end and stores -1.
    std::size_t at = 0;
    double sign = 1;
    while (at < recipe.size()) {
      while (at < recipe.size() && recipe[at] == ' ') ++at;
      // The search starts one character after the term's beginning, so a leading sign stays with
      // the coefficient: "-1*qL" reaches stod as "-1". Any later + or - ends the term, so names
      // and coefficients cannot contain one.
      const std::size_t end = recipe.find_first_of("+-", at + 1);
      std::string term = recipe.substr(at, end == std::string::npos ? std::string::npos : end - at);
      while (!term.empty() && term.back() == ' ') term.pop_back();
      const std::size_t star = term.find('*');
      // Holds how many characters stod consumed. It has to equal the position of the star, which
      // refuses "2x*qL", where stod stops after the 2.
      std::size_t used = 0;
      double nu = 0;
      try {
        nu = star == std::string::npos ? 0 : std::stod(term.substr(0, star), &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (star == std::string::npos || used != star || !std::isfinite(nu))
        row.refuse("recipe", "a term \"coefficient*name\" expected, not \"" + term + "\"");
      const std::string part = term.substr(star + 1);
      // into.size() marks "not found". The index is kept rather than a pointer because `into`
      // grows and may move its elements; the order of the end-members must not change afterwards,
      // or recipes would point at others.
      std::size_t index = into.size();
      for (std::size_t i = 0; i < into.size(); ++i)
        if (into[i].name == part) index = i;
      if (index == into.size()) row.refuse("recipe", "no end-member \"" + part + "\" in the dataset");
      e.recipe.terms.emplace_back(sign * nu, index);
      if (end == std::string::npos) break;
      sign = recipe[end] == '-' ? -1 : 1;
      at = end + 1;
    }
    if (e.recipe.terms.empty()) row.refuse("recipe", "the recipe is empty");
    e.recipe.dE = row.number("dE_J");
    e.recipe.dS = row.number("dS_J_K");
    e.recipe.dV = row.number("dV_J_bar");
    into.push_back(std::move(e));
  }
}

void readCovariance(const CsvTable& table, std::map<std::pair<std::string, std::string>, double>& into) {
  for (const CsvRow& row : table.rows()) {
    std::string a = readName(row, "name_i"), b = readName(row, "name_j");
    // The pair is stored in sorted order, so (a, b) and (b, a) share one entry and a lookup must
    // sort its names likewise. A repeated pair keeps the last value.
    if (b < a) std::swap(a, b);
    into[{a, b}] = row.number("cov_H0_J2");
  }
}

}  // namespace kw::datasets
