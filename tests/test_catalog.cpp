// The whole-database catalog: every record of the shipped files against the
// file text read by columns here, lookups, and the messages of bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/catalog.h"
#include "fortio/fortio.h"
#include "run_helper.h"

namespace {

using kw::db::Catalog;
using kw::db::CpColumns;
using kw::db::Kind;
using kw::db::Species;

// A carriage return at the end of a line is dropped, so a file with CRLF line ends gives the same
// columns as one with LF. std::getline adds no empty last line after a final newline, and the test
// of the shipped files relies on that when it compares the line count with the position reached.
std::vector<std::string> fileLines(const std::string& path) {
  std::istringstream in(kwtest::readFile(path));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// Columns first..first+width-1 (1-based) of a line, blank-padded.
std::string cols(const std::string& line, std::size_t first, std::size_t width) {
  // substr throws when its start lies past the end of the line, so a line shorter than the field's
  // first column yields an empty string here, which is then padded. With "ABC", first 3 and width
  // 4 the result is "C" and three blanks.
  std::string s = line.size() >= first ? line.substr(first - 1, width) : "";
  s.resize(width, ' ');
  return s;
}
// Reads one fixed-width number. A blank field counts as 0, and it has to be caught here because
// std::stod throws on blank text.
double number(const std::string& line, std::size_t first, std::size_t width) {
  const std::string s = cols(line, first, width);
  return s.find_first_not_of(' ') == std::string::npos ? 0.0 : std::stod(s);
}
// Strips blanks at both ends and leaves those inside, so "CARBON DIOXIDE" keeps its gap. An
// all-blank field becomes an empty string.
std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The five coefficients stand side by side from column 6. With width 10 they start at columns 6,
// 16, 26, 36 and 46; with width 9, as on the lines of a transition mineral, at 6, 15, 24, 33 and
// 42, which leaves column 51 free for the transition temperature.
void expectCp(const CpColumns& cp, const std::string& line, std::size_t width, const std::string& where) {
  const double want[5] = {number(line, 6, width), number(line, 6 + width, width), number(line, 6 + 2 * width, width),
                          number(line, 6 + 3 * width, width), number(line, 6 + 4 * width, width)};
  // The comparison is exact, without a tolerance: both sides come from the same decimal text, so a
  // correct reading gives the same double.
  const double got[5] = {cp.a, cp.b, cp.c, cp.d, cp.e};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(got[k], want[k]) << where << " coefficient " << k;
}

// Checks the catalog's record s against the text of the file at lines[at..],
// and moves `at` past the record.
class RecordCheck {
 public:
  // Keeps a reference to the lines, not a copy, so the vector must outlive the checker.
  explicit RecordCheck(const std::vector<std::string>& lines) : lines_(lines) {}
  std::size_t at = 5;

  // Checks the two opening lines that minerals, gases and transition minerals share. It leaves
  // `at` alone, so the caller must step over these lines itself.
  void head(const Species& s, const std::string& where) {
    const std::string& l1 = lines_.at(at);
    // The catalog counts lines from 1 and `at` from 0, hence the added 1.
    EXPECT_EQ(s.line, static_cast<int>(at + 1)) << where;
    EXPECT_EQ(s.index, std::stoi(cols(l1, 1, 4))) << where;
    EXPECT_EQ(s.name, trimmed(cols(l1, 10, 15))) << where;
    EXPECT_EQ(s.formula, trimmed(cols(l1, 30, 32))) << where;
    const std::string& l2 = lines_.at(at + 1);
    EXPECT_EQ(s.G, number(l2, 6, 15)) << where;
    EXPECT_EQ(s.H, number(l2, 21, 15)) << where;
    EXPECT_EQ(s.S, number(l2, 36, 15)) << where;
    EXPECT_EQ(s.V, number(l2, 51, 15)) << where;
  }

  // Checks the line that closes a mineral, gas or transition-mineral record and steps past it. A
  // temperature above zero must be kept as the limit; a blank, zero or negative one must leave the
  // limit unset.
  void limit(const Species& s, const std::string& where) {
    // The position moves before the assertions, so a failed one does not leave the next record
    // starting on this line.
    const double t = number(lines_.at(at++), 6, 10);
    if (t > 0) {
      ASSERT_TRUE(s.upperLimitK.has_value()) << where;
      EXPECT_EQ(*s.upperLimitK, t) << where;
    } else {
      EXPECT_FALSE(s.upperLimitK.has_value()) << where;
    }
  }

  // Handles a record of four lines: two of heading, one of coefficients and one with the upper
  // limit. Gases come through here too, since they have the same layout.
  void mineral(const Species& s, const std::string& where) {
    head(s, where);
    ASSERT_EQ(s.phases.size(), 1u) << where;
    expectCp(s.phases[0], lines_.at(at + 2), 10, where);
    EXPECT_TRUE(s.transitions.empty()) << where;
    // limit() reads the line at the current position, so the first three lines must be stepped
    // over before it is called.
    at += 3;
    limit(s, where);
  }

  // Handles a record of three lines that has no line for an upper limit. Its name stands in
  // columns 6-10, not 10-24, and G, H and S share the first line with it, so head() cannot be
  // used.
  void aqueous(const Species& s, const std::string& where) {
    const std::string &l1 = lines_.at(at), &l2 = lines_.at(at + 1), &l3 = lines_.at(at + 2);
    EXPECT_EQ(s.index, std::stoi(cols(l1, 1, 4))) << where;
    EXPECT_EQ(s.name, trimmed(cols(l1, 6, 5))) << where;
    // The layout has no formula column, so the name must serve as the formula as well.
    EXPECT_EQ(s.formula, s.name) << where;
    EXPECT_EQ(s.G, number(l1, 11, 15)) << where;
    EXPECT_EQ(s.H, number(l1, 26, 15)) << where;
    EXPECT_EQ(s.S, number(l1, 41, 15)) << where;
    const auto& q = s.aqueous;
    const double got[8] = {q.a1, q.a2, q.a3, q.a4, q.c1, q.c2, q.theta, q.omega};
    // The first four values are on the second line and the other four on the third, each 15
    // columns wide. For k = 5, which is c2, the third line is read from column 6 + 15 * 1 = 21.
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(got[k], number(k < 4 ? l2 : l3, static_cast<std::size_t>(6 + 15 * (k % 4)), 15)) << where << " " << k;
    EXPECT_TRUE(s.phases.empty()) << where;
    EXPECT_FALSE(s.upperLimitK.has_value()) << where;
    at += 3;
  }

  // Handles a record of varying length: two heading lines, one line for each phase, then the limit
  // line. The number of phase lines is taken from the catalog, so a wrong count there puts this
  // check out of step with the text.
  void transitionMineral(const Species& s, const std::string& where) {
    head(s, where);
    ASSERT_GE(s.phases.size(), 2u) << where;
    // Each transition lies between two neighbouring phases, so there is one fewer of them than of
    // phases.
    ASSERT_EQ(s.transitions.size() + 1, s.phases.size()) << where;
    at += 2;
    for (std::size_t j = 0; j < s.phases.size(); ++j) {
      const std::string& l = lines_.at(at++);
      // Lines after the first phase line repeat the species index in columns 1-4. The first one is
      // not checked for it.
      if (j > 0) {
        EXPECT_EQ(std::stoi(cols(l, 1, 4)), s.index) << where;
      }
      expectCp(s.phases[j], l, 9, where + " phase " + std::to_string(j + 1));
      // Temperature, H, V and slope of a transition, seven columns each, on the line of the phase
      // that lies below the transition.
      const double tr[4] = {number(l, 51, 7), number(l, 58, 7), number(l, 65, 7), number(l, 72, 7)};
      if (j < s.transitions.size()) {
        const auto& t = s.transitions[j];
        EXPECT_GT(tr[0], 0.0) << where;
        EXPECT_EQ(t.T, tr[0]) << where;
        EXPECT_EQ(t.H, tr[1]) << where;
        EXPECT_EQ(t.V, tr[2]) << where;
        EXPECT_EQ(t.slope, tr[3]) << where;
      } else if (j < 5) {
        // This is the last phase line of a record with fewer than six phases. Its temperature is
        // zero, blank or negative, which ends the list, but its slope must still be kept in
        // `closing`. A sixth phase line (j = 5) does not get here, because five transitions end
        // the record without a closing entry.
        EXPECT_LE(tr[0], 0.0) << where;
        ASSERT_TRUE(s.closing.has_value()) << where;
        EXPECT_EQ(s.closing->slope, tr[3]) << where;
      }
    }
    limit(s, where);
  }

 private:
  const std::vector<std::string>& lines_;
};

// Index -> (name, formula, upper limit) from the species list shipped beside
// the databases.
struct ListedSpecies {
  std::string name, formula;
  double limit = 0;
};

// Splits one line at commas outside double quotes and drops the quotes, so 7,"a,b",c gives the
// three fields 7, a,b and c. The list starts with one empty field, so an empty line yields one
// field and a trailing comma adds an empty last one.
std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::map<int, ListedSpecies> speciesList() {
  std::map<int, ListedSpecies> out;
  const auto lines = fileLines(kwtest::sourcePath("data/magic-big-species.csv"));
  // Starts at 1 to skip the row of column headings.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto f = csvFields(lines[i]);
    // Fields 0, 2, 3 and 10 hold the index, name, formula and limit. A row with too few fields
    // makes at() throw, which fails the test instead of comparing wrong data.
    out[std::stoi(f.at(0))] = {f.at(2), f.at(3), std::stod(f.at(10))};
  }
  return out;
}

// A database and the number of records it must hold of each kind. The counts are written out here,
// so adding species to a shipped file means changing them too.
struct ShippedCase {
  const char* file;
  std::size_t minerals, aqueous, gases, transitionMinerals;
};

// The case by its name in test output (not its bytes).
void PrintTo(const ShippedCase& c, std::ostream* os) { *os << c.file; }

class ShippedCatalog : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedCatalog, EveryRecordHoldsTheFieldsOfTheFileText) {
  const ShippedCase& c = GetParam();
  const std::string path = kwtest::sourcePath(c.file);
  const Catalog cat = Catalog::load(path);
  EXPECT_EQ(cat.count(Kind::Mineral), c.minerals);
  EXPECT_EQ(cat.count(Kind::Aqueous), c.aqueous);
  EXPECT_EQ(cat.count(Kind::Gas), c.gases);
  EXPECT_EQ(cat.count(Kind::TransitionMineral), c.transitionMinerals);
  ASSERT_EQ(cat.species().size(), c.minerals + c.aqueous + c.gases + c.transitionMinerals);

  const auto lines = fileLines(path);
  RecordCheck check(lines);
  // Relies on the catalog keeping its species in file order, since the checker only moves forward
  // through the text. The message names the line where the text says the record starts.
  for (const Species& s : cat.species()) {
    const std::string where = std::string(c.file) + " record at line " + std::to_string(check.at + 1);
    switch (s.kind) {
      case Kind::Mineral:
      case Kind::Gas: check.mineral(s, where); break;
      case Kind::Aqueous: check.aqueous(s, where); break;
      case Kind::TransitionMineral: check.transitionMineral(s, where); break;
    }
  }
  // Proves that the records account for the whole file: a skipped or invented line would leave the
  // position short of the end or beyond it.
  EXPECT_EQ(check.at, lines.size()) << "lines left after the last record";

  // name, formula and limit as the species list gives them
  const auto listed = speciesList();
  // Compares with a second source, the species list, which catches a column misread in the same
  // way by the catalog and by the helpers above. Aqueous species are left out of this comparison.
  for (const Species& s : cat.species()) {
    if (s.kind == Kind::Aqueous) continue;
    const auto it = listed.find(s.index);
    ASSERT_NE(it, listed.end()) << s.index;
    EXPECT_EQ(s.name, it->second.name) << s.index;
    EXPECT_EQ(s.formula, it->second.formula) << s.index;
    ASSERT_TRUE(s.upperLimitK.has_value()) << s.index;
    EXPECT_EQ(*s.upperLimitK, it->second.limit) << s.index;
  }
}

// The two files differ only in the 20 aqueous species, so that count picks the test name: zero
// gives "Default", anything else "WithIons".
INSTANTIATE_TEST_SUITE_P(Files, ShippedCatalog,
                         ::testing::Values(ShippedCase{"data/magic.dat", 250, 0, 7, 31},
                                           ShippedCase{"data/magic-ions.dat", 250, 20, 7, 31}),
                         [](const auto& info) { return std::string(info.param.aqueous ? "WithIons" : "Default"); });

TEST(Catalog, KindsLookupsAndSearch) {
  const Catalog cat = Catalog::load(kwtest::sourcePath("tests/data/small.dat"));
  ASSERT_EQ(cat.species().size(), 12u);
  const struct {
    int index;
    const char* name;
    Kind kind;
    const char* kindText;
  } cases[] = {{38, "KYANITE", Kind::Mineral, "mineral"},
               {2009, "CL-", Kind::Aqueous, "aqueous"},
               {1305, "CARBON DIOXIDE", Kind::Gas, "gas"},
               {1525, "IRON", Kind::TransitionMineral, "transition mineral"}};
  for (const auto& c : cases) {
    const Species* s = cat.byIndex(c.index);
    ASSERT_NE(s, nullptr) << c.index;
    EXPECT_EQ(s->name, c.name);
    EXPECT_EQ(s->kind, c.kind);
    EXPECT_EQ(kw::db::kindName(s->kind), c.kindText);
    // Compares pointers, so both lookups must return the very same record and not merely an equal
    // one.
    EXPECT_EQ(cat.byName(c.name), s);
  }
  EXPECT_EQ(cat.byIndex(7), nullptr);
  // A lookup by name ignores case and outer blanks, but it needs the whole name: "CARBON" alone
  // does not find "CARBON DIOXIDE".
  EXPECT_EQ(cat.byName("  carbon dioxide "), cat.byIndex(1305));
  EXPECT_EQ(cat.byName("CARBON"), nullptr);

  auto indexes = [&](const char* text) {
    std::vector<int> out;
    for (const Species* s : cat.search(text)) out.push_back(s->index);
    return out;
  };
  EXPECT_EQ(indexes("al2sio5"), (std::vector<int>{38, 39, 40}));  // by formula
  EXPECT_EQ(indexes(" lusi"), (std::vector<int>{39}));             // by name
  EXPECT_EQ(indexes("O2"), (std::vector<int>{1302, 1305, 1557}));  // OXYGEN's O2, CO2, SiO2
  // Empty text matches all twelve species, while text found in no name or formula gives an empty
  // list.
  EXPECT_EQ(cat.search("").size(), 12u);
  EXPECT_TRUE(cat.search("XYZ").empty());

  const Species* iron = cat.byIndex(1525);
  // Three transitions mean four phases, so phases[3] is the last one, above 1673 K.
  ASSERT_EQ(iron->transitions.size(), 3u);
  EXPECT_EQ(iron->transitions[2].T, 1673.0);
  EXPECT_EQ(iron->phases[3].a, 6.74);
  ASSERT_TRUE(iron->closing.has_value());
  EXPECT_EQ(iron->closing->T, 0.0);
  EXPECT_EQ(*iron->upperLimitK, 1812.0);
  // The phases keep the numbers as they stand in the file, and this call applies the powers of
  // ten. The results are compared with a small tolerance because the scaling can round.
  const CpColumns f = kw::db::toFunctionUnits(iron->phases[0]);
  EXPECT_NEAR(f.b, 7.58e-3, 1e-9);
  EXPECT_NEAR(f.c, 0.6e5, 1e-9);
}

TEST(Catalog, FiveTransitionsEndWithoutAClosingLine) {
  // columns: a in 6-14, the transition temperature in 51-57
  auto phaseLine = [](const char* head, int a, int T) {
    char line[80];
    // The widths add up to the columns needed: 5 for the index, 9 for a (6-14), 36 blanks (15-50)
    // and 7 for the temperature (51-57). With the newline that makes 58 characters, well within
    // the buffer.
    std::snprintf(line, sizeof line, "%-5s%9d%36s%7d\n", head, a, "", T);
    return std::string(line);
  };
  std::string db = "\n\n\n\n    0    0    0    1\n1599     FIVE TRANSITIONS    X\n"
                   "               -1.0           -1.0            1.0            1.0\n" +
                   phaseLine("", 1, 100);
  // Adds five continuation lines with temperatures from 200 to 600. Together with the first line's
  // 100 the transitions are 100, 200, 300, 400 and 500; the 600 on the sixth phase line must not
  // become another one.
  for (int j = 1; j <= 5; ++j) db += phaseLine("1599", j + 1, 100 * (j + 1));
  db += "\n";  // trailing line: blank, no limit
  std::istringstream in(db);
  const Catalog cat = Catalog::read(in, "five.dat");
  const Species& s = cat.species().at(0);
  EXPECT_EQ(s.transitions.size(), 5u);
  EXPECT_EQ(s.phases.size(), 6u);
  EXPECT_EQ(s.transitions[4].T, 500.0);  // from the fourth continuation line
  EXPECT_FALSE(s.closing.has_value());
  EXPECT_FALSE(s.upperLimitK.has_value());
}

TEST(Catalog, BadFilesGiveOneLineNamingFileLineAndField) {
  const std::string good = kwtest::readFile(kwtest::sourcePath("tests/data/small.dat"));
  auto lineReplaced = [&](int n, const std::string& text) {
    std::istringstream in(good);
    std::string out, l;
    for (int i = 1; std::getline(in, l); ++i) out += (i == n ? text : l) + "\n";
    return out;
  };
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {lineReplaced(7, "           -269880.0      -2885x2.0"),
       "bad.dat, line 7, columns 21-35 (F15.0), mineral record: \"-2885x2.0\" is not a number"},
      {lineReplaced(5, "    4    2   -3    3"), "bad.dat, line 5: a section count is negative"},
      {lineReplaced(5, "    4    2    3    4"), "bad.dat, line 58: the file ends in transition-mineral record"},
      {good.substr(0, good.find("1525     IRON") + 20),
       "bad.dat, end of input after line 46, transition-mineral record: the record is incomplete"},
      {"one\ntwo\n", "bad.dat, line 3: the file ends in the four heading lines"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    try {
      (void)Catalog::read(in, "bad.dat");
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const kw::InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_THROW((void)Catalog::load("/nonexistent/magic.dat"), kw::InputError);
}

// A seed may load or be refused, but a refusal must be an InputError whose message is a single
// line starting with the file name. Any other exception fails the test.
TEST(Catalog, EveryLoaderFuzzSeedReadsOrGivesOneLine) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kwtest::sourcePath("fuzz/corpus/loader"))) {
    std::istringstream in(kwtest::readFile(entry.path().string()));
    ++seeds;
    try {
      (void)Catalog::read(in, "seed.dat");
    } catch (const kw::InputError& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind("seed.dat, ", 0), 0u) << entry.path() << ": " << m;
      EXPECT_EQ(m.find('\n'), std::string::npos) << entry.path();
    }
  }
  // Without this an empty corpus directory would pass with nothing checked.
  EXPECT_GT(seeds, 0);
}

}  // namespace
