// The balance check of the command line: every reaction of a reaction file
// read as the run reads it, warnings on the error stream, the run unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/balance.h"
#include "cli_helper.h"

namespace {

using Pairs = std::vector<std::pair<double, int>>;  // coefficient, index (0: liquid water)

// Reduces an equation to plain numbers that can be compared with a list. Water is asked about
// first and given index 0, so the species pointer is not followed for it.
Pairs pairsOf(const kw::cli::Equation& eq) {
  Pairs p;
  for (const auto& q : eq.participants) p.push_back({q.coefficient, q.water() ? 0 : q.species->index});
  return p;
}

// Loaded at the first call and kept until the program ends, so the tests share one catalog and
// references into it stay valid. The database with ions is used because some reactions here need
// aqueous species.
const kw::db::Catalog& ions() {
  static const auto c = kw::db::Catalog::load(kwtest::sourcePath("data/magic-ions.dat"));
  return c;
}

std::vector<kw::cli::FileReaction> read(const std::string& text) {
  std::istringstream in(text);
  return kw::cli::reactionsOfFile(in, "rxn", ions());
}

TEST(BalanceOfFiles, EveryExampleReactionIsReadAndBalanced) {
  int reactions = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kwtest::sourcePath("examples"))) {
    if (entry.path().extension() != ".rxn") continue;
    const auto found = read(kwtest::readFile(entry.path().string()));
    // Each example must hold exactly one reaction. The assertion also guards the access to
    // found[0] below.
    ASSERT_EQ(found.size(), 1u) << entry.path();
    EXPECT_TRUE(kw::cli::balanceWarnings(found[0].equation).empty()) << entry.path();
    ++reactions;
  }
  // Keeps the test from passing on a directory where few or no reaction files were found.
  EXPECT_GE(reactions, 5);
}

TEST(BalanceOfFiles, EveryRecordKindIsSteppedOver) {
  // one reaction of each kind of trailing record, then STOP and a reaction never read
  const std::string file =
      "ISOBARS\n2 0 0 0 0 1 1 0\n-1 38 1 40\n1\n1000 5000 2000\n400 800 100\n"
      "CURVE\n1 1 0 0 0 1 1 0\n-1 1557,\n1 2016\n4\n25\n"
      "PAIRS\n2 0 0 1 0 1 1 0\n-1 8 1 7 1 0\n6\n"
      "KIND 1\n2 0 0 1 0 2 1 0\n-1 8 1 7 1 0\n1 10000 500 100 1200 0\n"
      "KIND 2\n2 0 1 0 0 2 2 0\n-1 8 1 7 1 1301\n0.5\n1000 3000 1000 300 900 0\n"
      "KIND 3\n3 0 2 0 0 2 3 0\n-1 1 -1 1557 1 14 1 1305 0 1301\n0.1 0.9 0.2\n1000 2000 1000 400 1000 0\n"
      "STOP\n"
      "AFTER\n2 0 0 0 0 1 1 0\n-1 38 1 40\n1\n1000 5000 2000 400 800 100\n";
  // Each title is found only if the records of the reaction before it were consumed exactly. KIND
  // 3 has a line of its own, "0.1 0.9 0.2", ahead of its conditions, and ISOBARS spreads its
  // conditions over two lines; leaving one unread would make it the next title.
  const auto found = read(file);
  // The counts line says how many pairs follow. In KIND 3, "3 0 2 0" stands for three minerals, no
  // aqueous species, two gases and no water, so five pairs are read, among them steam with
  // coefficient 0.
  const std::vector<std::pair<std::string, Pairs>> expected = {
      {"ISOBARS", {{-1, 38}, {1, 40}}},
      {"CURVE", {{-1, 1557}, {1, 2016}}},
      {"PAIRS", {{-1, 8}, {1, 7}, {1, 0}}},
      {"KIND 1", {{-1, 8}, {1, 7}, {1, 0}}},
      {"KIND 2", {{-1, 8}, {1, 7}, {1, 1301}}},
      {"KIND 3", {{-1, 1}, {-1, 1557}, {1, 14}, {1, 1305}, {0, 1301}}},
  };
  // Six and not seven, since STOP ends the reading before AFTER. The assertion must come first
  // because the loop indexes both lists together.
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].title, expected[i].first);
    EXPECT_EQ(pairsOf(found[i].equation), expected[i].second) << expected[i].first;
    EXPECT_TRUE(kw::cli::balanceWarnings(found[i].equation).empty()) << expected[i].first;
  }
}

// Bad input ends the reading without an exception, and the reactions read up to then are kept. In
// the second case A counts, as its equation was complete before the bad option 3, but B is not
// reached.
TEST(BalanceOfFiles, ReadingStopsWhereTheRunWouldComplain) {
  const struct {
    const char* text;
    std::size_t reactions;
  } cases[] = {
      {"A\n2 0 0 0 0 1 1 0\n-1 38 1 9999\n1\n1 1 1 25 25 1\n", 0},                             // unknown index
      {"A\n2 0 0 0 0 1 1 0\n-1 38 1 40\n3\n1 1 1 25 25 1\nB\n2 0 0 0 0 1 1 0\n-1 38 1 40\n", 1},  // option 3
      {"A\n2 0 0 0 0 1 1 0\n-1 38 x 40\n", 0},                                                  // not a number
      {"A\n2 0 0 0 0 1 1 0\n-1 38\n", 0},                                                       // file ends
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.text).size(), c.reactions) << c.text;
}

// The figures are products minus reactants. Brucite, Mg(OH)2, going to periclase, MgO, gives O 1 -
// 2 = -1 and H 0 - 2 = -2; with two waters added it becomes O 3 - 2 = +1 and H 4 - 2 = +2. Charge
// is counted in the same way as an element.
TEST(BalanceWarnings, UnbalancedReactionsAndUnreadableFormulas) {
  const struct {
    const char* equation;
    const char* warning;  // "" when balanced
  } cases[] = {
      {"BRUCITE = PERICLASE", "reaction is not balanced: O -1, H -2"},
      {"BRUCITE = PERICLASE + H2O", ""},
      {"BRUCITE = PERICLASE + 2 H2O", "reaction is not balanced: O +1, H +2"},
      {"QUARTZ = SIO2", ""},
      {"HALITE = NA+", "reaction is not balanced: Cl -1, charge +1"},
      {"CALCITE + H+ = CA+2 + HCO3-", ""},
      {"CALCITE = WOLLASTONITE + CARBON DIOXIDE", "reaction is not balanced: O +2, Si +1"},
  };
  for (const auto& c : cases) {
    const auto w = kw::cli::balanceWarnings(kw::cli::parseEquation(c.equation, ions()));
    // An empty expected text means that no warning at all may come.
    if (*c.warning == 0) {
      EXPECT_TRUE(w.empty()) << c.equation << ": " << (w.empty() ? "" : w.front());
    } else {
      // Several unbalanced elements must share one warning, not give one each.
      ASSERT_EQ(w.size(), 1u) << c.equation;
      EXPECT_EQ(w.front(), c.warning) << c.equation;
    }
  }
}

// Returns the shipped database with only the formula of kyanite changed. The blanks after the name
// are part of the searched text, which keeps the new formula starting in column 30, where the
// catalog expects it.
std::string withKyaniteFormula(const std::string& formula) {
  std::string db = kwtest::readFile(kwtest::sourcePath("data/magic.dat"));
  const std::string from = "KYANITE             Al2SiO5";
  const auto at = db.find(from);
  // If the searched text is not in the database, the position is npos and replace throws, so a
  // test cannot go on with an unchanged formula by mistake.
  db.replace(at, from.size(), "KYANITE             " + formula);
  return db;
}

// The formula lacks its closing bracket, so no element sum can be formed. The warning must say so
// without calling the reaction unbalanced, and the table must still be written.
TEST(BalanceWarnings, AnUnreadableFormulaIsNamedNotJudged) {
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = withKyaniteFormula("Al2(SiO5");
  const auto r = kwtest::runCli({"table", "KYANITE = SILLIMANITE", "--isobars", "1000", "--T", "400"}, fs);
  EXPECT_EQ(r.status, 0);
  // Only the start is compared, since the reason that follows the colon is free text here.
  EXPECT_EQ(r.err.rfind("kwolan: warning: cannot check the balance: the formula of KYANITE (38) cannot be read: ", 0),
            0u)
      << r.err;
  EXPECT_EQ(r.err.find("not balanced"), std::string::npos);
  EXPECT_FALSE(fs.contents("kwolan.report").empty());
}

TEST(BalanceWarnings, TheRunGoesOnUnchanged) {
  // brucite = periclase, water forgotten: a warning, then the same files as the dialog
  const std::string rxn = "BRUCITE = PERICLASE\n2 0 0 0 0 1 1 0\n-1 8 1 7\n1\n1000 1000 1 300 500 100\n";
  auto dialogFs = kwtest::withDatabase("data/magic.dat");
  dialogFs.files["rxn.dat"] = rxn;
  const auto dialog = kwtest::runProgram("1\nreport\nrxn.dat\n", dialogFs);

  auto fs = kwtest::withDatabase("data/magic.dat");
  const auto table = kwtest::runCli(
      {"table", "BRUCITE = PERICLASE", "--isobars", "1000", "--T", "300:500:100", "--report", "t.report"}, fs);
  EXPECT_EQ(table.status, 0);
  // The balance warning comes first, and after it the error stream must be exactly that of the
  // dialog, which does not check the balance.
  EXPECT_EQ(table.err, "kwolan: warning: reaction is not balanced: O -1, H -2\n" + dialog.errors);
  EXPECT_EQ(fs.contents("t.report"), dialog.report);

  auto fresh = kwtest::withDatabase("data/magic.dat");
  // The balanced reaction comes first and the unbalanced one second, so the check has to look past
  // the first reaction of the file.
  fresh.files["two.rxn"] = "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1 38 1 40\n1\n1000 1000 1 400 400 1\n" + rxn;
  const auto run = kwtest::runCli({"run", "two.rxn", "--quiet"}, fresh);
  EXPECT_EQ(run.status, 0);
  // For a reaction file the warning also carries the reaction's title, which tells the reader
  // which of several is meant.
  EXPECT_EQ(run.err.rfind("kwolan: warning: BRUCITE = PERICLASE: reaction is not balanced: O -1, H -2\n", 0), 0u)
      << run.err;
  // The second reaction must appear in the report, so the warning did not stop the run before it.
  EXPECT_NE(fresh.contents("two.report").find("BRUCITE = PERICLASE"), std::string::npos);
}

}  // namespace
