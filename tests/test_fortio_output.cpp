// Record output: edit descriptors, layouts, and the two sinks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fortio/fortio.h"
#include "core/single.h"

namespace kw::fio {
namespace {

using Records = std::vector<std::string>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RealCase {
  double v;
  int w, d;
  const char* expected;
};

TEST(FortioFields, IntegerField) {
  struct Case {
    std::int64_t v;
    int w;
    const char* expected;
  };
  const Case cases[] = {
      {0, 1, "0"},
      {7, 5, "    7"},
      {-5, 2, "-5"},
      {-5, 1, "*"},             // the sign does not fit
      {1234, 4, "1234"},        // just fits
      {12345, 4, "****"},       // just does not
      {-1234, 4, "****"},
      {std::numeric_limits<std::int64_t>::min(), 20, "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(fmtI(c.v, c.w), c.expected) << c.v << " in I" << c.w;
}

TEST(FortioFields, FixedField) {
  const RealCase cases[] = {
      {0.5, 9, 3, "     .500"},  // no 0 before the point
      {-0.5, 9, 3, "    -.500"},
      {0.0, 10, 1, "        .0"},
      {-0.0, 9, 3, "     .000"},     // no sign on zero
      {-0.0004, 9, 3, "     .000"},  // rounds to zero: no sign
      {0.0005, 9, 3, "     .001"},   // binary value lies above the half
      {-0.0005, 9, 3, "    -.001"},
      {1.005, 6, 2, "  1.00"},       // binary value lies below the half
      {0.9995, 9, 3, "    1.000"},   // carry into the integer part
      {0.125, 5, 2, "  .13"},        // exact tie: away from zero
      {-0.125, 5, 2, " -.13"},
      {2.5, 4, 0, "  3."},           // Fw.0 keeps the point
      {0.4, 4, 0, "  0."},           // and the zero
      {-0.4, 4, 0, "  0."},
      {1234.5, 10, 0, "     1235."},
      {123.456, 7, 3, "123.456"},    // just fits
      {-123.456, 7, 3, "*******"},   // the sign does not fit
      {0.5, 4, 3, ".500"},
      {-0.5, 4, 3, "****"},
      {99.95, 5, 1, "100.0"},        // rounding adds a digit that still fits
      {99.95, 4, 1, "****"},         // and one that does not
      {1e20, 9, 1, "*********"},
      {1e20, 25, 1, "  100000000000000000000.0"},
      {1e-300, 9, 3, "     .000"},
      {sp(273.15f), 9, 3, "  273.150"},
      {sp(273.15f), 12, 7, " 273.1499939"},
      {kNaN, 9, 3, "      NaN"},
      {kInf, 9, 3, "      Inf"},
      {-kInf, 9, 3, "     -Inf"},
      {-kInf, 3, 1, "***"},
      {kNaN, 2, 0, "**"},
  };
  for (const RealCase& c : cases) EXPECT_EQ(fmtF(c.v, c.w, c.d), c.expected) << c.v << " in F" << c.w << "." << c.d;
}

TEST(FortioFields, ExponentField) {
  const RealCase cases[] = {
      {12.5, 14, 7, "  .1250000E+02"},
      {-12.5, 14, 7, " -.1250000E+02"},
      {12.5, 12, 7, ".1250000E+02"},  // just fits
      {12.5, 11, 7, "***********"},
      {-12.5, 12, 7, "************"},
      {1.0, 16, 6, "     .100000E+01"},
      {-1.0, 16, 6, "    -.100000E+01"},
      {0.0, 14, 7, "  .0000000E+00"},
      {-0.0, 14, 7, "  .0000000E+00"},
      {9.99999995, 14, 7, "  .1000000E+02"},  // carry into the exponent
      {9.9999999, 14, 6, "   .100000E+02"},
      {0.09999, 10, 3, "  .100E+00"},
      {999.95, 10, 3, "  .100E+04"},
      {-999.95, 10, 3, " -.100E+04"},
      {2.5, 8, 1, "  .3E+01"},     // exact tie: away from zero
      {0.125, 10, 2, "   .13E+00"},
      {1e-100, 14, 4, "     .1000E-99"},
      {1e-101, 14, 4, "     .1000-100"},  // three-digit exponent drops the E
      {1e100, 14, 4, "     .1000+101"},
      {1.7976931348623157e308, 12, 5, "  .17977+309"},
      {5e-324, 12, 5, "  .49407-323"},
      {1e100, 8, 4, "********"},
      {kNaN, 10, 3, "       NaN"},
      {-kInf, 10, 3, "      -Inf"},
      {kInf, 2, 1, "**"},
  };
  for (const RealCase& c : cases) EXPECT_EQ(fmtE(c.v, c.w, c.d), c.expected) << c.v << " in E" << c.w << "." << c.d;
}

TEST(FortioFields, BadWidthsAreProgrammingErrors) {
  EXPECT_THROW(fmtI(1, 0), std::logic_error);
  EXPECT_THROW(fmtF(1.0, 0, 1), std::logic_error);
  EXPECT_THROW(fmtF(1.0, 5, -1), std::logic_error);
  EXPECT_THROW(fmtE(1.0, 10, 0), std::logic_error);
}

TEST(FortioFormat, TextFields) {
  EXPECT_EQ(format("(A4,'|',A2,'|',A6,'|',A)", {"WATER", "WATER", "WATER", "WATER"}),
            Records{"WATE|WA| WATER|WATER"});  // Aw: first w characters, or right-justified
  EXPECT_EQ(format("(1X,3A4,A3)", {"CALC", "ITE ", "    ", "   "}), Records{" CALCITE" + std::string(8, ' ')});
  EXPECT_EQ(format("(' TITLE=''STOP'' ',A)", {"x"}), Records{" TITLE='STOP' x"});
}

TEST(FortioFormat, SlashesAndRecords) {
  struct Case {
    Layout layout;
    std::vector<Value> values;
    Records expected;
  };
  const Case cases[] = {
      {"(A//)", {"A"}, {"A", "", ""}},
      {"(//'X')", {}, {"", "", "X"}},
      {"(////)", {}, {"", "", "", "", ""}},
      {"(1X)", {}, {""}},
      {"(1X,I4,3X)", {5}, {"    5"}},  // trailing nX writes nothing
      {"(3X,'A',2X,'B',4X)", {}, {"   A  B"}},
      {"('  A  ')", {}, {"  A  "}},  // literal blanks stay
      {"(//' ',9A8//)", {"TITLE   "}, {"", "", " TITLE   "}},  // stops at the second A8
      {"('1',50X,'.....  DATA ECHO  .....'//)",
       {},
       {"1" + std::string(50, ' ') + ".....  DATA ECHO  .....", "", ""}},
      {"(/10X,'IONS'/)", {}, {"", "          IONS", ""}},
      {"(//130('*')//)", {}, {"", "", std::string(130, '*'), "", ""}},
      {"(5X,2(1X,'ab'),'c')", {}, {"      ab abc"}},
      {"(2(2('x'),'-'))", {}, {"xx-xx-"}},
      {"(I2/,I2,/I2,/,I2)", {1, 2, 3, 4}, {" 1", " 2", " 3", " 4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(format(c.layout, c.values), c.expected) << c.layout.text();
}

TEST(FortioFormat, OutputStopsAtTheFirstFieldWithoutValue) {
  // Values before the stop are written, and so are literals and '/' that
  // stand before the first field without a value.
  EXPECT_EQ(format("(' P=',F8.1,' BARS')", {}), Records{" P="});
  EXPECT_EQ(format("(' P=',F8.1,' BARS',I3)", {2.0}), Records{" P=     2.0 BARS"});
  EXPECT_EQ(format("(1X,I2,2X,I2)", {1}), Records{"  1"});  // the 2X before the missing field: nothing
  EXPECT_EQ(format("(I2,'/'/'x',I2)", {1}), (Records{" 1/", "x"}));
}

TEST(FortioFormat, GasRow) {
  constexpr Layout gasRow = "(/1X,F9.3,4X,F9.1,2X,6(E16.6),1X,E10.4,4(/122X,E10.4))";
  std::vector<Value> v{1000.0, 500.0, -1.5, 2.0, 3.0, -4.0, 0.5, 1.0};
  const std::string main = std::string("  1000.000") + "        500.0" + "  " + "    -.150000E+01" +
                           "     .200000E+01" + "     .300000E+01" + "    -.400000E+01" + "     .500000E+00" +
                           "     .100000E+01" + " " + " .9876E+00";
  // One gas: the empty line before the row, the row, and one empty line
  // (the '/' before the next field without a value).
  v.emplace_back(0.9876);
  EXPECT_EQ(format(gasRow, v), (Records{"", main, ""}));
  // Three gases: FUGC(2) and FUGC(3) from column 123, then one empty line.
  v.emplace_back(1.25);
  v.emplace_back(2.5);
  const std::string at123 = std::string(122, ' ') + " .1250E+01";
  const std::string at123b = std::string(122, ' ') + " .2500E+01";
  EXPECT_EQ(format(gasRow, v), (Records{"", main, at123, at123b, ""}));
  // Five gases fill the layout: no empty line after.
  v.emplace_back(1.0);
  v.emplace_back(1.0);
  EXPECT_EQ(format(gasRow, v).size(), 6u);
  EXPECT_EQ(format(gasRow, v).back(), std::string(122, ' ') + " .1000E+01");
}

TEST(FortioFormat, Reversion) {
  // No group: start again at the beginning, on a new record.
  EXPECT_EQ(format("(I4)", {1, 2, 3}), (Records{"   1", "   2", "   3"}));
  EXPECT_EQ(format("('x',2I2)", {1, 2, 3}), (Records{"x 1 2", "x 3"}));
  // With groups: again at the last top-level group, with its repeat count.
  EXPECT_EQ(format("(1X,2(I2,'a'))", {1, 2, 3, 4, 5}), (Records{"  1a 2a", " 3a 4a", " 5a"}));
  EXPECT_EQ(format("('h',2(I1),'m',(I1,'t'))", {1, 2, 3, 4, 5}), (Records{"h12m3t", "4t", "5t"}));
  // Values left over with no field to take them: a programming error.
  EXPECT_THROW(format("('x')", {1}), std::logic_error);
  EXPECT_THROW(format("(I1,2('x'))", {1, 2}), std::logic_error);
}

TEST(FortioFormat, ValueKinds) {
  // Integers in F and E fields are converted; reals in I fields are
  // truncated toward zero; a real beyond the integers gives asterisks.
  EXPECT_EQ(format("(F6.2,E10.3)", {3, -12}), Records{"  3.00 -.120E+02"});
  EXPECT_EQ(format("(3I4)", {2.9, -2.9, 1e30}), Records{"   2  -2****"});
  EXPECT_EQ(format("(I3)", {kNaN}), Records{"***"});
  // Text in a numeric field and numbers in a text field are programming
  // errors.
  EXPECT_THROW(format("(I4)", {"12"}), std::logic_error);
  EXPECT_THROW(format("(F8.2)", {"1.5"}), std::logic_error);
  EXPECT_THROW(format("(A4)", {12}), std::logic_error);
  EXPECT_THROW(format("(A)", {1.5}), std::logic_error);
}

TEST(FortioFormat, RuntimeLayouts) {
  EXPECT_EQ(format(Layout::runtime("(I3,'|')"), {42}), Records{" 42|"});
  const char* bad[] = {
      "",        "I4",      "(I4",     "(I4))",    "(I4,)",     "(,I4)",    "(I4,,I4)",  "(I4 I4)",
      "(I)",     "(I4.2)",  "(F8)",    "(F8.)",    "(E10.0)",   "(E10.3E2)", "(X)",      "(0I4)",
      "(A0)",    "(2'x')",  "('abc)",  "(2())",    "(Q5)",      "(1001X)",   "(2/)",     "(I4)x",
      "(((((((((I1)))))))))", "('a''')''",
  };
  for (const char* text : bad) EXPECT_THROW(Layout::runtime(text), std::logic_error) << text;
  EXPECT_THROW(Layout::runtime(nullptr), std::logic_error);
  const char* good[] = {"()", "( I4 , 2X , 'a b' )", "(1000X,'x')", "(A/,I2)", "(/,I2)", "(I2,/)", "('a''''b')"};
  for (const char* text : good) EXPECT_NO_THROW(Layout::runtime(text)) << text;
  EXPECT_EQ(format(Layout::runtime("('a''''b')"), {}), Records{"a''b"});
  EXPECT_EQ(format(Layout::runtime("()"), {}), Records{""});
}

// How a malformed layout fails: a layout given as a literal is checked
// during compilation, so
//   format("(1X,F9.3,E16)", {1.0});
// is rejected by the compiler ("call to non-'constexpr' function
// malformedLayout", with the reason "F and E need decimals (Fw.d, Ew.d)" in
// the trace of the evaluation). The checks themselves run here at run time.

TEST(FortioFreeText, TraceValues) {
  EXPECT_EQ(freeText({}), "");
  EXPECT_EQ(freeText({0, -12}), " 0 -12");
  EXPECT_EQ(freeText({100.0, 0.1, 1e20, -2.5e-7}), "  100.0  0.1  1E+20  -2.5E-07");
  EXPECT_EQ(freeText({sp(273.15f)}), "  273.1499938964844");
  EXPECT_EQ(freeText({kNaN, -kInf}), "  NaN  -Inf");
  EXPECT_EQ(freeText({"A", 1}), "A 1");
}

TEST(FortioSinks, RecordWriterKeepsCarriageControl) {
  std::ostringstream os;
  RecordWriter w(&os);
  EXPECT_TRUE(w.attached());
  w.write(format("('1',A/1X,'b'/)", {"page"}));
  w.record("0x");
  w.flush();
  EXPECT_EQ(os.str(), "1page\r\n b\r\n\r\n0x\r\n");
  RecordWriter none;
  EXPECT_FALSE(none.attached());
  none.write({"a"});  // no stream: nothing happens
  none.record("a");
  none.flush();
}

TEST(FortioSinks, ConsoleRendersCarriageControl) {
  std::ostringstream os;
  ConsoleWriter c(&os);
  c.write({" blank", "0double", "1page", "+over", "", "Xunknown"});
  c.record(" one");
  EXPECT_EQ(os.str(), "blank\r\n\r\ndouble\r\n\fpage\r\n\rover\r\n\r\nunknown\r\none\r\n");
  ConsoleWriter none;
  none.write({"a"});
  none.record("a");
  none.flush();
}

}  // namespace
}  // namespace kw::fio
