// Formulas and the balance check: hand cases, every formula of the shipped
// databases, and the reactions of the examples and of the golden runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "chem/formula.h"
#include "database/catalog.h"
#include "run_helper.h"

namespace {

using kw::chem::capitalReadings;
using kw::chem::Composition;
using kw::chem::ElementCount;
using kw::chem::FormulaError;
using kw::chem::parseFormula;
using kw::chem::Term;

// Each element is followed by a blank and a charge is not, so the expected text of a neutral
// formula ends with a blank. A charge of 0 is left out.
std::string show(const Composition& c) {
  std::ostringstream os;
  for (const auto& e : c.elements) os << e.symbol << ":" << e.count << " ";
  if (c.charge != 0) os << "charge:" << c.charge;
  return os.str();
}

TEST(Formula, HandCases) {
  // Repeated elements are summed at their first place, and a number after '*' multiplies all that
  // follows it. In Mg4Si6O15(OH)2(H2O)2*4H2O the oxygen is 15 + 2 + 2 + 4 = 23 and the hydrogen 2
  // + 4 + 8 = 14. A number after a sign is the size of the charge, so Al+3 has one Al.
  const struct {
    const char* formula;
    const char* expected;  // elements in order of appearance, then the charge
  } cases[] = {
      {"CaCO3", "Ca:1 C:1 O:3 "},
      {"  H2O ", "H:2 O:1 "},
      {"CaMg(CO3)2", "Ca:1 Mg:1 C:2 O:6 "},
      {"Na(Ca2Fe4Al)(Al2Si6)O22(OH)2", "Na:1 Ca:2 Fe:4 Al:3 Si:6 O:24 H:2 "},
      {"KMg3(AlSi3)O10(F)2", "K:1 Mg:3 Al:1 Si:3 O:10 F:2 "},
      {"CaSO4*2H2O", "Ca:1 S:1 O:6 H:4 "},
      {"NaAlSi2O6*H2O", "Na:1 Al:1 Si:2 O:7 H:2 "},
      {"Mg4Si6O15(OH)2(H2O)2*4H2O", "Mg:4 Si:6 O:23 H:14 "},
      {"Fe0.947O", "Fe:0.947 O:1 "},
      {"UO2.25", "U:1 O:2.25 "},
      {"CaCe0.95La0.6Nd0.35Pr0.1(CO3)3F2", "Ca:1 Ce:0.95 La:0.6 Nd:0.35 Pr:0.1 C:3 O:9 F:2 "},
      {"Ca(Mg(OH)2)3", "Ca:1 Mg:3 O:6 H:6 "},
      {"FeOOH", "Fe:1 O:2 H:1 "},
      {"H+", "H:1 charge:1"},
      {"OH-", "O:1 H:1 charge:-1"},
      {"CO3-2", "C:1 O:3 charge:-2"},
      {"Al+3", "Al:1 charge:3"},
      {"CaSO4*0.5H2O", "Ca:1 S:1 O:4.5 H:1 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(parseFormula(c.formula)), c.expected) << c.formula;
  }
  EXPECT_EQ(parseFormula("CaMg(CO3)2").count("O"), 6.0);
  // An element the formula lacks counts as 0 and is not an error.
  EXPECT_EQ(parseFormula("CaMg(CO3)2").count("Si"), 0.0);
}

TEST(Formula, MalformedFormulasAreRefusedWithTheirReason) {
  // Columns count from 1 and point at the character that gives the trouble; for an unclosed group
  // that is its opening bracket. "CaSO4.2H2O" could be taken as 4.2 oxygens, so it is refused and
  // the message shows how a hydrate is written, while the plain decimal count in UO2.25 stays
  // valid.
  const struct {
    const char* formula;
    const char* message;
  } cases[] = {
      {"", "formula \"\" is empty"},
      {"Ca(OH2", "formula \"Ca(OH2\" has a '(' without its ')' at column 3"},
      {"CaOH)2", "formula \"CaOH)2\" has a ')' without its '(' at column 5"},
      {"Ca()2", "formula \"Ca()2\" has an empty group at column 3"},
      {"Xx2O", "formula \"Xx2O\" has an unknown element \"Xx\" at column 1"},
      {"Q", "formula \"Q\" has an unknown element \"Q\" at column 1"},
      {"caCO3", "formula \"caCO3\" has a lower-case letter without its capital at column 1"},
      {"CaSO4.2H2O", "formula \"CaSO4.2H2O\" has a '.' at column 6 that may be a hydrate dot (hydrates are written "
       "with '*')"},
      {"CaSO4.H2O", "formula \"CaSO4.H2O\" has a number without digits after its '.' at column 7"},
      {"Ca.O", "formula \"Ca.O\" has a '.' outside a number at column 3 (hydrates are written with '*')"},
      {"Fe0O", "formula \"Fe0O\" has a count of 0 at column 3"},
      {"CaSO4*", "formula \"CaSO4*\" has no element after its '*'"},
      {"Ca+2O", "formula \"Ca+2O\" has text after its charge at column 5"},
      {"(OH+)", "formula \"(OH+)\" has a charge before its end, at column 4"},
      {"+2", "formula \"+2\" has no element"},
      {"Ca O", "formula \"Ca O\" has an unexpected ' ' at column 3"},
      {"Ca2[SiO4]", "formula \"Ca2[SiO4]\" has an unexpected '[' at column 4"},
  };
  for (const auto& c : cases) {
    // EXPECT_THROW would check the type alone. Here the message is compared as well, and a formula
    // that is wrongly accepted shows how it was read.
    try {
      const Composition got = parseFormula(c.formula);
      ADD_FAILURE() << c.formula << " read as " << show(got);
    } catch (const FormulaError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // no input brings the reader down: deep nesting and huge counts
  EXPECT_THROW(parseFormula(std::string(100, '(') + "H" + std::string(100, ')')), FormulaError);
  // Four hundred nines exceed the largest double, about 1.8e308, so the count has to be refused
  // and not become infinite.
  EXPECT_THROW(parseFormula("H" + std::string(400, '9')), FormulaError);
}

TEST(Formula, NamesInCapitalsHaveEveryReading) {
  // In capitals, SI may be silicon or sulfur with iodine, and CO may be cobalt or carbon with
  // oxygen. The reading with the two-letter symbol comes first, and the order is part of the
  // comparison. NACL has one reading because neither A nor L is an element. A name already in
  // mixed case is returned as it stands.
  const struct {
    const char* name;
    std::vector<std::string> readings;
  } cases[] = {
      {"SIO2", {"SiO2", "SIO2"}}, {"CO2", {"Co2", "CO2"}},   {"NACL", {"NaCl"}},
      {"CA+2", {"Ca+2"}},         {"HCO3-", {"HCo3-", "HCO3-"}}, {"HS-", {"Hs-", "HS-"}},
      {"H+", {"H+"}},             {"SiO2", {"SiO2"}},         {"CACL+", {"CaCl+"}},
  };
  for (const auto& c : cases) EXPECT_EQ(capitalReadings(c.name), c.readings) << c.name;
  EXPECT_THROW(capitalReadings("QX"), FormulaError);
  // Letters that form elements are not enough: the unclosed bracket leaves no valid reading.
  EXPECT_THROW(capitalReadings("CA(OH"), FormulaError);
}

// ---- every formula of the shipped databases --------------------------------

std::vector<Term> termsOf(const kw::db::Catalog& cat, const std::vector<std::pair<double, int>>& pairs) {
  std::vector<Term> terms;
  for (const auto& [coef, index] : pairs) {
    // Index 0 means water in a reaction, so it is handled before the catalog is asked.
    if (index == 0) {
      terms.push_back({coef, "H2O", false});
      continue;
    }
    const kw::db::Species* s = cat.byIndex(index);
    // An unknown index stops the test with its number; leaving the term out would give a false
    // imbalance.
    if (s == nullptr) throw std::runtime_error("index " + std::to_string(index) + " not in the database");
    // The last value marks names of aqueous species, which are written in capitals and may have
    // several readings.
    terms.push_back({coef, s->formula, s->kind == kw::db::Kind::Aqueous});
  }
  return terms;
}

const kw::db::Catalog& ionsCatalog() {
  // Loaded on the first call and kept until the program ends, so the tests share one copy and the
  // returned reference stays valid.
  static const kw::db::Catalog cat = kw::db::Catalog::load(kwtest::sourcePath("data/magic-ions.dat"));
  return cat;
}

TEST(Formula, EveryFormulaOfTheShippedDatabasesIsRead) {
  for (const char* file : {"data/magic.dat", "data/magic-ions.dat"}) {
    const auto cat = kw::db::Catalog::load(kwtest::sourcePath(file));
    for (const auto& s : cat.species()) {
      const bool aqueous = s.kind == kw::db::Kind::Aqueous;
      // The try stands inside the loop over the species, so one unreadable formula is reported
      // with its index and the rest are still checked.
      try {
        // Aqueous names are tried in every reading, other formulas just as written. The loop keeps
        // the temporary list alive while it runs.
        for (const auto& f : aqueous ? capitalReadings(s.formula) : std::vector<std::string>{s.formula}) {
          const Composition c = parseFormula(f);
          EXPECT_FALSE(c.elements.empty()) << s.index;
          // Minerals and gases must be neutral; only aqueous species may carry a charge.
          if (!aqueous) {
            EXPECT_EQ(c.charge, 0.0) << s.index;
          }
        }
      } catch (const FormulaError& e) {
        ADD_FAILURE() << file << " " << s.index << ": " << e.what();
      }
    }
  }
  // names whose charge says what they are
  const auto& cat = ionsCatalog();
  // The charge does not depend on how the letters are split into elements, so the first reading is
  // enough. at(0) throws if there is none.
  EXPECT_EQ(parseFormula(capitalReadings(cat.byIndex(2011)->formula).at(0)).charge, -2.0);  // CO3-2
  EXPECT_EQ(parseFormula(capitalReadings(cat.byIndex(2008)->formula).at(0)).charge, 3.0);   // AL+3
}

// ---- the balance of reactions -------------------------------------------------

// The participants of the first reaction of a reaction file: the counts on
// its second line, then the coefficient and index pairs (comments after the
// values of a line are skipped).
std::vector<std::pair<double, int>> reactionPairs(const std::string& text) {
  std::istringstream in(text);
  std::string title, line;
  std::getline(in, title);
  std::getline(in, line);
  std::istringstream counts(line);
  int n[4];
  // The first four numbers count the participants, water included. With "2 0 0 1" there are three,
  // so six values are collected; the options after them are ignored.
  counts >> n[0] >> n[1] >> n[2] >> n[3];
  const int ntot = n[0] + n[1] + n[2] + n[3];
  std::vector<double> values;
  while (static_cast<int>(values.size()) < 2 * ntot && std::getline(in, line)) {
    std::istringstream ls(line);
    // The number of values is tested before a token is taken, so the path option and range after
    // the pairs are not read as participants.
    for (std::string tok; static_cast<int>(values.size()) < 2 * ntot && ls >> tok;) {
      try {
        values.push_back(std::stod(tok));
      } catch (const std::exception&) {
        // This leaves the loop over the tokens, not the one over the lines: a word starts a
        // comment, and the pairs may go on in the next line.
        break;
      }
    }
  }
  std::vector<std::pair<double, int>> pairs;
  // Writing the test as i + 1 < size leaves out a last value without a partner and also holds for
  // an empty list.
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) pairs.push_back({values[i], static_cast<int>(values[i + 1])});
  return pairs;
}

TEST(Balance, EveryExampleReactionIsBalanced) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kwtest::sourcePath("examples"))) {
    if (entry.path().extension() != ".rxn") continue;
    ++files;
    const auto pairs = reactionPairs(kwtest::readFile(entry.path().string()));
    ASSERT_FALSE(pairs.empty()) << entry.path();
    // The catalog with the aqueous species serves all the examples, whichever database they are
    // meant for.
    const auto terms = termsOf(ionsCatalog(), pairs);
    const auto im = kw::chem::balance(terms);
    EXPECT_TRUE(im.balanced()) << entry.path() << ": " << kw::chem::imbalanceMessage(im);
  }
  // Without this an empty directory would pass, as the loop would have checked nothing.
  EXPECT_GE(files, 5);
}

TEST(Balance, EveryGoldenReactionIsBalanced) {
  // the reactions of tests/golden on the shipped databases (the species
  // tables run on the small database is a list of species, not a reaction)
  const std::vector<std::vector<std::pair<double, int>>> reactions = {
      {{-1, 38}, {1, 39}},                                  // kyanite-andalusite
      {{-1, 8}, {1, 7}, {1, 0}},                            // brucite-isobar, brucite-teq
      {{-1, 45}, {1, 2003}, {1, 2009}},                     // halite-ions
      {{1, 2001}, {1, 2002}, {-1, 0}},                      // water-dissociation
      {{-1, 1}, {-1, 1557}, {1, 14}, {1, 1305}, {0, 1301}},  // wollastonite-isobars, -txco2
      {{-1, 43}, {-1, 1302}, {1, 1305}, {0, 1303}},         // three-gases
      {{-1, 38}, {1, 40}},                                  // kyanite-sillimanite-teq
      {{-1, 1557}, {1, 1509}},                              // quartz-coesite
      {{-1, 1}, {-1, 2001}, {1, 2005}, {1, 2010}},          // calcite + H+ = Ca+2 + HCO3-
      {{-1, 2012}, {-1, 0}, {1, 2010}, {1, 2001}},          // CO2(aq) + H2O = HCO3- + H+
  };
  // Participants with coefficient 0 add nothing to the sums, but their index must exist, since
  // termsOf throws otherwise.
  for (const auto& r : reactions) {
    const auto im = kw::chem::balance(termsOf(ionsCatalog(), r));
    EXPECT_TRUE(im.balanced()) << r.front().second << ": " << kw::chem::imbalanceMessage(im);
  }
}

TEST(Balance, UnbalancedReactionsNameEveryExcess) {
  // An excess is the sum of coefficient times count, with reactants negative. For MgO = Mg(OH)2
  // oxygen gives 2 - 1 = +1 and hydrogen +2, while Mg cancels and is not named. Elements follow in
  // order of first appearance and the charge comes last. For a name in capitals the message tells
  // which reading was used.
  const struct {
    std::vector<Term> terms;
    const char* message;
  } cases[] = {
      {{{-1, "MgO"}, {1, "Mg(OH)2"}}, "reaction is not balanced: O +1, H +2"},
      {{{-1, "Mg(OH)2"}, {1, "MgO"}}, "reaction is not balanced: O -1, H -2"},
      {{{-1, "H2O"}, {1, "H+"}}, "reaction is not balanced: H -1, O -1, charge +1"},
      {{{-1, "Na+"}, {1, "Na"}}, "reaction is not balanced: charge -1"},
      {{{-1, "Fe0.947O"}, {1, "FeO"}}, "reaction is not balanced: Fe +0.053"},
      {{{-1, "SiO2"}, {2, "SIO2", true}}, "reaction is not balanced: Si +1, O +2 (SIO2 read as SiO2)"},
      {{{-0.5, "O2"}, {1, "CO2"}, {-1, "C"}}, "reaction is not balanced: O +1"},
  };
  for (const auto& c : cases) EXPECT_EQ(kw::chem::imbalanceMessage(kw::chem::balance(c.terms)), c.message);

  // the species of the species-tables golden run, on the small database
  const auto small = kw::db::Catalog::load(kwtest::sourcePath("tests/data/small.dat"));
  // Two calcites on the left give Ca -2 and C -2, and water gives H +2. Oxygen stands first
  // because the first term already contains it.
  const auto im = kw::chem::balance(termsOf(small, {{-1, 1302}, {1, 2009}, {-2, 1}, {3, 1525}, {1, 0}}));
  EXPECT_EQ(kw::chem::imbalanceMessage(im), "reaction is not balanced: O -7, Cl +1, Ca -2, C -2, Fe +3, H +2, charge -1");

  // No terms means nothing in excess, so the message is empty.
  EXPECT_EQ(kw::chem::imbalanceMessage(kw::chem::balance(std::vector<Term>{})), "");
  EXPECT_THROW(kw::chem::balance(std::vector<Term>{{1, "Ca(OH"}}), FormulaError);
}

}  // namespace
