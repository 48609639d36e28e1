/*
 * Loads a named thermodynamic dataset from its tables and answers lookups in it. A name selects a
 * recipe, the recipe's main table selects the directory, and the builder reads the tables from
 * there into one Dataset, which is handed out as const. Water is added last, by the model the
 * options choose, because it is not taken from the main table. The berman set takes a path of its
 * own, in which the element entropy of water is derived from the mineral rows. Problems found on
 * the way are thrown as DatasetError.
 */
#include "datasets/dataset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#ifndef KWOLAN_DATADIR
// Must stay a string literal, because datasetDirectories joins "/datasets" to it at compile time.
#define KWOLAN_DATADIR "/usr/local/share/kwolan"
#endif

namespace kw::datasets {

namespace {

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// What each dataset is read from, relative to the dataset directory.
struct Recipe {
  // File names are relative to the dataset directory. The tag picks a dataset's rows in the
  // ideal-gas table shared by the Holland-Powell sets; an empty combined or covariance means there
  // is no such table to read.
  std::string_view name, tag, main, combined, covariance;
};
constexpr Recipe kRecipes[] = {
    {"hp62", "ds62", "hp62.csv", "", "cov_hp62.csv"},
    {"hp633", "ds633", "hp633.csv", "hp633_melt_combined.csv", "cov_hp633.csv"},
    {"hp634", "ds634", "hp_newer/hp634.csv", "", ""},
    {"hp635", "ds635", "hp_newer/hp635.csv", "", ""},
    {"hp636", "ds636", "hp_newer/hp636.csv", "", ""},
    {"berman", "", "berman.csv", "", ""},
};

// The match is exact, so "HP62" finds nothing; the result points into the static table and stays
// valid.
const Recipe* findRecipe(std::string_view name) {
  for (const Recipe& r : kRecipes)
    if (r.name == name) return &r;
  return nullptr;
}

// The entropy of the elements of `c` at 298.15 K on the scale of the rows'
// own (each row's elementEntropy: the sum over its elements): the element
// entropies fitted to the rows by least squares (they fit exactly when the
// rows were built from one table of element entropies).
double elementEntropy(const std::vector<EndMember>& rows, const chem::Composition& c) {
  // For example, rows A with entropy 10 and AB with 30 give the normal equations 2a + b = 40 and a
  // + b = 30, hence a = 10 and b = 20.
  std::vector<std::string> symbols;
  auto column = [&](const std::string& s) {
    for (std::size_t i = 0; i < symbols.size(); ++i)
      if (symbols[i] == s) return i;
    // An unknown symbol is appended and gets the next index, so this lookup also grows the list.
    symbols.push_back(s);
    return symbols.size() - 1;
  };
  for (const EndMember& e : rows)
    for (const auto& el : e.composition.elements) column(el.symbol);
  // Fixed once every row's elements are listed; the matrix has n columns and one more for the
  // right-hand side.
  const std::size_t n = symbols.size();
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));  // normal equations
  for (const EndMember& e : rows) {
    std::vector<double> x(n, 0.0);
    for (const auto& el : e.composition.elements) x[column(el.symbol)] += el.count;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) a[i][j] += x[i] * x[j];
      a[i][n] += x[i] * e.berman.elementEntropy;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {  // Gauss-Jordan with partial pivoting
    std::size_t pivot = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
    std::swap(a[k], a[pivot]);
    // Even the largest remaining entry is zero, so the rows leave this element undetermined: if
    // two elements occur only together in one fixed ratio, just their combined entropy is known.
    // The test is for exact zero.
    if (a[k][k] == 0) throw DatasetError("the rows do not fix the entropy of element " + symbols[k]);
    for (std::size_t i = 0; i < n; ++i) {
      if (i == k) continue;
      // Taken before the inner loop, which overwrites a[i][k].
      const double f = a[i][k] / a[k][k];
      for (std::size_t j = k; j <= n; ++j) a[i][j] -= f * a[k][j];
    }
  }
  double sum = 0;
  for (const auto& el : c.elements) {
    const std::size_t i = column(el.symbol);
    // A symbol in none of the rows has just been appended by column, so its index is n or more and
    // has no row in the matrix.
    if (i >= n) throw DatasetError("no row gives the entropy of element " + el.symbol);
    // The pivots were not scaled to 1, so each solution is the right-hand side divided by the
    // diagonal.
    sum += el.count * a[i][n] / a[i][i];
  }
  return sum;
}

std::string chooseDirectory(const Recipe& r, const DatasetOptions& options) {
  // Directories given in the options replace the default ones; they are not searched in addition.
  const std::vector<std::string> dirs = options.directories.empty() ? datasetDirectories() : options.directories;
  std::string tried;
  for (const std::string& d : dirs) {
    std::error_code ec;
    // Only the main table decides, and the dataset's other tables must then be in the same
    // directory. With the error code, a directory that cannot be examined counts as not holding
    // the file and the search goes on.
    if (std::filesystem::is_regular_file(std::filesystem::path(d) / r.main, ec)) return d;
    tried += (tried.empty() ? "" : ", ") + d;
  }
  throw DatasetError("dataset " + std::string(r.name) + ": " + std::string(r.main) + " is in none of: " +
                     (tried.empty() ? "(no directory)" : tried) +
                     " (set KWOLAN_LIB to the directory holding datasets/)");
}

}  // namespace

class DatasetBuilder {
 public:
  static std::shared_ptr<const Dataset> build(const Recipe& r, const DatasetOptions& options) {
    auto set = std::make_shared<Dataset>();
    set->name_ = std::string(r.name);
    const std::string dir = chooseDirectory(r, options);
    // Each path is recorded as its table is read, so files_ lists the sources in reading order.
    // The columns passed are the ones the header must have.
    auto read = [&](std::string_view file, const std::vector<std::string_view>& columns) {
      const std::string path = (std::filesystem::path(dir) / file).string();
      set->files_.push_back(path);
      return CsvTable::read(path, columns);
    };
    if (r.name == "berman") {
      set->convention_ = Convention::BensonHelgeson;
      readBermanRows(read(r.main, kBermanColumns), set->endMembers_);
      // The ideal-gas row that Pitzer-Sterner water builds on is looked up by a Holland-Powell
      // tag, and berman has none.
      if (options.water == WaterChoice::PitzerSterner)
        throw DatasetError("dataset berman: H2O by Pitzer-Sterner needs a Holland-Powell dataset's ideal-gas row");
      EndMember w = water();
      w.model = options.water == WaterChoice::Iapws95 ? EndMemberModel::Iapws95Water : EndMemberModel::SeedWater;
      // Must come after the mineral rows are read and before water is appended: the fit needs the
      // former, and water's own entropy, not yet set, would distort it. It throws when no mineral
      // contains hydrogen or oxygen.
      w.berman.elementEntropy = elementEntropy(set->endMembers_, w.composition);
      set->endMembers_.push_back(std::move(w));
      return set;
    }
    readHollandPowellRows(read(r.main, kHollandPowellColumns), set->endMembers_);
    // Handed the list that already holds the main table's end-members, so it has to follow them.
    if (!r.combined.empty()) readCombinedMelts(read(r.combined, kCombinedColumns), set->endMembers_);
    // Read once and used twice, for the CORK gases and for water.
    const CsvTable ideal = read("fluids/hp_ideal_gas_rows.csv", kIdealGasColumns);
    readCorkRows(read("hp_fluids.csv", kCorkColumns), ideal, r.tag, set->endMembers_);
    addWater(*set, ideal, r.tag, options, read);
    // A dataset without a covariance table loads without complaint even when covariances are asked
    // for; enthalpyCovariance then gives 0.
    if (options.covariance && !r.covariance.empty())
      readCovariance(read(r.covariance, {"name_i", "name_j", "cov_H0_J2"}), set->covariance_);
    return set;
  }

 private:
  // Only the identity of water; the callers set its model and numbers.
  static EndMember water() {
    EndMember w;
    w.name = "H2O";
    w.fullName = "water";
    w.formula = "H2O";
    w.composition = chem::parseFormula("H2O");
    return w;
  }

  template <class Read>
  static void addWater(Dataset& set, const CsvTable& ideal, std::string_view tag, const DatasetOptions& options,
                       Read& read) {
    EndMember w = water();
    w.file = ideal.path();
    const CsvRow* row = nullptr;
    for (const CsvRow& r : ideal.rows())
      if (r.text("dataset") == tag && r.text("name") == "H2O") row = &r;
    // The row is required whichever water model is chosen, since H0, S0 and the heat capacity are
    // filled in before the choice is made.
    if (!row) throw DatasetError(ideal.path() + ": no H2O row for " + std::string(tag));
    w.line = row->line();
    w.fluid.H0 = row->number("H0_J");
    w.fluid.S0 = row->number("S0_J_K");
    w.fluid.cp = {row->number("Cp_a_J"), row->number("Cp_b_J"), row->number("Cp_c_J"), row->number("Cp_d_J")};
    // The Pitzer-Sterner table is opened in this case alone, so the other choices do not need the
    // file.
    if (options.water == WaterChoice::PitzerSterner) {
      w.model = EndMemberModel::PitzerSterner;
      w.fluid.eos = readPitzerSterner(read("fluids/ps94.csv", kPitzerSternerColumns), "H2O");
    } else {
      if (options.water == WaterChoice::Seed)
        throw DatasetError("dataset " + set.name_ + ": H2O by the shipped database's water model is for berman only");
      w.model = EndMemberModel::Iapws95Water;
    }
    set.endMembers_.push_back(std::move(w));
  }

  // The column lists are what CsvTable::read demands of each header, so a renamed or missing
  // column stops the load at the header line and not at some later row. Extra columns and a
  // different order do no harm, as fields are found by name.
  static inline const std::vector<std::string_view> kHollandPowellColumns = {
      "name", "full_name", "formula", "n_atoms", "eos", "H0_J", "S0_J_K", "V0_J_bar", "Cp_a", "Cp_b", "Cp_c",
      "Cp_d", "alpha0_1_K", "K0_bar", "Kprime0", "Kdprime0_1_bar", "dKdT_bar_K", "transition", "landau_Tc0_K",
      "landau_Smax_J_K", "landau_Vmax_J_bar", "bw_deltaH_J", "bw_deltaV_J_bar", "bw_Wh_J", "bw_Wv_J_bar", "bw_n",
      "bw_factor"};
  static inline const std::vector<std::string_view> kBermanColumns = {
      "name", "abbrv", "formula", "HfPrTr_J", "SPrTr_J_K", "VPrTr_J_bar", "k0", "k1", "k2", "k3", "k4", "k5", "k6",
      "v1_1_K", "v2_1_K2", "v3_1_bar", "v4_1_bar2", "Tlambda_K", "Tref_K", "dTdP_K_bar", "l1", "l2", "Tmax_K",
      "Tmin_K", "d0", "d1", "d2", "d3", "d4", "Vad", "S_elements_J_K", "has_lambda", "has_disorder"};
  static inline const std::vector<std::string_view> kCombinedColumns = {"name", "formula", "recipe", "dE_J", "dS_J_K",
                                                                        "dV_J_bar"};
  static inline const std::vector<std::string_view> kIdealGasColumns = {
      "dataset", "name", "H0_J", "S0_J_K", "Cp_a_J", "Cp_b_J", "Cp_c_J", "Cp_d_J"};
  static inline const std::vector<std::string_view> kCorkColumns = {
      "name", "full_name", "formula", "eos", "H0_J", "S0_J_K", "Cp_a", "Cp_b", "Cp_c", "Cp_d", "Tc_K", "Pc_bar",
      "cs_a0_HP", "cs_a1_HP", "cs_b0_HP", "cs_c0_HP", "cs_c1_HP", "cs_d0_HP", "cs_d1_HP"};
  static inline const std::vector<std::string_view> kPitzerSternerColumns = {"species", "i", "T^-4", "T^-2", "T^-1",
                                                                             "T^0", "T^1", "T^2"};
};

std::vector<std::string> datasetNames() {
  std::vector<std::string> names;
  for (const Recipe& r : kRecipes) names.emplace_back(r.name);
  return names;
}

std::vector<std::string> datasetDirectories() {
  std::vector<std::string> dirs;
  // An empty KWOLAN_LIB counts as unset; otherwise the search would start at /datasets. With
  // KWOLAN_LIB=/opt/kw, /opt/kw/datasets is tried before the data directory.
  if (const char* lib = std::getenv("KWOLAN_LIB"); lib && *lib) dirs.push_back(std::string(lib) + "/datasets");
  dirs.push_back(KWOLAN_DATADIR "/datasets");
  return dirs;
}

std::shared_ptr<const Dataset> loadDataset(std::string_view name, const DatasetOptions& options) {
  const Recipe* r = findRecipe(name);
  if (!r) {
    std::string known;
    for (const Recipe& k : kRecipes) known += (known.empty() ? "" : ", ") + std::string(k.name);
    throw DatasetError("unknown dataset \"" + std::string(name) + "\" (known: helgeson, " + known + ")");
  }
  return DatasetBuilder::build(*r, options);
}

// Looks in three passes, from strict to loose: the exact name, the exact full name or
// abbreviation, then any of them ignoring case. With end-members "sill" and "silL", "sill" is
// found in the first pass, while "SILL" fits both and gives nullptr. The pointer refers into this
// dataset, so the dataset must outlive it.
const EndMember* Dataset::find(std::string_view name) const {
  for (const EndMember& e : endMembers_)
    if (e.name == name) return &e;
  for (const EndMember& e : endMembers_)
    if ((!e.fullName.empty() && e.fullName == name) || (!e.abbreviation.empty() && e.abbreviation == name)) return &e;
  const std::string key = lower(name);
  const EndMember* found = nullptr;
  for (const EndMember& e : endMembers_)
    if (lower(e.name) == key || (!e.fullName.empty() && lower(e.fullName) == key) ||
        (!e.abbreviation.empty() && lower(e.abbreviation) == key)) {
      if (found && found != &e) return nullptr;  // ambiguous
      found = &e;
    }
  return found;
}

std::vector<const EndMember*> Dataset::search(std::string_view text) const {
  const std::string key = lower(text);
  std::vector<const EndMember*> hits;
  // Matches any part of a name, full name or abbreviation, ignoring case. Empty text is part of
  // every name, so it returns all end-members.
  for (const EndMember& e : endMembers_)
    if (lower(e.name).find(key) != std::string::npos || lower(e.fullName).find(key) != std::string::npos ||
        lower(e.abbreviation).find(key) != std::string::npos)
      hits.push_back(&e);
  return hits;
}

double Dataset::enthalpyCovariance(std::string_view a, std::string_view b) const {
  std::pair<std::string, std::string> key{std::string(a), std::string(b)};
  // A pair is looked up with the smaller name first, so (a, b) and (b, a) give the same value; the
  // stored keys must follow that order.
  if (key.second < key.first) std::swap(key.first, key.second);
  const auto it = covariance_.find(key);
  // A pair that is not in the table counts as uncorrelated.
  return it == covariance_.end() ? 0 : it->second;
}

}  // namespace kw::datasets
