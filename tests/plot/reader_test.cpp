// The reader of "outplt" on small hand-written files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "plot/outplt_reader.h"

namespace kw::plot {
namespace {

// Lines joined as kwolan writes them, each ended by CR LF.
std::string crlf(std::initializer_list<const char*> lines) {
  std::string s;
  // The first literal is made a std::string because two char pointers cannot be added. An empty
  // entry becomes a bare CR LF, the blank line that stands before a heading.
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// The two headings differ in the name of the K column, from which the reader sets Block::logK. The
// shorter lnK has one more blank in front, so both headings have the same width.
const char* const kLogHeading =
    "   P      T      dCp(T,P)    dH(T,P)     dS(T,P)     dG(T,P)    logK(T,P)  dV(T,P)     fug.coefficient(s)";
const char* const kLnHeading =
    "   P      T      dCp(T,P)    dH(T,P)     dS(T,P)     dG(T,P)     lnK(T,P)  dV(T,P)     fug.coefficient(s)";

TEST(OutpltReader, TableWithWaterFugacity) {
  // P ends in column 8, T in column 15, and each later value fills 12 columns. In the second row
  // the stars of the K field touch the dG value before them, so the row can be read by columns but
  // not by splitting at blanks.
  const std::string text = crlf({
      "",
      " 1 CALCITE + QUARTZ + H2O = WOLLASTONITE + CO2(AQ)                         ",
      kLogHeading,
      "  1000.0  100.0   .1234E+02  -.5678E+04   .3796E+02   .6764E+04  -.3961E+01  -.1640E+02   .1566E+03",
      "  1000.0  150.0   .1200E+02  -.5600E+04   .3800E+02   .4856E+04************  -.1635E+02   .1723E+03",
  });
  const PlotFile f = readOutpltText(text, "outplt");
  ASSERT_EQ(f.blocks.size(), 1u);
  const Block& b = f.blocks[0];
  EXPECT_EQ(b.line, 2);
  EXPECT_EQ(b.icon, 1);
  // The blanks that pad the heading line are not part of the title.
  EXPECT_EQ(b.title, "CALCITE + QUARTZ + H2O = WOLLASTONITE + CO2(AQ)");
  EXPECT_EQ(b.kind, BlockKind::Table);
  EXPECT_TRUE(b.logK);
  ASSERT_EQ(b.rows.size(), 2u);
  const TableRow& r = b.rows[0];
  EXPECT_EQ(r.line, 4);
  EXPECT_DOUBLE_EQ(r.P, 1000.0);
  EXPECT_DOUBLE_EQ(r.T, 100.0);
  // The fields have no digit before the point: .1234E+02 is 0.1234 times 100.
  EXPECT_DOUBLE_EQ(r.dCp, 12.34);
  EXPECT_DOUBLE_EQ(r.dH, -5678.0);
  EXPECT_DOUBLE_EQ(r.dS, 37.96);
  EXPECT_DOUBLE_EQ(r.dG, 6764.0);
  EXPECT_DOUBLE_EQ(r.K, -3.961);
  EXPECT_DOUBLE_EQ(r.dV, -16.40);
  // Values after dV go into extra in file order; here that is the one number in the last column.
  ASSERT_EQ(r.extra.size(), 1u);
  EXPECT_DOUBLE_EQ(r.extra[0], 156.6);
  // The log K field of the second row did not fit: missing, the rest read.
  EXPECT_TRUE(std::isnan(b.rows[1].K));
  EXPECT_DOUBLE_EQ(b.rows[1].dV, -16.35);
  EXPECT_DOUBLE_EQ(b.rows[1].extra[0], 172.3);
}

TEST(OutpltReader, TableWithGasColumnsPlainRowsAndOverflowedPressure) {
  // The rows of one block may differ in the number of trailing values: three, five, none and none.
  // The second row has lost its pressure, and the last uses exponents written without the letter
  // E.
  const std::string text = crlf({
      "",
      " 0 DOLOMITE = PERICLASE + CALCITE + 2 CO2",
      kLnHeading,
      "   500.0  400.0   .4500E+01   .2100E+05   .3700E+02  -.1235E+04   .9876E+00  -.1650E+02   .1125E+01   .1100E+01   .0000E+00",
      " *******  450.0   .4500E+01   .2100E+05   .3700E+02  -.1235E+04   .9876E+00  -.1650E+02   .1000E+01   .2000E+01   .3000E+01   .4000E+01   .5000E+01",
      " 20000.0 1000.0   .4500E+01   .2100E+05   .3700E+02  -.1235E+04   .9876E+00  -.1650E+02",
      "      .5  -10.0   .0000E+00   .1000-119   .1000+151  -.1500E+01   .5000E-01   .1000E-03",
  });
  // The block is copied because the PlotFile is a temporary; a reference into it would dangle
  // after this statement.
  const Block b = readOutpltText(text, "outplt").blocks.at(0);
  EXPECT_EQ(b.icon, 0);
  EXPECT_FALSE(b.logK);
  ASSERT_EQ(b.rows.size(), 4u);
  EXPECT_EQ(b.rows[0].extra, (std::vector<double>{1.125, 1.1, 0.0}));
  // Stars in the pressure field give NaN, and the row is kept with its temperature and all five
  // extra values.
  EXPECT_TRUE(std::isnan(b.rows[1].P));
  EXPECT_DOUBLE_EQ(b.rows[1].T, 450.0);
  EXPECT_EQ(b.rows[1].extra.size(), 5u);
  EXPECT_DOUBLE_EQ(b.rows[2].P, 20000.0);  // F7.1 fields that fill their width
  EXPECT_DOUBLE_EQ(b.rows[2].T, 1000.0);
  EXPECT_TRUE(b.rows[2].extra.empty());
  EXPECT_DOUBLE_EQ(b.rows[3].P, 0.5);
  EXPECT_DOUBLE_EQ(b.rows[3].T, -10.0);
  // Fortran drops the E when the exponent needs three digits. .1000-119 is 0.1 times 10 to the
  // -119, thus 1e-120, and .1000+151 is 1e150.
  EXPECT_DOUBLE_EQ(b.rows[3].dH, 1e-120);  // exponents of three digits
  EXPECT_DOUBLE_EQ(b.rows[3].dS, 1e150);
  EXPECT_DOUBLE_EQ(b.rows[3].dV, 1e-4);
}

TEST(OutpltReader, TeqLayouts) {
  // The three layouts have lines of 17, 15 and 13 characters: two fields with one decimal, two
  // whole-number fields ending in a point, and a whole-number T with X(CO2) to two decimals. A
  // blank line closes each block before the next heading.
  const std::string text = crlf({
      "",
      " 0 ALBITE = JADEITE + QUARTZ",
      " T(C)   P(bars)",
      "  200.0       1.0",
      "  230.2    5000.0",
      "*******   10000.0",
      "",
      " 3 MUSCOVITE + QUARTZ = SANIDINE + SILLIMANITE + H2O",
      "  T(C)   P(bars)",
      "  622.     500.",
      "  659.    1000.",
      "",
      " 0 CALCITE + QUARTZ = WOLLASTONITE + CO2",
      "   T(C)   X(CO2)",
      "  545.    .10",
      "  575.    .30",
      "  600.   1.00",
      "  625.    .10",
  });
  const PlotFile f = readOutpltText(text, "outplt");
  ASSERT_EQ(f.blocks.size(), 3u);
  const Block& k1 = f.blocks[0];
  EXPECT_EQ(k1.kind, BlockKind::TeqPressure);
  EXPECT_EQ(k1.teqLayout, 1);
  ASSERT_EQ(k1.teq.size(), 3u);
  EXPECT_DOUBLE_EQ(k1.teq[0].T, 200.0);
  EXPECT_DOUBLE_EQ(k1.teq[0].value, 1.0);
  EXPECT_DOUBLE_EQ(k1.teq[1].T, 230.2);
  EXPECT_DOUBLE_EQ(k1.teq[1].value, 5000.0);
  // A temperature that did not fit still leaves a point, so its pressure and line number are not
  // lost.
  EXPECT_TRUE(std::isnan(k1.teq[2].T));
  EXPECT_EQ(k1.teq[2].line, 6);

  const Block& k2 = f.blocks[1];
  EXPECT_EQ(k2.icon, 3);
  EXPECT_EQ(k2.kind, BlockKind::TeqPressure);
  EXPECT_EQ(k2.teqLayout, 2);
  ASSERT_EQ(k2.teq.size(), 2u);
  EXPECT_DOUBLE_EQ(k2.teq[1].T, 659.0);
  EXPECT_DOUBLE_EQ(k2.teq[1].value, 1000.0);

  const Block& k3 = f.blocks[2];
  // Line numbers count from the start of the file, blank lines included, not from the start of the
  // block.
  EXPECT_EQ(k3.line, 13);
  EXPECT_EQ(k3.kind, BlockKind::TeqXco2);
  EXPECT_EQ(k3.teqLayout, 3);
  // X falls from 1.00 back to .10 at the last point, but the reader keeps all four in one list.
  // Splitting them into a curve per pressure is left to buildFigure.
  ASSERT_EQ(k3.teq.size(), 4u);
  EXPECT_DOUBLE_EQ(k3.teq[0].value, 0.10);
  EXPECT_DOUBLE_EQ(k3.teq[2].value, 1.00);
  EXPECT_DOUBLE_EQ(k3.teq[3].T, 625.0);
}

TEST(OutpltReader, SeveralBlocksEmptyBlocksAndLineEnds) {
  // LF-only line ends are read like CR LF; a heading with nothing after
  // it is an empty block; a non-digit path option is -1.
  const std::string text =
      "\n"
      " 2 FIRST\n" +
      std::string(kLnHeading) +
      "\n"
      "  1000.0  100.0   .1234E+02  -.5678E+04   .3796E+02   .6764E+04  -.3961E+01  -.1640E+02\n"
      "\n"
      " * SECOND, NOTHING COMPUTED\n"
      "\n"
      "\n"
      " 5 THIRD\n" +
      kLogHeading +
      "\n"
      "\n"
      " 1\n";
  // The second block has no column heading, two blank lines in a row separate it from the third,
  // and the fourth is a digit without a title.
  const PlotFile f = readOutpltText(text, "outplt");
  ASSERT_EQ(f.blocks.size(), 4u);
  EXPECT_EQ(f.blocks[0].title, "FIRST");
  EXPECT_EQ(f.blocks[0].rows.size(), 1u);
  EXPECT_EQ(f.blocks[1].icon, -1);
  EXPECT_EQ(f.blocks[1].kind, BlockKind::Empty);
  EXPECT_EQ(f.blocks[1].title, "SECOND, NOTHING COMPUTED");
  // A column heading without rows is still a Table, with zero points; Empty is for a block that
  // has no column heading at all.
  EXPECT_EQ(f.blocks[2].kind, BlockKind::Table);
  EXPECT_EQ(f.blocks[2].line, 9);
  EXPECT_EQ(f.blocks[2].pointCount(), 0u);
  EXPECT_EQ(f.blocks[3].kind, BlockKind::Empty);
  EXPECT_EQ(f.blocks[3].title, "");
  EXPECT_EQ(f.blocks[3].icon, 1);

  // Text without a heading, whether empty or only blank lines, gives no blocks and is not an
  // error.
  EXPECT_TRUE(readOutpltText("", "outplt").blocks.empty());
  EXPECT_TRUE(readOutpltText("\r\n\r\n  \r\n", "outplt").blocks.empty());
}

// One bad file text with the place and message expected. The name becomes part of the test name,
// so it must be unique and made of letters and digits.
struct Malformed {
  const char* name;
  std::string text;
  int line;
  const char* message;  // part of the message
};

// The case by its name in test output (not its bytes).
void PrintTo(const Malformed& c, std::ostream* os) { *os << c.name; }

// The fixture has no state; it only carries the parameter to the test.
class OutpltMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(OutpltMalformed, NamesFileAndLine) {
  const Malformed& m = GetParam();
  try {
    readOutpltText(m.text, "run/outplt");
    // Reached only if the reader accepted the text, as a ParseError leaves the try block before
    // it.
    FAIL() << "no error for " << m.name;
  } catch (const ParseError& e) {
    EXPECT_EQ(e.line(), m.line);
    EXPECT_EQ(e.file(), "run/outplt");
    EXPECT_NE(e.message().find(m.message), std::string::npos) << e.message();
    // what() must begin with file and line in the form compilers use, such as "run/outplt:4: ".
    const std::string prefix = "run/outplt:" + std::to_string(m.line) + ": ";
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with the prefix.
    EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
    // The message has to stay on one line even though the bad text comes from a file with line
    // ends.
    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
  }
}

const std::string kHead = crlf({"", " 1 R", kLnHeading});
const std::string kTeqHead = crlf({"", " 0 R", " T(C)   P(bars)"});
// The same head for the X(CO2) layout, whose lines are narrower than those under kTeqHead.
const std::string kXHead = crlf({"", " 0 R", " T(C)   X(CO2)"});

INSTANTIATE_TEST_SUITE_P(
    Cases, OutpltMalformed,
    ::testing::Values(
        Malformed{"FiveValues",
                  kHead + crlf({"  1000.0  100.0   .1234E+02  -.5678E+04   .3796E+02   .6764E+04  -.3961E+01"}), 4,
                  "table row"},
        Malformed{"ShiftedColumns",
                  kHead + crlf({"  1000.0  100.0    .1234E+02  -.5678E+04   .3796E+02   .6764E+04  -.3961E+01  -.1640E+02"}), 4,
                  "table row"},
        Malformed{"BadNumber",
                  kHead + crlf({"  1000.0  100.0   .1234E+02  -.5678E+04   .37x6E+02   .6764E+04  -.3961E+01  -.1640E+02"}), 4,
                  "malformed value '.37x6E+02' in columns 40-51"},
        Malformed{"BlankField",
                  kHead + crlf({"  1000.0  100.0   .1234E+02               .3796E+02   .6764E+04  -.3961E+01  -.1640E+02"}), 4,
                  "malformed value"},
        Malformed{"BadTemperature",
                  kHead + crlf({"  1000.0  1x0.0   .1234E+02  -.5678E+04   .3796E+02   .6764E+04  -.3961E+01  -.1640E+02"}), 4,
                  "malformed temperature"},
        Malformed{"RowWithoutHeading",
                  crlf({"", "  1000.0  100.0   .1234E+02  -.5678E+04   .3796E+02   .6764E+04  -.3961E+01  -.1640E+02"}), 2,
                  "reaction heading"},
        Malformed{"TextBeforeFirstHeading", crlf({"KWOLAN OUTPUT"}), 1, "reaction heading"},
        Malformed{"UnknownColumnHeading", crlf({"", " 1 R", "   P      T      something else"}), 3,
                  "column heading"},
        Malformed{"RowAfterBlankLine",
                  kHead + crlf({"  1000.0  100.0   .1234E+02  -.5678E+04   .3796E+02   .6764E+04  -.3961E+01  -.1640E+02", "",
                                "  2000.0  100.0   .1234E+02  -.5678E+04   .3796E+02   .6764E+04  -.3961E+01  -.1640E+02"}),
                  6, "reaction heading"},
        Malformed{"TeqWidth", kTeqHead + crlf({"  200.0       1.0", "  200.0        1.0"}), 5, "T(EQ) line"},
        Malformed{"TeqGapNotBlank", kTeqHead + crlf({"  200.0xxx    1.0"}), 4, "T(EQ) line"},
        Malformed{"TeqLayoutsMixed", kTeqHead + crlf({"  200.0       1.0", "  622.     500."}), 5, "another layout"},
        Malformed{"TeqBadNumber", kTeqHead + crlf({"  2a0.0       1.0"}), 4, "malformed temperature"},
        Malformed{"XcoWidth", kXHead + crlf({"  545.    .10", "  200.0       1.0"}), 5, "(F6.0,3X,F4.2)"},
        Malformed{"XcoBadFraction", kXHead + crlf({"  545.    .1."}), 4, "malformed X(CO2)"}),
    [](const ::testing::TestParamInfo<Malformed>& i) { return std::string(i.param.name); });

TEST(OutpltReader, MissingFile) {
  try {
    readOutpltFile("/nonexistent/dir/outplt");
    FAIL();
  } catch (const ParseError& e) {
    // No line was read, so the number is 0 and what() leaves it out after the file name.
    EXPECT_EQ(e.line(), 0);
    EXPECT_STREQ(e.what(), "/nonexistent/dir/outplt: cannot open the file");
  }
}

// parseFortranField has three outcomes: a number, NaN for a value that is missing, and no value
// for text that is not a number. The reader turns the last into an error and keeps rows with the
// second.
TEST(FortranField, Values) {
  struct Case {
    const char* field;
    double value;
  };
  // .1234+100 is 0.1234 times 10 to the 100, so 1.234e99. A D exponent counts like E. The last
  // entry is too small for a double and becomes 0.
  for (const Case& c : std::initializer_list<Case>{{"   .1234E+02", 12.34},
                                                   {"  -.5678E+04", -5678.0},
                                                   {"   .0000E+00", 0.0},
                                                   {"  .1234+100", 1.234e99},
                                                   {" -.5000-101", -0.5e-101},
                                                   {"  0.1234D+02", 12.34},
                                                   {"  100.0", 100.0},
                                                   {"    .5", 0.5},
                                                   {"   -.5", -0.5},
                                                   {"+.5", 0.5},
                                                   {"  622.", 622.0},
                                                   {" .10", 0.1},
                                                   {"5", 5.0},
                                                   {"1.0e-400", 0.0}}) {
    const std::optional<double> v = parseFortranField(c.field);
    // ASSERT ends the test here, because the next line dereferences the optional.
    ASSERT_TRUE(v.has_value()) << c.field;
    EXPECT_DOUBLE_EQ(*v, c.value) << c.field;
  }
  // Too large a number is treated as missing, unlike too small a one above, which gives 0.
  for (const char* missing : {"*******", "************", " NaN", "-Infinity", "1.0e+400"}) {
    const std::optional<double> v = parseFortranField(missing);
    ASSERT_TRUE(v.has_value()) << missing;
    // NaN is unequal to itself, so it has to be tested with isnan instead of compared.
    EXPECT_TRUE(std::isnan(*v)) << missing;
  }
  // The whole field must be one number. C's strtod would take 1 from "1e" or "1 2" and 16 from
  // "0x10", yet all of these are refused, as are stars mixed with a digit.
  for (const char* bad : {"", "      ", "1.2.3", "E+02", ".E+02", "1e", "1E+", "--1", "1 2", "**1", "0x10", "."})
    EXPECT_FALSE(parseFortranField(bad).has_value()) << "'" << bad << "'";
}

}  // namespace
}  // namespace kw::plot

namespace kw::plot {
namespace {

// Every "outplt" that kwolan's own whole-run tests keep must read, each
// reaction with points: the reader and the writer agree on the layouts.
TEST(OutpltReader, ReadsTheFilesOfWholeKwolanRuns) {
  const std::filesystem::path dir = KWOLAN_PLOT_GOLDEN;
  // GTEST_SKIP leaves the test at once; the directory_iterator below would throw on a directory
  // that does not exist.
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no " << dir;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // extension() includes the point. Other files are passed over, and subdirectories are not
    // entered.
    if (entry.path().extension() != ".outplt") continue;
    ++files;
    const PlotFile f = readOutpltFile(entry.path().string());
    EXPECT_FALSE(f.blocks.empty()) << entry.path();
    for (const Block& b : f.blocks) {
      // Stricter than the reader, which accepts empty blocks: in these files each reaction must
      // have a table or T(EQ) points.
      EXPECT_NE(b.kind, BlockKind::Empty) << entry.path() << ":" << b.line;
      EXPECT_GT(b.pointCount(), 0u) << entry.path() << ":" << b.line;
    }
  }
  // Without any file the loop checks nothing, so the test reports itself as skipped and not as
  // passed.
  if (files == 0) GTEST_SKIP() << "no outplt in " << dir;
}

}  // namespace
}  // namespace kw::plot

// The seeds and findings of the plot-file fuzz target, replayed with its
// check.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../fuzz/fuzz_plotfile.h"

TEST(PlotFileFuzzSeeds, KeepTheProperty) {
  const std::filesystem::path dir = std::filesystem::path(KWOLAN_PLOT_GOLDEN).parent_path().parent_path() / "fuzz/corpus/plotfile";
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(kwfuzz::checkPlotFile(s.str()), "") << e.path();
    ++n;
  }
  EXPECT_GT(n, 0u);
}
