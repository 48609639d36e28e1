// F and E fields against a slow reference that rounds the complete decimal
// expansion of the binary value (the way the fields were first written), over
// random values of every kind: arbitrary bit patterns, decimal-looking values,
// exact ties, carries, neighbours of powers of ten, huge, tiny and subnormal
// values, signed zeros, NaN and the infinities, in fields that just fit or
// overflow. Also the parsed-layout cache: texts used again, many layouts,
// run-time layouts whose text changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fortio/fortio.h"

namespace kw::fio {
namespace {

// ---- The reference ------------------------------------------------------

struct Expansion {
  std::string whole;     // at least one digit
  std::string fraction;  // may be empty
};

// Every finite double is a multiple of 2^-1074, so 1074 fraction digits in
// fixed notation are its exact value.
Expansion expand(double v) {
  static char buf[1500];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 1074);
  std::string s(buf, r.ptr);
  const std::size_t dot = s.find('.');
  Expansion x{s.substr(0, dot), s.substr(dot + 1)};
  while (!x.fraction.empty() && x.fraction.back() == '0') x.fraction.pop_back();
  return x;
}

bool addOne(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

std::string justified(const std::string& s, int w) {
  if (s.size() > static_cast<std::size_t>(w)) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

std::string nonFinite(double v, int w) { return justified(std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf"), w); }

// Fw.d: half a unit of the last place or more of the exact value rounds up.
std::string referenceF(double v, int w, int d) {
  if (!std::isfinite(v)) return nonFinite(v, w);
  Expansion x = expand(v);
  const std::size_t places = static_cast<std::size_t>(d);
  if (x.fraction.size() > places) {
    const bool up = x.fraction[places] >= '5';
    x.fraction.resize(places);
    if (up && addOne(x.fraction) && addOne(x.whole)) x.whole.insert(0, 1, '1');
  }
  x.fraction.resize(places, '0');
  const bool zero = x.whole.find_first_not_of('0') == std::string::npos &&
                    x.fraction.find_first_not_of('0') == std::string::npos;
  std::string s = std::signbit(v) && !zero ? "-" : "";
  if (!(d > 0 && x.whole == "0")) s += x.whole;
  return justified(s + "." + x.fraction, w);
}

// Ew.d: d significant digits, mantissa in [0.1, 1).
std::string referenceE(double v, int w, int d) {
  if (!std::isfinite(v)) return nonFinite(v, w);
  const std::size_t n = static_cast<std::size_t>(d);
  std::string digits(n, '0');
  int exponent = 0;
  if (v != 0.0) {
    const Expansion x = expand(v);
    const std::string all = x.whole + x.fraction;
    const std::size_t lead = all.find_first_not_of('0');
    exponent = static_cast<int>(x.whole.size()) - static_cast<int>(lead);
    digits = all.substr(lead, n);
    const bool up = lead + n < all.size() && all[lead + n] >= '5';
    digits.resize(n, '0');
    if (up && addOne(digits)) {
      digits.insert(0, 1, '1');
      digits.resize(n);
      ++exponent;
    }
  }
  const int mag = std::abs(exponent);
  char tail[16];
  if (mag <= 99)
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', mag);
  else
    std::snprintf(tail, sizeof tail, "%c%03d", exponent < 0 ? '-' : '+', mag);
  return justified(std::string(v < 0 ? "-" : "") + "." + digits + tail, w);
}

// ---- Random values ------------------------------------------------------

class Values {
 public:
  explicit Values(std::uint64_t seed) : rng_(seed) {}

  double next() {
    const double sign = pick(2) ? -1.0 : 1.0;
    switch (pick(8)) {
      case 0: {  // any bit pattern
        const std::uint64_t bits = rng_();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
      }
      case 1: {  // decimal-looking: up to 17 digits, up to 25 decimals
        const double k = static_cast<double>(rng_() % pow10(1 + pick(17)));
        return sign * k / std::pow(10.0, pick(26));
      }
      case 2: {  // dyadic values with short expansions: exact ties for many widths
        const std::uint64_t odd = (rng_() % (std::uint64_t{1} << (1 + pick(40)))) | 1;
        return sign * std::ldexp(static_cast<double>(odd), pick(111) - 70);
      }
      case 3: {  // neighbours of powers of ten, and 9.99..95-like values
        double x = std::pow(10.0, pick(61) - 30);
        for (int steps = pick(7) - 3; steps != 0; steps += steps > 0 ? -1 : 1)
          x = std::nextafter(x, steps > 0 ? INFINITY : 0.0);
        if (pick(2)) x *= 1 - 5 * std::pow(10.0, -(1 + pick(12)));
        return sign * x;
      }
      case 4: {
        static constexpr double kSpecial[] = {0.0,  NAN,     INFINITY, DBL_MAX, DBL_MIN, 4.9e-324, 2.2e-308, 1e18,
                                              9.2e18, 1e19,  0.5,      0.125,   2.5,     1.005,    99.95,    0.9995,
                                              0.35, 0.15,   1e-5,     123.456, 1e300,   1e-300};
        return sign * kSpecial[pick(static_cast<int>(std::size(kSpecial)))];
      }
      case 5:  // table-like values
        return static_cast<double>(pick(2000001) - 1000000) / std::pow(10.0, pick(8));
      case 6:  // single-precision constants widened
        return sign * static_cast<double>(static_cast<float>(std::ldexp(static_cast<double>(rng_() >> 11), pick(80) - 70)));
      default:  // any magnitude
        return sign * std::ldexp(static_cast<double>(rng_() >> 11), pick(300) - 200);
    }
  }
  int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

 private:
  static std::uint64_t pow10(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
  }
  std::mt19937_64 rng_;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kCases = 40'000;
#else
constexpr int kCases = 400'000;
#endif

TEST(FortioRounding, FixedFieldsMatchTheExactExpansion) {
  Values values(20240601);
  int checked = 0;
  for (int i = 0; i < kCases; ++i) {
    const double v = values.next();
    const int w = 1 + values.pick(values.pick(6) == 0 ? 60 : 24);
    const int d = values.pick(values.pick(6) == 0 ? 40 : 12);
    const std::string expected = referenceF(v, w, d);
    const std::string got = fmtF(v, w, d);
    if (got != expected) {
      ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << v << ") in F" << w << "." << d << ": got \""
                    << got << "\", expected \"" << expected << "\"";
      if (++checked > 10) break;
    }
  }
}

TEST(FortioRounding, ExponentFieldsMatchTheExactExpansion) {
  Values values(19860415);
  int checked = 0;
  for (int i = 0; i < kCases; ++i) {
    const double v = values.next();
    const int w = 1 + values.pick(values.pick(6) == 0 ? 60 : 24);
    const int d = 1 + values.pick(values.pick(6) == 0 ? 30 : 12);
    const std::string expected = referenceE(v, w, d);
    const std::string got = fmtE(v, w, d);
    if (got != expected) {
      ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << v << ") in E" << w << "." << d << ": got \""
                    << got << "\", expected \"" << expected << "\"";
      if (++checked > 10) break;
    }
  }
}

// Ties at every number of decimals: k / 2^(d+1) with k odd lies exactly
// half-way between two values of d decimals; the field rounds away from zero.
TEST(FortioRounding, ExactTiesRoundAwayFromZero) {
  for (int d = 0; d <= 20; ++d) {
    for (std::uint64_t k : {1ull, 3ull, 5ull, 7ull, 11ull, 99ull, 12345ull, 999999ull, 1234567891ull}) {
      const double v = std::ldexp(static_cast<double>(k), -(d + 1));
      for (const double x : {v, -v}) {
        EXPECT_EQ(fmtF(x, 40, d), referenceF(x, 40, d)) << x << " in F40." << d;
        for (int e = 1; e <= 17; ++e) EXPECT_EQ(fmtE(x, 40, e), referenceE(x, 40, e)) << x << " in E40." << e;
      }
    }
  }
  // Values whose decimal text ends in 5 but whose binary value does not:
  // 0.35 is 0.34999..., 0.45 is 0.45000...
  EXPECT_EQ(fmtF(0.35, 4, 1), "  .3");
  EXPECT_EQ(fmtF(0.45, 4, 1), "  .5");
  EXPECT_EQ(fmtE(0.35, 8, 1), "  .3E+00");
  EXPECT_EQ(fmtE(0.45, 8, 1), "  .5E+00");
  EXPECT_EQ(fmtF(0.125, 5, 2), "  .13");
  // 0x1.fd8d1d3cfc9cep+46 is exactly 140064374865703.21875 (a multiple of
  // 2^-6): a tie at four decimals, away from zero.
  EXPECT_EQ(fmtF(0x1.fd8d1d3cfc9cep+46, 30, 4), "          140064374865703.2188");
  EXPECT_EQ(fmtF(0x1.fd8d1d3cfc9cep+46, 30, 5), "         140064374865703.21875");
  EXPECT_EQ(fmtF(0x1.fd8d1d3cfc9cfp+46, 30, 4), "          140064374865703.2344");  // .234375
  EXPECT_EQ(fmtE(-2.5, 8, 1), " -.3E+01");
}

// More decimals than the integer arithmetic takes (and than the field is
// wide): the exact expansion, or asterisks; nothing written past the field.
TEST(FortioRounding, ManyDecimals) {
  EXPECT_EQ(fmtF(0.0, 5, 222), "*****");
  EXPECT_EQ(fmtF(-0.0, 224, 222), " ." + std::string(222, '0'));
  EXPECT_EQ(fmtF(0.1, 40, 37), "  .1000000000000000055511151231257827021");
  EXPECT_EQ(fmtE(0.0, 5, 200), "*****");
  EXPECT_EQ(fmtE(0.0, 206, 200), " ." + std::string(200, '0') + "E+00");
  EXPECT_EQ(format("(3(F5.222,1X)/)", {0.0, 1.0, -2.5}), (std::vector<std::string>{"***** ***** *****", ""}));
}

// Reals read from fixed fields: the correctly rounded value of the decimal
// text (strtod of the same number), with the implied decimals of Fw.d when
// no point is written.
TEST(FortioRounding, FixedFieldReadsAreCorrectlyRounded) {
  Values values(777);
  int failures = 0;
  for (int i = 0; i < kCases / 4 && failures < 10; ++i) {
    const int d = values.pick(6);
    std::string digits;
    const int nd = 1 + values.pick(values.pick(4) == 0 ? 24 : 10);
    for (int k = 0; k < nd; ++k) digits += static_cast<char>('0' + values.pick(10));
    const bool point = values.pick(2) == 0;
    const int at = values.pick(nd + 1);  // digits before the point
    std::string text = values.pick(3) == 0 ? "-" : "";
    text += point ? digits.substr(0, static_cast<std::size_t>(at)) + "." + digits.substr(static_cast<std::size_t>(at)) : digits;
    int exponent = 0;
    const bool hasExponent = values.pick(3) == 0;
    if (hasExponent) {
      exponent = values.pick(61) - 30;
      text += "E" + std::to_string(exponent);
    }
    // the same number for strtod: digits, point, and the exponent less the
    // implied decimals
    std::string plain = text.substr(0, text.find('E'));
    plain += "e" + std::to_string(exponent - (point ? 0 : d));
    const double expected = std::strtod(plain.c_str(), nullptr);

    char layout[16];
    std::snprintf(layout, sizeof layout, "(F30.%d)", d);
    std::istringstream in(std::string(30 - text.size(), ' ') + text + "\n");
    InputSource src(&in, "test");
    std::vector<Value> out;
    ASSERT_TRUE(readFixed(src, Layout::runtime(layout), out, "field"));
    const double got = std::get<double>(out.at(0).get());
    if (std::memcmp(&got, &expected, sizeof got) != 0) {
      ADD_FAILURE() << "\"" << text << "\" in F30." << d << ": got " << std::hexfloat << got << ", expected " << expected;
      ++failures;
    }
  }
}

// ---- The parsed-layout cache ---------------------------------------------

// 300 distinct constant layouts, more than the first size of the cache.
struct ManyTexts {
  std::array<std::array<char, 16>, 300> text{};
};

constexpr ManyTexts kManyTexts = [] {
  ManyTexts t;
  for (std::size_t i = 0; i < t.text.size(); ++i) {
    // (I<w>,'#<i>')
    std::array<char, 16>& s = t.text[i];
    std::size_t n = 0;
    const std::size_t w = 1 + i % 9;
    s[n++] = '(';
    s[n++] = 'I';
    s[n++] = static_cast<char>('0' + w);
    s[n++] = ',';
    s[n++] = '\'';
    s[n++] = '#';
    s[n++] = static_cast<char>('0' + i / 100);
    s[n++] = static_cast<char>('0' + i / 10 % 10);
    s[n++] = static_cast<char>('0' + i % 10);
    s[n++] = '\'';
    s[n++] = ')';
  }
  return t;
}();

template <std::size_t... I>
constexpr std::array<Layout, sizeof...(I)> manyLayouts(std::index_sequence<I...>) {
  return {Layout(kManyTexts.text[I].data())...};
}

TEST(FortioLayoutCache, ManyLayoutsUsedAgain) {
  constexpr auto layouts = manyLayouts(std::make_index_sequence<300>{});
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      const int w = static_cast<int>(1 + i % 9);
      char tail[24];
      std::snprintf(tail, sizeof tail, "#%03zu", i);
      ASSERT_EQ(format(layouts[i], {7}), std::vector<std::string>{std::string(static_cast<std::size_t>(w) - 1, ' ') + "7" + tail})
          << layouts[i].text() << " round " << round;
    }
  }
}

TEST(FortioLayoutCache, RuntimeLayoutTextMayChange) {
  char text[32] = "(I3,'|')";
  EXPECT_EQ(format(Layout::runtime(text), {42}), std::vector<std::string>{" 42|"});
  std::strcpy(text, "(2(F6.2))");
  EXPECT_EQ(format(Layout::runtime(text), {1.5, -0.125}), std::vector<std::string>{"  1.50  -.13"});
  std::strcpy(text, "(A2,'x')");
  EXPECT_EQ(format(Layout::runtime(text), {"abc"}), std::vector<std::string>{"abx"});
  EXPECT_FALSE(Layout::runtime(text).constantText());
  constexpr Layout constant = "(I3)";
  EXPECT_TRUE(constant.constantText());
}

// Groups of one descriptor (7(E15.6)) are run as one repeated field: the
// stop at the first missing value and the reversion to such a group are
// those of the group.
TEST(FortioLayoutCache, GroupsOfOneField) {
  using Records = std::vector<std::string>;
  EXPECT_EQ(format("(1X,3(I2))", {1, 2}), Records{"  1 2"});
  EXPECT_EQ(format("(I1,2(I2),'e')", {1, 2, 3, 4, 5, 6}), (Records{"1 2 3e", " 4 5e", " 6"}));
  EXPECT_EQ(format("(2(2(I1)),'|')", {1, 2, 3, 4, 5}), (Records{"1234|", "5"}));
  EXPECT_EQ(format("(1X,2F7.1,11(E12.4))", {1.0, 2.0, 3.0}), Records{"     1.0    2.0   .3000E+01"});
}

}  // namespace
}  // namespace kw::fio
