// Every record of both shipped databases, loaded by the dialog's loader and
// built from the catalog, gives the same reaction: bit for bit the same
// properties at points on both sides of the transitions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/build.h"
#include "evaluator/evaluate.h"
#include "run_helper.h"

namespace {

using kw::db::Kind;

struct Point {
  double P, T;
};
const Point kPoints[] = {{1000.0, 500.0}, {5000.0, 900.0}, {1.0, 25.0}};

std::string reactionFile(const kw::db::Species& s) {
  const bool aq = s.kind == Kind::Aqueous, gas = s.kind == Kind::Gas;
  const int nmin = !aq && !gas ? 1 : 0;
  std::string rxn = "ONE SPECIES\n" + std::to_string(nmin) + " " + (aq ? "1" : "0") + " " + (gas ? "1" : "0") +
                    " 0 0 1 1 0\n1.0 " + std::to_string(s.index) + "\n6\n";
  return rxn;
}

// Compares bytes, not values: 0.0 and -0.0 differ here, while two NaNs with the same bits agree.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void checkDatabase(const char* file) {
  const std::string text = kwtest::readFile(kwtest::sourcePath(file));
  const kw::db::Catalog cat = kw::db::Catalog::load(kwtest::sourcePath(file));
  int checked = 0;
  for (const kw::db::Species& s : cat.species()) {
    // Skips a transition mineral whose list is empty or whose first temperature is not positive;
    // the form !(T > 0.0) catches a NaN as well.
    if (s.kind == Kind::TransitionMineral && (s.transitions.empty() || !(s.transitions[0].T > 0.0))) continue;
    std::vector<kw::Properties> rows;
    kw::RowObserver observer;
    observer.onRow = [&](const kw::TableRow& r) { rows.push_back(r.props); };
    kw::RunOptions options;
    options.observer = &observer;
    kw::MemoryFileSystem fs;
    fs.files["magic.dat"] = text;
    fs.files["rxn.dat"] = reactionFile(s);
    std::string keyboard = "1\nreport\nrxn.dat\n";
    for (const Point& p : kPoints) keyboard += std::to_string(p.P) + " " + std::to_string(p.T) + "\n";
    keyboard += "-1 0\n";
    std::istringstream kb(keyboard);
    std::ostringstream con, err;
    ASSERT_EQ(kw::runKwolan(kb, con, err, fs, options), 0) << s.index << ": " << err.str();
    // Has to stop here on a mismatch, because rows[i] is indexed by point below. The closing -1 0
    // line must therefore add no row.
    ASSERT_EQ(rows.size(), std::size(kPoints)) << s.index;

    kw::ReactionRequest q;
    q.title = "ONE SPECIES";
    q.species = {{s.index, 1.0}};
    const kw::Reaction r = kw::buildReaction(cat, q);
    // One memory object serves the reference state first and then the points, in the order the
    // keyboard text lists them, so anything it carries over meets the same sequence.
    kw::EvalMemory mem;
    kw::evaluateReference(r, mem);
    for (std::size_t i = 0; i < std::size(kPoints); ++i) {
      const kw::Properties p = kw::evaluateAt(r, kPoints[i].P, kPoints[i].T, mem);
      const kw::Properties& d = rows[i];
      for (auto [a, b] : {std::pair{p.dG, d.dG}, {p.dH, d.dH}, {p.dS, d.dS}, {p.dCp, d.dCp}, {p.dV, d.dV},
                          {p.lnK, d.lnK}})
        EXPECT_TRUE(sameBits(a, b)) << file << " " << s.index << " " << s.name << " at point " << i << ": " << a
                                    << " built, " << b << " loaded";
      if (s.kind == Kind::Gas) {
        EXPECT_TRUE(sameBits(p.FUGC(1), d.FUGC(1))) << s.index;
      }
    }
    ++checked;
  }
  // Keeps the test from passing when the catalog comes back nearly empty or the skip above drops
  // most records.
  EXPECT_GT(checked, 250);
}

TEST(LoaderAndBuilder, EveryRecordOfMagicDat) { checkDatabase("data/magic.dat"); }
TEST(LoaderAndBuilder, EveryRecordOfMagicIonsDat) { checkDatabase("data/magic-ions.dat"); }

}  // namespace
