// Every end-member of every shipped dataset against the reference values
// computed by independent programs: one test per reference file, each row a
// point (name, P, T) with G, H within 1 J, S and Cp within 1e-3 J/K and V
// within 1e-5 J/bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datasets/dataset.h"
#include "datasets_helper.h"

namespace {

using kw::datasets::CsvTable;
using kw::datasets::Dataset;
using kw::datasets::DatasetError;
using kw::datasets::Properties;

struct ReferenceFile {
  const char* label;    // the test's name
  const char* dataset;  // as loadDataset names it
  const char* file;     // under tests/data/datasets
  const char* gColumn;  // the column of G in the dataset's convention
  kw::datasets::WaterChoice water = kw::datasets::WaterChoice::Iapws95;
};

// The case by its name in test output (not its bytes).
void PrintTo(const ReferenceFile& c, std::ostream* os) { *os << c.label; }

class ReferenceValues : public ::testing::TestWithParam<ReferenceFile> {};

struct Worst {
  double G = 0, H = 0, S = 0, V = 0, Cp = 0;
  void take(double& w, double d) { w = std::max(w, std::fabs(d)); }
};

TEST_P(ReferenceValues, EveryEndMemberAtEveryPoint) {
  const ReferenceFile& ref = GetParam();
  kw::datasets::DatasetOptions options;
  options.directories = {shippedDatasetDirectory()};
  options.water = ref.water;
  options.covariance = false;
  const auto set = kw::datasets::loadDataset(ref.dataset, options);
  const CsvTable table = CsvTable::read(referenceFile(ref.file), {"name", "P_bar", "T_K", ref.gColumn, "H_J", "S_J_K",
                                                                  "V_J_bar", "Cp_J_K"});
  Worst worst;
  int checked = 0, unavailable = 0;
  for (const auto& row : table.rows()) {
    const std::string name = row.text("name");
    const auto* e = set->find(name);
    ASSERT_NE(e, nullptr) << name << " is not in " << ref.dataset;
    const double P = row.number("P_bar"), T = row.number("T_K");
    Properties p;
    try {
      p = set->properties(*e, P, T);
    } catch (const DatasetError&) {
      ++unavailable;  // a water model this build lacks
      continue;
    }
    const std::string at = name + " at " + row.text("P_bar") + " bar, " + row.text("T_K") + " K";
    auto check = [&](const char* what, double got, const char* column, double tolerance, double& w) {
      const double want = row.number(column);
      EXPECT_NEAR(got, want, tolerance) << what << " of " << at;
      worst.take(w, got - want);
    };
    check("G", p.G, ref.gColumn, 1.0, worst.G);
    check("H", p.H, "H_J", 1.0, worst.H);
    check("S", p.S, "S_J_K", 1e-3, worst.S);
    check("Cp", p.Cp, "Cp_J_K", 1e-3, worst.Cp);
    // A 1-bar standard-state gas has no pressure term: V = dG/dP = 0 (the
    // reference program's volume for it is not the derivative of its G).
    if (row.text("status").find("no P dependence") != std::string::npos)
      EXPECT_EQ(p.V, 0) << "V of " << at;
    else
      // a gas at low density: 1e-6 of its volume (the reference program's
      // density solver stops there)
      check("V", p.V, "V_J_bar", std::max(1e-5, 1e-6 * std::fabs(p.V)), worst.V);
    ++checked;
  }
  EXPECT_GT(checked, 0);
  std::printf("%s: %d points (%d without their water model); worst |d| G %.3g J, H %.3g J, S %.3g J/K, "
              "V %.3g J/bar, Cp %.3g J/K\n",
              ref.label, checked, unavailable, worst.G, worst.H, worst.S, worst.V, worst.Cp);
}

INSTANTIATE_TEST_SUITE_P(
    Datasets, ReferenceValues,
    ::testing::Values(ReferenceFile{"hp62", "hp62", "ref_hp62.csv", "G_J"},
                      ReferenceFile{"hp633", "hp633", "ref_hp633.csv", "G_J"},
                      ReferenceFile{"hp636", "hp636", "hp_newer/ref_ds636.csv", "G_J"},
                      ReferenceFile{"hp62_fluids", "hp62", "ref_hp_fluids.csv", "G_J"},
                      ReferenceFile{"berman", "berman", "ref_berman.csv", "G_BH_J"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
