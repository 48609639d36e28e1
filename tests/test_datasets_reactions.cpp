// Reaction curves and the Al2SiO5 triple point of each dataset against the
// reference programs' values: T(EQ) at fixed P, P(EQ) at fixed T, within
// 0.1 K and 1 bar.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "database/build.h"
#include "database/dataset_catalog.h"
#include "datasets/dataset.h"
#include "datasets/root.h"
#include "datasets_helper.h"
#include "evaluator/evaluate.h"
#include "teqsearch/root.h"

namespace {

using namespace kw::datasets;

// "mu + q = san + sill + H2O" with each dataset's spelling of the names.
std::vector<ReactionTerm> parseReaction(const Dataset& set, const std::string& text,
                                        const std::map<std::string, std::string>& spelling) {
  std::vector<ReactionTerm> terms;
  std::istringstream in(text);
  std::string word;
  double side = -1;
  while (in >> word) {
    if (word == "+") continue;
    if (word == "=") {
      side = 1;
      continue;
    }
    const auto it = spelling.find(word);
    const EndMember* e = set.find(it == spelling.end() ? word : it->second);
    if (!e) throw std::runtime_error("no " + word + " in " + set.name());
    terms.push_back({side, e});
  }
  return terms;
}

double dG(const Dataset& set, const std::vector<ReactionTerm>& r, double P, double T) {
  return reactionProperties(set, r, P, T).G;
}

// The lowest root of dG in T (200 to 2000 K) at P, or in P (1 bar to 100 kbar) at T.
std::optional<double> rootAlong(const std::function<double(double)>& f, double lo, double hi) {
  constexpr int kSteps = 360;
  double x0 = lo, f0 = f(lo);
  for (int i = 1; i <= kSteps; ++i) {
    const double x1 = lo + (hi - lo) * i / kSteps, f1 = f(x1);
    if ((f0 > 0) != (f1 > 0)) return brentRoot(f, x0, x1, 1e-9);
    x0 = x1, f0 = f1;
  }
  return std::nullopt;
}

// Newton steps on dG1 = dG2 = 0 (dG changes by dV dP - dS dT).
std::pair<double, double> triplePoint(const Dataset& set, const std::vector<ReactionTerm>& a,
                                      const std::vector<ReactionTerm>& b) {
  double P = 4000, T = 800;
  for (int i = 0; i < 50; ++i) {
    const Properties x = reactionProperties(set, a, P, T), y = reactionProperties(set, b, P, T);
    const double det = -x.V * y.S + x.S * y.V;
    const double dP = (-x.G * -y.S - -y.G * -x.S) / det;
    const double dT = (x.V * -y.G - y.V * -x.G) / det;
    P += dP, T += dT;
    if (std::fabs(dP) < 1e-9 && std::fabs(dT) < 1e-12) break;
  }
  return {P, T};
}

struct ReactionFile {
  const char* label;
  const char* dataset;      // as loadDataset names it
  const char* rows;         // the value of the file's dataset column
  const char* file;
  std::map<std::string, std::string> spelling;
};

// The case by its name in test output (not its bytes).
void PrintTo(const ReactionFile& c, std::ostream* os) { *os << c.label; }

class ReactionCurves : public ::testing::TestWithParam<ReactionFile> {};

TEST_P(ReactionCurves, EquilibriaAndTriplePoint) {
  const ReactionFile& ref = GetParam();
  DatasetOptions options;
  options.directories = {shippedDatasetDirectory()};
  options.covariance = false;
  options.water = WaterChoice::Iapws95;  // the reference programs' water
  const auto set = loadDataset(ref.dataset, options);
  const CsvTable table = CsvTable::read(referenceFile(ref.file), {"dataset", "reaction", "fixed", "P_bar", "T_K"});
  int checked = 0, unavailable = 0;
  double worstT = 0, worstP = 0;
  for (const auto& row : table.rows()) {
    if (row.text("dataset") != ref.rows) continue;
    std::string reaction = row.text("reaction");
    const std::string fixed = row.text("fixed");
    const std::string at = reaction + " (" + fixed + ")";
    try {
      if (fixed == "none") {  // "ky = and = sill (triple point)"
        const auto ky = parseReaction(*set, "ky = and", ref.spelling);
        const auto as = parseReaction(*set, "and = sill", ref.spelling);
        const auto [P, T] = triplePoint(*set, ky, as);
        EXPECT_NEAR(P, row.number("P_bar"), 1.0) << at;
        EXPECT_NEAR(T, row.number("T_K"), 0.1) << at;
        worstP = std::max(worstP, std::fabs(P - row.number("P_bar")));
        worstT = std::max(worstT, std::fabs(T - row.number("T_K")));
        ++checked;
        continue;
      }
      const auto terms = parseReaction(*set, reaction, ref.spelling);
      if (fixed.rfind("P=", 0) == 0) {
        const double P = std::stod(fixed.substr(2)) * 1000;
        // water's equation of state holds from its triple point up
        const double low = reaction.find("H2O") != std::string::npos ? 273.16 : 200;
        const auto T = rootAlong([&](double t) { return dG(*set, terms, P, t); }, low, 2000);
        if (row.empty("T_K")) {
          EXPECT_FALSE(T) << at << ": no equilibrium expected";
        } else {
          ASSERT_TRUE(T) << at;
          EXPECT_NEAR(*T, row.number("T_K"), 0.1) << at;
          worstT = std::max(worstT, std::fabs(*T - row.number("T_K")));
        }
      } else {
        const double T = std::stod(fixed.substr(2)) + 273.15;
        const auto P = rootAlong([&](double p) { return dG(*set, terms, p, T); }, 1, 100000);
        ASSERT_TRUE(P) << at;
        EXPECT_NEAR(*P, row.number("P_bar"), 1.0) << at;
        worstP = std::max(worstP, std::fabs(*P - row.number("P_bar")));
      }
      ++checked;
    } catch (const DatasetError&) {
      ++unavailable;  // a water model this build lacks
    }
  }
  EXPECT_GT(checked, 0);
  std::printf("%s: %d reactions (%d without their water model); worst |dT| %.3g K, |dP| %.3g bar\n", ref.label,
              checked, unavailable, worstT, worstP);
}

// The same equilibria through the program's own path: the dataset's
// catalog, the reaction builder, the evaluator and the equilibrium search.
TEST_P(ReactionCurves, ThroughTheEquilibriumSearch) {
  const ReactionFile& ref = GetParam();
  DatasetOptions options;
  options.directories = {shippedDatasetDirectory()};
  options.covariance = false;
  options.water = WaterChoice::Iapws95;
  const auto set = loadDataset(ref.dataset, options);
  const kw::db::Catalog catalog = kw::db::datasetCatalog(set);
  const CsvTable table = CsvTable::read(referenceFile(ref.file), {"dataset", "reaction", "fixed", "P_bar", "T_K"});
  int checked = 0;
  for (const auto& row : table.rows()) {
    if (row.text("dataset") != ref.rows || row.text("fixed") == "none" || row.empty("T_K")) continue;
    const auto terms = parseReaction(*set, row.text("reaction"), ref.spelling);
    kw::ReactionRequest q;
    q.teq = true;
    for (const ReactionTerm& t : terms) q.species.push_back({static_cast<int>(t.endMember - set->endMembers().data()) + 1, t.coefficient});
    const kw::Reaction r = kw::buildReaction(catalog, q);
    kw::EvalMemory memory(r);
    try {
      kw::evaluateReference(r, memory);
    } catch (const DatasetError&) {
      continue;  // a water model this build lacks
    }
    kw::EquilibriumQuery query;
    query.TLO = row.text("reaction").find("H2O") != std::string::npos ? 0.01 : 200 - 273.15;
    query.THI = 2000 - 273.15;
    // a fixed-T row: T(EQ) at its equilibrium pressure is its temperature
    const kw::SearchResult found = kw::equilibriumTemperature(r, row.number("P_bar"), query, memory);
    ASSERT_EQ(found.outcome, kw::SearchOutcome::Found) << row.text("reaction") << " " << row.text("fixed");
    EXPECT_NEAR(found.T + 273.15, row.number("T_K"), 0.1) << row.text("reaction") << " " << row.text("fixed");
    ++checked;
  }
  EXPECT_GT(checked, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Datasets, ReactionCurves,
    ::testing::Values(ReactionFile{"hp62", "hp62", "ds62", "ref_hp_reactions.csv", {}},
                      ReactionFile{"hp633", "hp633", "ds633", "ref_hp_reactions.csv", {}},
                      ReactionFile{"berman",
                                   "berman",
                                   "Berman (CHNOSZ default)",
                                   "ref_berman_reactions.csv",
                                   {{"ky", "Ky"},
                                    {"and", "And"},
                                    {"sill", "Sil"},
                                    {"q", "Qz"},
                                    {"coe", "Coe"},
                                    {"ab", "Ab"},
                                    {"jd", "Jd"},
                                    {"mu", "Ms"},
                                    {"ksp", "Kfs"},
                                    {"br", "Brc"},
                                    {"per", "Per"}}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
