// Record input: line sources, free-format reads and fixed-field reads.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fortio/fortio.h"

namespace kw::fio {
namespace {

// An input source over a text held by the test.
struct Text {
  // The stream must be declared before the source: members are initialised in this order, and src
  // takes the address of is.
  std::istringstream is;
  InputSource src;
  Text(const std::string& text, const char* name = "rxn.dat") : is(text), src(&is, name) {}
};

// Gives the text of an InputError for exact comparison. A call that throws nothing yields a marker
// that matches no expected message, and any other kind of exception passes through and fails the
// test.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const InputError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(FortioInputSource, LinesAndRewind) {
  Text t("first\r\nsecond\n\nlast");
  std::string line;
  ASSERT_TRUE(t.src.nextLine(line));
  EXPECT_EQ(line, "first");  // CR LF and LF line ends
  EXPECT_EQ(t.src.lineNumber(), 1);
  ASSERT_TRUE(t.src.nextLine(line));
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(t.src.nextLine(line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(t.src.nextLine(line));
  EXPECT_EQ(line, "last");  // no line end after the last line
  EXPECT_FALSE(t.src.nextLine(line));
  // The failed read does not count as a line, so the number stays at 4.
  EXPECT_EQ(t.src.lineNumber(), 4);
  // Rewinding must also undo the end-of-input state, or the read after it would fail.
  t.src.rewind();
  EXPECT_EQ(t.src.lineNumber(), 0);
  ASSERT_TRUE(t.src.nextLine(line));
  EXPECT_EQ(line, "first");
  EXPECT_EQ(t.src.name(), "rxn.dat");

  // A source without a stream behaves like one at its end, and rewinding it is harmless.
  InputSource none;
  EXPECT_FALSE(none.attached());
  EXPECT_FALSE(none.nextLine(line));
  none.rewind();
}

TEST(FortioReadFree, ValuesOverSeveralLinesAndRestSkipped) {
  Text t("  1,\n\n 2.5 ,\t-3\n4  not read, 5\nnext 6\n");
  int a = 0, c = 0;
  double b = 0, d = 0;
  readFree(t.src, {{"A", &a}, {"B", &b}, {"C", &c}, {"D", &d}}, "counts");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2.5);
  EXPECT_EQ(c, -3);
  EXPECT_EQ(d, 4.0);
  EXPECT_EQ(t.src.lineNumber(), 4);  // the rest of line 4 is skipped
  // The next read starts on a new line.
  EXPECT_THROW(readFree(t.src, {{"E", &a}}, "next"), InputError);  // "next" is not an integer
}

TEST(FortioReadFree, RealForms) {
  struct Case {
    const char* text;
    double expected;
  };
  // D and d serve as exponent letters beside E. A number too small for a double, such as 1e-999,
  // becomes zero, while one too large is refused in the next test.
  const Case cases[] = {
      {"1", 1.0},         {"1.", 1.0},           {".5", 0.5},         {"-2.5E+3", -2500.0},
      {"1D3", 1000.0},    {"1d-1", 0.1},         {"+4.0e-2", 0.04},   {"-.25", -0.25},
      {"007", 7.0},       {"1.E2", 100.0},       {"0.1", 0.1},        {"273.15", 273.15},
      {"1e-999", 0.0},    {"1.7976931348623157E308", 1.7976931348623157e308},
  };
  for (const Case& c : cases) {
    Text t(c.text);
    // No case expects -99, so a read that stored nothing would show.
    double v = -99.0;
    readFree(t.src, {{"X", &v}}, "q");
    EXPECT_EQ(v, c.expected) << c.text;
  }
  Text neg("-0");
  double z = 1.0;
  readFree(neg.src, {{"X", &z}}, "q");
  // -0.0 compares equal to 0.0, so the sign needs its own check.
  EXPECT_TRUE(z == 0.0 && std::signbit(z));
}

TEST(FortioReadFree, RefusedReals) {
  // Includes forms that other readers take: the words and hexadecimal of strtod, the repeat count
  // and slash of Fortran list input, and 1.5+3, which a fixed field does accept.
  const char* bad[] = {"nan", "NaN", "inf", "-Infinity", "0x1p3", "1e999", "-2e400", "abc", ".",  "-",
                       "+",   "1.5+3", "1e", "1e+",     "1.2.3", "--1",   "E5",     "1..", "1/", "3*1.5"};
  for (const char* text : bad) {
    Text t(text);
    double v = 0;
    EXPECT_THROW(readFree(t.src, {{"X", &v}}, "q"), InputError) << text;
  }
}

TEST(FortioReadFree, Integers) {
  struct Case {
    const char* text;
    int expected;
  };
  // The smallest int is written as a difference because 2147483648 does not fit in an int before
  // the minus is applied.
  const Case good[] = {{"-12", -12}, {"+7", 7}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
  for (const Case& c : good) {
    Text t(c.text);
    int v = 0;
    readFree(t.src, {{"N", &v}}, "q");
    EXPECT_EQ(v, c.expected) << c.text;
  }
  // The whole text must be an integer: 1. and 1e3 are refused although their values are whole. The
  // third and fourth cases lie one step beyond either end of int.
  const char* bad[] = {"1.5", "1.", "2147483648", "-2147483649", "99999999999999999999", "1e3", "12a", "-", "0x10"};
  for (const char* text : bad) {
    Text t(text);
    int v = 0;
    EXPECT_THROW(readFree(t.src, {{"N", &v}}, "q"), InputError) << text;
  }
}

TEST(FortioReadFree, Messages) {
  int n = 0;
  double x = 0, y = 0;
  {
    Text t("1\n  3  abc\n");
    readFree(t.src, {{"ICON", &n}}, "path option");
    EXPECT_EQ(messageOf([&] { readFree(t.src, {{"PMIN", &x}, {"PMAX", &y}}, "path range"); }),
              "rxn.dat, line 2, column 6, path range: field PMAX: \"abc\" is not a number");
  }
  {
    Text t("1.5\n", "the keyboard");
    EXPECT_EQ(messageOf([&] { readFree(t.src, {{"ICON", &n}}, "answer to \"SET ICON\""); }),
              "the keyboard, line 1, column 1, answer to \"SET ICON\": field ICON: \"1.5\" is not an integer");
  }
  {
    // The first comma ends the value 1. The second, at column 3, stands where B should begin.
    Text t("1,,2\n");
    EXPECT_EQ(messageOf([&] { readFree(t.src, {{"A", &x}, {"B", &y}}, "q"); }),
              "rxn.dat, line 1, column 3, q: field B: empty value before ','");
  }
  {
    Text t(" ,1\n");
    EXPECT_EQ(messageOf([&] { readFree(t.src, {{"A", &x}}, "q"); }),
              "rxn.dat, line 1, column 2, q: field A: empty value before ','");
  }
  {
    // A, B and C take 1, 2 and 3 across two lines, so only D is left without a value. The message
    // names the last line that was read.
    Text t("1 2\n3\n");
    EXPECT_EQ(messageOf([&] { readFree(t.src, {{"A", &x}, {"B", &y}, {"C", &n}, {"D", &n}}, "counts"); }),
              "rxn.dat, end of input after line 2, counts: no value for field D");
  }
  {
    Text t("");
    EXPECT_EQ(messageOf([&] { readFree(t.src, {{"A", &x}}, "counts"); }),
              "rxn.dat, end of input after line 0, counts: no value for field A");
  }
  {
    // 99999999999 has the form of an integer but exceeds int, so the message speaks of range and
    // not of form. The 1e999 after it is not reached.
    Text t("99999999999 1e999\n");
    EXPECT_EQ(messageOf([&] { readFree(t.src, {{"N", &n}}, "q"); }),
              "rxn.dat, line 1, column 1, q: field N: \"99999999999\" is out of range");
    Text u("1e999\n");
    EXPECT_EQ(messageOf([&] { readFree(u.src, {{"X", &x}}, "q"); }),
              "rxn.dat, line 1, column 1, q: field X: \"1e999\" is out of range");
  }
  {
    Text t("1,\n,2\n");  // a comma ends line 1; the next value is empty
    EXPECT_EQ(messageOf([&] { readFree(t.src, {{"A", &x}, {"B", &y}}, "q"); }),
              "rxn.dat, line 2, column 1, q: field B: empty value before ','");
  }
}

TEST(FortioReadFixed, MineralRecord) {
  Text t(
      "   1     CALCITE             CaCO3\n"
      "           -269880.0      -288552.0          22.15         36.934\n"
      "          24.98      5.24      -6.2       0.0       0.0\n"
      "next\n",
      "magic.dat");
  // Starts with one element so that the size check below can tell replacing from appending.
  std::vector<Value> v{1};
  // The layout gives 1 + 4 + 8 + 4 + 5 = 22 values: the number at 0, the name in pieces at 1 to 4,
  // the formula at 5 to 12 and the reals at 13 to 21. Each slash moves to the next line of the
  // record.
  ASSERT_TRUE(readFixed(t.src, "(I4,5X,3A4,A3,5X,8A4/5X,4F15.0/5X,5F10.0)", v, "mineral record"));
  ASSERT_EQ(v.size(), 22u);  // replaced, not appended
  EXPECT_EQ(std::get<std::int64_t>(v[0].get()), 1);
  std::string name, formula;
  for (int i = 1; i <= 4; ++i) name += std::get<std::string>(v[i].get());
  for (int i = 5; i <= 12; ++i) formula += std::get<std::string>(v[i].get());
  EXPECT_EQ(name, "CALCITE        ");
  EXPECT_EQ(formula, "CaCO3" + std::string(27, ' '));  // short lines are padded with blanks
  const double expected[] = {-269880.0, -288552.0, 22.15, 36.934, 24.98, 5.24, -6.2, 0.0, 0.0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(std::get<double>(v[13 + i].get()), expected[i]) << i;
  EXPECT_EQ(t.src.lineNumber(), 3);
}

TEST(FortioReadFixed, NumericFields) {
  struct Case {
    const char* line;
    Layout layout;
    double expected;
  };
  const Case cases[] = {
      {"123", "(F3.2)", 1.23},  // implied decimals
      {"  1.5", "(F5.2)", 1.5},  // a written point overrides them
      {"     ", "(F5.2)", 0.0},  // all blank
      {"", "(F5.2)", 0.0},       // beyond the end of the line
      {"1 2 3", "(F5.1)", 12.3},  // blanks ignored
      {"-2690", "(F5.1)", -269.0},
      {"-.5", "(F5.0)", -0.5},
      {"1.5E3", "(F10.0)", 1500.0},
      {"1.5D3", "(F10.0)", 1500.0},
      {"1.5d3", "(F10.0)", 1500.0},
      {"1.5+3", "(F10.0)", 1500.0},  // exponent without its letter
      {"1.5-3", "(F10.0)", 0.0015},
      {"1.5E 3", "(F10.0)", 1500.0},
      {"15E2", "(F10.1)", 150.0},  // implied decimals, then the exponent
      {"  +7", "(F4.0)", 7.0},
      {"12345678", "(2X,F3.1)", 34.5},  // columns 3-5
      {"  0.25", "(E6.1)", 0.25},       // E reads like F
  };
  for (const Case& c : cases) {
    // The added line end matters for the empty case: it makes one empty line, where no text at all
    // would be the end of input and readFixed would return false.
    Text t(std::string(c.line) + "\n");
    std::vector<Value> v;
    ASSERT_TRUE(readFixed(t.src, c.layout, v, "q")) << c.line;
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(std::get<double>(v[0].get()), c.expected) << c.line << " " << c.layout.text();
  }
  struct IntCase {
    const char* line;
    std::int64_t expected;
  };
  // Blanks are dropped wherever they stand, not read as zeros: the last case gives 7 and not 70.
  const IntCase ints[] = {{"1 2", 12}, {"    ", 0}, {" -12", -12}, {"+5", 5}, {"  7 ", 7}};
  for (const IntCase& c : ints) {
    Text t(c.line);
    std::vector<Value> v;
    ASSERT_TRUE(readFixed(t.src, "(I4)", v, "q"));
    EXPECT_EQ(std::get<std::int64_t>(v[0].get()), c.expected) << c.line;
  }
}

// Numbers of every digit count, point position and sign read as the
// correctly rounded double, exactly as from_chars reads the same text.
TEST(FortioReadFixed, DecimalsReadAsCorrectlyRounded) {
  // A fixed seed makes each run produce the same 20000 numbers, so a failure can be repeated. The
  // unsigned arithmetic wraps by definition.
  std::uint64_t state = 12345;
  auto next = [&state] { return state = state * 6364136223846793005ULL + 1442695040888963407ULL; };
  for (int k = 0; k < 20000; ++k) {
    const int digits = 1 + static_cast<int>(next() >> 60);  // 1 to 16
    std::string text = (next() >> 63) ? "-" : "";
    // The remainder runs from 0 to digits + 1, so point runs from -1 to digits. With 3 digits, 0
    // puts the point before the first digit and 3 puts it after the last.
    const int point = static_cast<int>((next() >> 40) % static_cast<std::uint64_t>(digits + 2)) - 1;  // -1: none
    for (int i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + (next() >> 33) % 10);
    }
    // The loop ends at digits - 1 and cannot place a point after the last digit.
    if (point == digits) text += '.';
    // Right-justifies the number in the 20 columns. The longest text has a sign, 16 digits and a
    // point, 18 characters, so the subtraction cannot go below zero.
    Text t(std::string(20 - text.size(), ' ') + text + "\n");
    std::vector<Value> v;
    ASSERT_TRUE(readFixed(t.src, "(F20.0)", v, "q")) << text;
    const std::string unsigned_ = text[0] == '-' ? text.substr(1) : text;
    double expected = 0.0;
    std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), expected);
    if (text[0] == '-') expected = -expected;
    const double got = std::get<double>(v[0].get());
    // Compares the bits, because == would let 0.0 pass for an expected -0.0.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
  }
}

// A control character is found at every column, in a line of any length.
TEST(FortioReadFixed, ControlCharactersAtEveryColumn) {
  for (std::size_t length = 1; length <= 40; ++length)
    for (std::size_t at = 0; at < length; ++at)
      for (const char c : {'\t', '\x01', '\x1f', '\x7f'}) {
        std::string line(length, '1');
        line[at] = c;
        Text t(line + "\n");
        std::vector<Value> v;
        // The layout reads just column 1, yet a control character further on must be reported too:
        // the whole line is checked, not only the fields.
        const std::string msg = messageOf([&] { readFixed(t.src, "(I1)", v, "q"); });
        // The comma after the number keeps column 1 from matching column 12.
        EXPECT_NE(msg.find("column " + std::to_string(at + 1) + ","), std::string::npos) << msg;
      }
  // The last two bytes are negative where char is signed, so a plain comparison with the blank
  // would wrongly take them for control characters.
  for (const char c : {' ', '~', '\x80', '\xff'}) {  // not control characters
    Text t(std::string(17, c) + "\n");
    std::vector<Value> v;
    EXPECT_NO_THROW(readFixed(t.src, "(A17)", v, "q"));
  }
}

TEST(FortioReadFixed, RefusedFields) {
  // An exponent may lack its letter, but a letter or sign without digits after it is refused, and
  // so is an exponent with no digits before it.
  const char* reals[] = {"12.3.4", "nan", "inf", "1e999", "1.5E", "--1", "abc", "0x10", "+", "1.5E+", "E5"};
  for (const char* line : reals) {
    Text t(line);
    std::vector<Value> v;
    EXPECT_THROW(readFixed(t.src, "(F10.0)", v, "q"), InputError) << line;
  }
  // The last case fills the ten columns and would fit the std::int64_t that holds the value, but
  // it is still refused: the accepted range is narrower than that type.
  const char* ints[] = {"1.5", "1e3", "12a", "-", "9999999999"};
  for (const char* line : ints) {
    Text t(line);
    std::vector<Value> v;
    EXPECT_THROW(readFixed(t.src, "(I10)", v, "q"), InputError) << line;
  }
}

TEST(FortioReadFixed, LinesGroupsAndEnds) {
  {
    // Fields beyond the descriptors are ignored; '/' goes to the next line;
    // groups repeat; A keeps the characters as they stand.
    Text t("ab cdEXTRA\n 12 34 56\nlast\n");
    std::vector<Value> v;
    ASSERT_TRUE(readFixed(t.src, "(A2,1X,A2/3(1X,I2))", v, "q"));
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(std::get<std::string>(v[0].get()), "ab");
    EXPECT_EQ(std::get<std::string>(v[1].get()), "cd");
    EXPECT_EQ(std::get<std::int64_t>(v[4].get()), 56);
    ASSERT_TRUE(readFixed(t.src, "(A8)", v, "q"));
    EXPECT_EQ(std::get<std::string>(v[0].get()), "last    ");
    // Input that ends before a record starts is the normal way to finish: the call returns false
    // and empties the values. Input that ends inside a record throws, as the next case shows.
    EXPECT_FALSE(readFixed(t.src, "(A8)", v, "q"));  // end before the record
    EXPECT_TRUE(v.empty());
  }
  {
    Text t("1\n", "magic.dat");
    std::vector<Value> v;
    EXPECT_EQ(messageOf([&] { readFixed(t.src, "(I4/5X,F10.0)", v, "mineral record"); }),
              "magic.dat, end of input after line 1, mineral record: the record is incomplete");
  }
  {
    Text t("   1\n     12.3.4\n", "magic.dat");
    std::vector<Value> v;
    // 5X skips five columns, so the first F15.0 covers columns 6 to 20. The message names the
    // single field without its repeat count and quotes its text without the padding.
    EXPECT_EQ(messageOf([&] { readFixed(t.src, "(I4/5X,4F15.0)", v, "mineral record"); }),
              "magic.dat, line 2, columns 6-20 (F15.0), mineral record: \"12.3.4\" is not a number");
  }
  {
    Text t("  1.5\n", "magic.dat");
    std::vector<Value> v;
    EXPECT_EQ(messageOf([&] { readFixed(t.src, "(I5)", v, "counts"); }),
              "magic.dat, line 1, columns 1-5 (I5), counts: \"1.5\" is not an integer");
  }
  {
    // Layouts that cannot be read are programming errors.
    Text t("x\n");
    std::vector<Value> v;
    // Input has no use for a literal, and an A without a width does not say how many columns to
    // take.
    EXPECT_THROW(readFixed(t.src, "('x',I4)", v, "q"), std::logic_error);
    EXPECT_THROW(readFixed(t.src, "(A)", v, "q"), std::logic_error);
  }
}

}  // namespace
}  // namespace kw::fio
