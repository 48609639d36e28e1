// The dataset models against the identities every model must keep
// (G = H - TS, S = -dG/dT, V = dG/dP, Cp = -T d2G/dT2), the ordering
// models' continuity across their transitions, the Pitzer-Sterner fluids
// against their reference values, and the readers' refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "datasets/dataset.h"
#include "datasets_helper.h"

namespace {

using namespace kw::datasets;

// Water is left to the dataset's default unless a test names a model, as those on the
// Pitzer-Sterner fluid do.
std::shared_ptr<const Dataset> shipped(const char* name, WaterChoice water = WaterChoice::Default) {
  DatasetOptions options;
  options.directories = {shippedDatasetDirectory()};
  options.water = water;
  return loadDataset(name, options);
}

// Differentiates G numerically by central differences and compares the slopes with the S, V and Cp
// that the same call returns. A term added to G but forgotten in one of the others shows up here
// without any reference data.
TEST(DatasetModels, IdentitiesForEachModelKind) {
  const struct {
    const char* dataset;
    const char* name;
    const char* kind;
    // Lets most rows below stop after the kind; only rows that need a certain water model give a
    // fourth value.
    WaterChoice water = WaterChoice::Default;
  } cases[] = {
      {"hp62", "fo", "Tait solid"},
      {"hp62", "per", "Tait solid"},
      {"hp62", "q", "Tait solid, Landau"},
      {"hp62", "hem", "Tait solid, Landau"},
      {"hp62", "sill", "Tait solid, Bragg-Williams"},
      {"hp62", "ab", "Tait solid, Bragg-Williams"},
      {"hp633", "sp", "Tait solid, Bragg-Williams with a negative factor"},
      {"hp62", "foL", "Tait melt"},
      {"hp633", "q4L", "combined melt"},
      {"hp633", "ctL", "combined melt with an entropy term"},
      {"hp62", "CO2", "CORK gas"},
      {"hp62", "H2", "CORK gas"},
      {"hp62", "O2", "1-bar gas"},
      {"hp62", "H2O", "Pitzer-Sterner fluid", WaterChoice::PitzerSterner},
      {"hp62", "H2O", "IAPWS-95 water"},
      {"berman", "H2O", "IAPWS-95 water, Berman's scale", WaterChoice::Iapws95},
      {"berman", "kyanite", "Berman"},
      {"berman", "quartz", "Berman, lambda"},
      {"berman", "gehlenite", "Berman, disorder (below its upper limit)"},
  };
  const struct {
    double P, T;
  } points[] = {{1, 500}, {2000, 650}, {5000, 900}, {20000, 1300}};
  for (const auto& c : cases) {
    const auto set = shipped(c.dataset, c.water);
    const EndMember* e = set->find(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    for (const auto& pt : points) {
      const std::string at = std::string(c.dataset) + " " + c.name + " (" + c.kind + ") at " +
                             std::to_string(pt.P) + " bar, " + std::to_string(pt.T) + " K";
      // The pressure step shrinks at 1 bar so that P - hP stays positive. The second difference
      // needs the wider step h2 because rounding is divided by its square: a G near -2.2e6 J is
      // spaced 4.7e-10 J in a double, which at 0.01 K and 1300 K could turn into 6e-3 J/K of Cp,
      // above the tolerance, but at 0.5 K into only 2e-6.
      const double hT = 0.01, hP = pt.P < 10 ? 1e-3 : 0.5, h2 = 0.5;
      const Properties p = set->properties(*e, pt.P, pt.T);
      const double G = p.G;
      const double dGdT = (set->properties(*e, pt.P, pt.T + hT).G - set->properties(*e, pt.P, pt.T - hT).G) / (2 * hT);
      const double dGdP = (set->properties(*e, pt.P + hP, pt.T).G - set->properties(*e, pt.P - hP, pt.T).G) / (2 * hP);
      const double d2GdT2 =
          (set->properties(*e, pt.P, pt.T + h2).G - 2 * G + set->properties(*e, pt.P, pt.T - h2).G) / (h2 * h2);
      // Berman's G holds the elements' entropy at 298.15 K besides H - TS.
      const double shift = kReferenceT * e->berman.elementEntropy;  // 0 but on Berman's scale
      // The allowed error is relative to G, so about 2 J for a G of -2e6 J.
      EXPECT_NEAR(p.H - pt.T * p.S + shift, G, 1e-6 * std::fabs(G)) << "G = H - TS, " << at;
      EXPECT_NEAR(-dGdT, p.S, 2e-4 + 1e-7 * std::fabs(p.S)) << "S = -dG/dT, " << at;
      // Berman's lambda term moves with P but is given no volume.
      if (!e->berman.lambda || pt.T <= e->berman.lambda->Tref) {
        EXPECT_NEAR(dGdP, p.V, 1e-6 + 1e-6 * std::fabs(p.V)) << "V = dG/dP, " << at;
      }
      // Berman's Cp is the 1-bar heat capacity (the volume's term left out).
      if (e->model != EndMemberModel::BermanMineral || pt.P == 1) {
        // The floor of 1.0 keeps at least 2e-3 J/K of tolerance where Cp is small.
        EXPECT_NEAR(-pt.T * d2GdT2, p.Cp, 2e-3 * std::max(1.0, std::fabs(p.Cp))) << "Cp = -T d2G/dT2, " << at;
      }
    }
  }
}

// Evaluates each ordering end-member just below and just above its own transition temperature, at
// low and at high pressure, and looks for a jump in G or S where the model changes branch.
TEST(DatasetModels, OrderingContinuousAcrossTransitions) {
  constexpr double kStep = 1e-3;  // K either side of the transition
  // Counted so that the test cannot pass by skipping what it should check.
  int landau = 0, braggWilliams = 0;
  for (const char* name : {"hp62", "hp633", "hp636"}) {
    const auto set = shipped(name);
    for (const EndMember& e : set->endMembers()) {
      if (e.ordering == Ordering::None) continue;
      for (double P : {1.0, 10000.0}) {
        // The transition moves with pressure, so it is worked out anew for each P.
        const double Tt = e.ordering == Ordering::Landau ? e.landau.criticalTemperature(P)
                                                          : braggWilliamsCriticalTemperature(e.braggWilliams, P);
        // A transition at or below 0 K cannot be straddled, so that pressure is passed over and
        // not counted.
        if (Tt <= 0) continue;
        // The two points lie 2e-3 K apart, over which G changes even without a jump: with S at 100
        // J/K it falls by 0.2 J, 2000 times the tolerance on G. The mean of the two entropies
        // times that distance is therefore taken off first.
        const Properties below = set->properties(e, P, Tt - kStep), above = set->properties(e, P, Tt + kStep);
        const std::string at = std::string(name) + " " + e.name + " at " + std::to_string(P) + " bar, T " +
                               std::to_string(Tt) + " K +- 1e-3 K";
        // G moves by -S dT; what is left over is the jump.
        EXPECT_NEAR(above.G, below.G - 0.5 * (below.S + above.S) * 2 * kStep, 1e-4) << "G, " << at;
        // Landau's S approaches its value above as Smax sqrt(dT / Tc0).
        const double reach = e.ordering == Ordering::Landau ? 1.1 * e.landau.Smax * std::sqrt(kStep / e.landau.Tc0) : 0;
        EXPECT_NEAR(above.S, below.S, reach + 0.005) << "S, " << at;
        // Both operands are int variables, so the conditional yields the counter itself and the
        // increment reaches it.
        ++(e.ordering == Ordering::Landau ? landau : braggWilliams);
      }
    }
  }
  // One addend for each dataset, doubled for the two pressures: at least 94 points here and 92
  // below. A dataset that loses ordering rows, or gets more transitions at or below 0 K, fails
  // here.
  EXPECT_GE(landau, 2 * (16 + 16 + 15));
  EXPECT_GE(braggWilliams, 2 * (16 + 14 + 16));  // sp and herc of ds633 have a negative factor
}

TEST(DatasetModels, LandauExcessVanishesAtTheReferenceState) {
  const auto set = shipped("hp62");
  const EndMember* q = set->find("q");
  // The excess is counted from the reference pressure and temperature, so it must vanish there;
  // otherwise the tabulated H0 and S0 would no longer be the values at that state.
  const Properties excess = landauExcess(q->landau, kReferenceP, kReferenceT);
  EXPECT_NEAR(excess.G, 0, 1e-9);
  EXPECT_NEAR(excess.S, 0, 1e-12);
  EXPECT_NEAR(excess.V, 0, 1e-12);
  // Above Tc the phase is disordered: no Cp, S and V at their full excess.
  const Properties hot = landauExcess(q->landau, 1, q->landau.Tc0 + 10);
  // Compared exactly: above the transition the heat capacity excess has to be a plain zero, not a
  // small remainder.
  EXPECT_EQ(hot.Cp, 0);
  EXPECT_GT(hot.S, 0);
}

// Pitzer-Sterner H2O and CO2 on the ds62 ideal-gas rows.
TEST(DatasetModels, PitzerSternerAgainstReferenceValues) {
  // A fluid is put together from two tables: the equation of state's coefficients from one, the
  // ideal-gas enthalpy, entropy and heat capacity from the other. The third table holds the points
  // to compare.
  const CsvTable ideal = CsvTable::read(shippedDatasetDirectory() + "/fluids/hp_ideal_gas_rows.csv", {});
  const CsvTable coefficients = CsvTable::read(shippedDatasetDirectory() + "/fluids/ps94.csv", {});
  const CsvTable ref = CsvTable::read(referenceFile("fluids/ref_ps94.csv"), {});
  int checked = 0;
  for (const auto& row : ref.rows()) {
    const std::string species = row.text("species");
    PitzerSternerFluid fluid;
    fluid.eos = readPitzerSterner(coefficients, species);
    // The species name alone does not pick a row, since the table holds rows of several datasets;
    // the dataset column must match too.
    for (const auto& g : ideal.rows())
      if (g.text("dataset") == "ds62" && g.text("name") == species) {
        fluid.H0 = g.number("H0_J");
        fluid.S0 = g.number("S0_J_K");
        fluid.cp = {g.number("Cp_a_J"), g.number("Cp_b_J"), g.number("Cp_c_J"), g.number("Cp_d_J")};
      }
    const double P = row.number("P_bar"), T = row.number("T_K");
    const Properties p = pitzerSternerProperties(fluid, P, T);
    const std::string at = species + " at " + row.text("P_bar") + " bar, " + row.text("T_K") + " K";
    EXPECT_NEAR(p.G, row.number("G_J"), 1.0) << at;
    EXPECT_NEAR(p.H, row.number("H_J"), 1.0) << at;
    EXPECT_NEAR(p.S, row.number("S_J_K"), 1e-3) << at;
    EXPECT_NEAR(p.V, row.number("V_J_bar"), 1e-5) << at;
    ++checked;
  }
  // Guards against a shortened or empty reference table, with which the loop would pass without
  // comparing anything.
  EXPECT_EQ(checked, 12);
}

// Below the critical point the liquid root is taken, not the vapour one.
TEST(DatasetModels, PitzerSternerTakesTheStableRoot) {
  const auto set = shipped("hp62", WaterChoice::PitzerSterner);
  const EndMember* w = set->find("H2O");
  EXPECT_NEAR(set->properties(*w, 1, 298.15).V, 1.872, 0.001);     // liquid, 18.72 cm3
  EXPECT_NEAR(set->properties(*w, 100, 573.15).V, 2.531, 0.001);   // liquid, 25.31 cm3
  // An ideal gas at this point has RT/P = 8.314 * 573.15 / 1, about 4765 J/bar, while a liquid is
  // near 2; the limit of 4000 tells the two roots apart and leaves room for non-ideality.
  EXPECT_GT(set->properties(*w, 1, 573.15).V, 4000);               // vapour at 1 bar
}

TEST(DatasetFiles, ShippedFilesLoadWithNoneRefused) {
  const struct {
    const char* name;
    std::size_t endMembers;  // rows of the dataset, its gases and H2O
  } cases[] = {{"hp62", 222 + 6 + 1}, {"hp633", 255 + 12 + 6 + 1}, {"hp634", 257 + 7},
               {"hp635", 257 + 7},    {"hp636", 257 + 7},           {"berman", 92 + 1}};
  for (const auto& c : cases) {
    const auto set = shipped(c.name);
    EXPECT_EQ(set->endMembers().size(), c.endMembers) << c.name;
    // Each row's formula must have been read into elements, whichever reader it came through.
    for (const EndMember& e : set->endMembers()) EXPECT_FALSE(e.composition.elements.empty()) << e.name;
  }
  const auto hp62 = shipped("hp62");
  EXPECT_TRUE(hp62->hasCovariance());
  // The covariance of an end-member with itself is its variance in J squared, so the root is the
  // standard deviation in J.
  EXPECT_NEAR(std::sqrt(hp62->enthalpyCovariance("fo", "fo")), 535, 1);  // 0.535 kJ
  // Exact equality, as both orders of the names must lead to the same stored value.
  EXPECT_EQ(hp62->enthalpyCovariance("fa", "fo"), hp62->enthalpyCovariance("fo", "fa"));
  // H2S takes the ideal-gas row of its dataset, not the copy of S2's.
  EXPECT_EQ(hp62->find("H2S")->cork.H0, -20300);
}

TEST(DatasetFiles, NamesAsEachDatasetSpellsThem) {
  const auto hp62 = shipped("hp62");
  for (const char* name : {"ky", "sill", "and", "q", "H2O", "CO2"}) EXPECT_NE(hp62->find(name), nullptr) << name;
  const auto berman = shipped("berman");
  // Compares pointers: the short and the full name must lead to the same entry, not merely to
  // equal ones.
  EXPECT_EQ(berman->find("Ky"), berman->find("kyanite"));
  // Letter case makes no difference in this lookup.
  EXPECT_EQ(berman->find("Kyanite"), berman->find("kyanite"));
  EXPECT_EQ(hp62->find("no such phase"), nullptr);
  const auto hits = hp62->search("sill");
  // Must stop the test when empty, since front() on an empty vector is undefined.
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front()->name, "sill");
}

TEST(DatasetFiles, BadRowsRefusedWithFileLineAndColumn) {
  const std::string header =
      "name,full_name,burnman_class,formula,elements,n_atoms,molar_mass_kg_mol,eos,H0_J,S0_J_K,V0_J_bar,Cp_a,Cp_b,"
      "Cp_c,Cp_d,alpha0_1_K,K0_bar,Kprime0,Kdprime0_1_bar,dKdT_bar_K,T_einstein_K,transition,landau_Tc0_K,"
      "landau_Smax_J_K,landau_Vmax_J_bar,bw_deltaH_J,bw_deltaV_J_bar,bw_Wh_J,bw_Wv_J_bar,bw_n,bw_factor\n";
  const std::string fo =
      "fo,,fo,Mg2SiO4,Mg:2;Si:1;O:4,7,0.1406931,hp_tmt,-2172590,95.1,4.366,233.3,0.001494,-603800,-1869.7,2.85e-05,"
      "1285000,3.84,-3e-06,,531.117135112,none,,,,,,,,,\n";
  // Changes only the first occurrence of the text, hence the commas in patterns such as ",7," that
  // pin a whole field. The pattern must occur in the row: otherwise find gives npos and replace
  // throws std::out_of_range.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string row = fo;
    row.replace(row.find(from), from.size(), to);
    return header + fo + row;
  };
  std::string noK0 = header;
  noK0.replace(noK0.find(",K0_bar"), 7, "");
  // In the case of a missing field the row "fa,,fa,Fe2SiO4" fills name, full_name, burnman_class
  // and formula, so the fifth column, elements, is the first one without a value and the one to be
  // named.
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"a column missing", noK0 + fo, "bad.csv, line 1, column K0_bar: missing from the header"},
      {"a field missing", header + fo + "fa,,fa,Fe2SiO4\n", "bad.csv, line 3, column elements: the line has 4 fields"},
      {"a non-number", replaced("-2172590", "-2172.59e3x"), "bad.csv, line 3, column H0_J: not a number: \"-2172.59e3x\""},
      {"an empty number", replaced("1285000", ""), "bad.csv, line 3, column K0_bar: a number is needed here"},
      {"an unknown transition", replaced(",none,", ",landau_1998,"),
       "bad.csv, line 3, column transition: unknown transition model \"landau_1998\""},
      {"an unknown equation of state", replaced("hp_tmt", "bm3"), "bad.csv, line 3, column eos: unknown equation of state"},
      {"an unreadable formula", replaced("Mg2SiO4", "Mg2(SiO4"), "bad.csv, line 3, column formula: "},
      {"no atoms", replaced(",7,", ",0,"), "bad.csv, line 3, column n_atoms: must be greater than 0"},
      {"an open quote", header + "\"fo,\n", "bad.csv, line 2: a quote is not closed"},
  };
  for (const auto& c : cases) {
    try {
      std::vector<EndMember> rows;
      // Parsing stays inside the try with the reading, because a missing required column or an
      // open quote concerns the table's text and the other cases its rows. Reaching the next
      // statement means that nothing was thrown.
      readHollandPowellRows(CsvTable::parse(c.text, "bad.csv", {"name", "K0_bar"}), rows);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const DatasetError& e) {
      // Searched as a part of the message, so wording may follow the expected text; file, line and
      // column must match as written.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // Berman's flags and the combined melts' recipes.
  try {
    // Starts from the shipped file's own header and first row, so the test follows the file when
    // columns are added.
    std::ifstream in(shippedDatasetDirectory() + "/berman.csv");
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    // Only the first FALSE is changed. The message expected below names has_lambda, so in the
    // first data row that flag must be the first one that is FALSE.
    row.replace(row.find("FALSE"), 5, "YES");
    std::vector<EndMember> rows;
    readBermanRows(CsvTable::parse(header + "\n" + row + "\n", "b.csv", {}), rows);
    ADD_FAILURE() << "a Berman row with a flag neither TRUE nor FALSE accepted";
  } catch (const DatasetError& e) {
    EXPECT_NE(std::string(e.what()).find("b.csv, line 2, column has_lambda: TRUE or FALSE expected, not \"YES\""),
              std::string::npos)
        << e.what();
  }
  try {
    std::vector<EndMember> rows;
    // The recipe's names are looked up among the rows read before. Here rows is empty, so qL
    // cannot be found although the recipe itself is well formed. A real load must therefore read
    // the plain end-members before the combined melts.
    readCombinedMelts(CsvTable::parse("name,formula,recipe,dE_J,dS_J_K,dV_J_bar\nq4L,Si4O8,4*qL,220,0,-0.059\n",
                                      "m.csv", {}),
                      rows);
    ADD_FAILURE() << "a recipe of an unknown end-member accepted";
  } catch (const DatasetError& e) {
    EXPECT_NE(std::string(e.what()).find("m.csv, line 2, column recipe: no end-member \"qL\""), std::string::npos)
        << e.what();
  }
  // An unknown dataset name must give the same error type as a bad file, so that callers need only
  // one handler.
  EXPECT_THROW(loadDataset("hp99"), DatasetError);
}

}  // namespace

// The seeds of the readers' fuzz target, and texts that once could go wrong,
// under the target's property.
#include "../fuzz/fuzz_dataset.h"

namespace {

// Runs the fuzz target's check as an ordinary test, first on each seed file and then on
// single-field edits of a shipped row. An empty string from checkDatasetText means that the
// property holds; anything else is printed by the failed comparison.
TEST(DatasetFiles, FuzzSeedsKeepTheReadersProperty) {
  int seeds = 0;
  for (const auto& f : std::filesystem::directory_iterator(KWOLAN_SOURCE_DIR "/fuzz/corpus/dataset")) {
    std::ifstream in(f.path());
    std::stringstream text;
    // Copies the whole file, line ends included, so that the check sees the text as the seed holds
    // it.
    text << in.rdbuf();
    EXPECT_EQ(kwfuzz::checkDatasetText(text.str()), "") << f.path();
    ++seeds;
  }
  // An emptied corpus directory would otherwise pass, as the loop would have nothing to check.
  EXPECT_GE(seeds, 4);
  std::ifstream in(shippedDatasetDirectory() + "/hp62.csv");
  std::string header, fo;
  std::getline(in, header);
  // The first data row, which must contain each text to be replaced below; a missing one makes
  // replace throw std::out_of_range.
  std::getline(in, fo);
  // Each edit is made on a fresh copy of the row, so they do not add up. They try a negative, a
  // non-number, a huge and a tiny value, a zero, and a transition whose own columns were not
  // filled in for it.
  for (const auto& [from, to] : {std::pair{"3.84", "-1"}, {"3.84", "nan"}, {"1285000", "1e308"}, {",7,", ",1e-300,"},
                                 {"-3e-06", "0"}, {"none", "bragg_williams"}})
    EXPECT_EQ(kwfuzz::checkDatasetText(header + "\n" + std::string(fo).replace(fo.find(from), std::string(from).size(), to) + "\n"), "")
        << from << " -> " << to;
}

}  // namespace
