#include "cli/csv.h"

#include <algorithm>
#include <cctype>

#include "cli/options.h"
#include "core/single.h"

namespace kw::cli {

namespace {

std::string columnName(const std::string& name) {
  std::string c = "phi_";
  for (char ch : name) c += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return c;
}

// The report's log K: ln K over the single-precision 2.303.
double shownK(double lnK, bool log) { return log ? logK(lnK) : lnK; }

}  // namespace

CsvTable::CsvTable(const Equation& eq, bool search, bool xco2, std::ostream& out)
    : out_(out), search_(search), xco2_(xco2), logK_(eq.aqueous > 0), water_(eq.water && eq.gases == 0 && !search) {
  std::vector<const db::Species*> gases;
  for (const auto& p : eq.participants)
    if (!p.water() && p.species->kind == db::Kind::Gas) gases.push_back(p.species);
  std::sort(gases.begin(), gases.end());  // the catalog's records are in file order
  for (const auto* g : gases) gases_.push_back(columnName(g->name));
  for (const auto& p : eq.participants)
    if (!p.water() && p.species->upperLimitK && db::trailingLineIsLimit(p.species->index))
      limits_.emplace_back(p.species->name, *p.species->upperLimitK);
}

std::string CsvTable::limitNote(double TK) const {
  std::string note;
  for (const auto& [name, limit] : limits_)
    if (TK > limit) note += (note.empty() ? "" : "; ") + name + ": data hold up to " + shortest(limit) + " K";
  return note;
}

std::size_t CsvTable::propertyColumns() const { return 6 + (water_ ? 1 : 0) + gases_.size(); }

void CsvTable::header() {
  out_ << (search_ ? (xco2_ ? "P_bar,XCO2,TEQ_C" : "P_bar,TEQ_C") : "P_bar,T_C")
       << ",dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal," << (logK_ ? "logK" : "lnK") << ",dV_cm3";
  if (water_) out_ << ",fH2O_bar";
  for (const auto& g : gases_) out_ << ',' << g;
  out_ << ",note\n";
}

void CsvTable::properties(const Properties& p, bool logK, bool waterColumn) {
  for (double v : {p.dCp, p.dH, p.dS, p.dG, shownK(p.lnK, logK), p.dV}) out_ << ',' << shortest(v);
  if (waterColumn) out_ << ',' << shortest(p.waterFugacity);
  for (std::size_t k = 1; k <= gases_.size(); ++k) out_ << ',' << shortest(p.FUGC(static_cast<int>(k)));
}

void CsvTable::empties(std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out_ << ',';
}

void CsvTable::row(const TableRow& r) {
  out_ << shortest(r.point.P) << ',' << shortest(r.point.T);
  switch (r.fate) {
    case RowFate::Written:
      properties(r.props, r.logK, water_);
      out_ << ',' << limitNote(r.point.TK) << '\n';
      break;
    case RowFate::NotFinite:
      empties(propertyColumns());
      out_ << ",no finite result at this point\n";
      break;
    case RowFate::NearTransition:
    case RowFate::HighPressureWater:
      empties(propertyColumns());
      out_ << ",gas row left out (near a phase transition or water above 10 kbar)\n";
      break;
  }
}

void CsvTable::result(const SearchRow& r) {
  out_ << shortest(r.P);
  if (xco2_) out_ << ',' << shortest(r.xco2);
  if (!r.found || !r.props.finite()) {
    out_ << ',';
    empties(propertyColumns());
    out_ << (r.found ? ",no finite result at T(EQ)\n" : ",no T(EQ) between the temperature bounds\n");
    return;
  }
  out_ << ',' << shortest(r.T);
  properties(r.props, logK_, false);
  out_ << ',' << limitNote(r.T + sp(273.15f)) << '\n';
}

}  // namespace kw::cli
