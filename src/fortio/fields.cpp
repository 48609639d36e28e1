// The fields of record output: Iw, Fw.d and Ew.d written in place,
// correctly rounded.
#include "fortio/fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>

namespace kw::fio::fields {

namespace {

// ---- Fields ---------------------------------------------------------------

// s (n characters) right-justified in the w columns at out, or w asterisks
// when it is longer.
void justify(char* out, int w, const char* s, std::size_t n) {
  const std::size_t width = static_cast<std::size_t>(w);
  if (n > width) {
    std::memset(out, '*', width);
    return;
  }
  std::memset(out, ' ', width - n);
  std::memcpy(out + (width - n), s, n);
}

// NaN and the infinities in F and E fields.
void writeNonFinite(char* out, double v, int w) {
  const char* s = std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf");
  justify(out, w, s, std::strlen(s));
}

// -- Rounding on the exact decimal expansion: every value and every number
// of decimals, at a few thousand instructions a field (the fields below
// fall back on it for magnitudes and decimals beyond their integers).

// The exact decimal expansion of |v| (finite): integer digits and fraction
// digits. Every double is a multiple of a power of two, so enough fraction
// digits make the expansion exact; rounding is then done on these digits.
struct Decimal {
  std::string whole;     // at least one digit
  std::string fraction;  // may be empty
};

Decimal exactDecimal(double v) {
  const double x = std::fabs(v);
  int e2 = 0;
  std::frexp(x, &e2);
  const int places = std::max(0, 53 - e2);  // x is a multiple of 2^-places
  std::string buf(static_cast<std::size_t>(places) + 340, '\0');
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, places);
  const std::string s(buf.data(), r.ptr);
  const std::size_t dot = s.find('.');
  if (dot == std::string::npos) return {s, ""};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// Adds one unit in the last place of a digit string; true on a carry out
// of the first digit ("99" -> "00").
bool increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

void writeText(char* out, int w, const std::string& s) { justify(out, w, s.data(), s.size()); }

// Fw.d on the expansion: a digit 5 or more after the last decimal rounds up.
void exactF(char* out, double v, int w, int d) {
  Decimal x = exactDecimal(v);
  const std::size_t places = static_cast<std::size_t>(d);
  if (x.fraction.size() > places) {
    const bool up = x.fraction[places] >= '5';
    x.fraction.resize(places);
    if (up && increment(x.fraction) && increment(x.whole)) x.whole.insert(0, 1, '1');
  }
  x.fraction.resize(places, '0');
  const bool zero = x.whole.find_first_not_of('0') == std::string::npos &&
                    x.fraction.find_first_not_of('0') == std::string::npos;
  std::string s = (std::signbit(v) && !zero) ? "-" : "";
  if (!(d > 0 && x.whole == "0")) s += x.whole;
  s += '.';
  s += x.fraction;
  writeText(out, w, s);
}

// Ew.d on the expansion: d significant digits, rounded as in exactF.
void exactE(char* out, double v, int w, int d) {
  const std::size_t n = static_cast<std::size_t>(d);
  std::string digits;
  int exponent = 0;
  if (v == 0.0) {
    digits.assign(n, '0');
  } else {
    const Decimal x = exactDecimal(v);
    const std::string all = x.whole + x.fraction;
    const std::size_t lead = all.find_first_not_of('0');  // v != 0: exists
    exponent = static_cast<int>(x.whole.size()) - static_cast<int>(lead);
    digits = all.substr(lead, n);
    const bool up = lead + n < all.size() && all[lead + n] >= '5';
    digits.resize(n, '0');
    if (up && increment(digits)) {
      digits.insert(0, 1, '1');
      digits.resize(n);
      ++exponent;
    }
  }
  std::string s;
  if (v < 0) s += '-';
  s += '.';
  s += digits;
  const int mag = exponent < 0 ? -exponent : exponent;
  if (mag > 999) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return;
  }
  const char sign = exponent < 0 ? '-' : '+';
  if (mag <= 99) {
    s += 'E';
    s += sign;
    s += static_cast<char>('0' + mag / 10);
    s += static_cast<char>('0' + mag % 10);
  } else {
    s += sign;
    s += std::to_string(mag);
  }
  writeText(out, w, s);
}

// -- Integer arithmetic: the same digits for the usual magnitudes, at 150 to
// 200 instructions a field. A double is x = m 2^e (m < 2^53), so
// x 10^s = m 2^(e+s) 5^s is a quotient of integers that fit 128 bits when
// |s| <= 27: its integer part and whether the rest reaches one half are
// then exact, ties included.

__extension__ typedef unsigned __int128 U128;

constexpr int kMaxScale = 27;  // 5^27 < 2^63
constexpr auto kPow5 = [] {
  std::array<std::uint64_t, kMaxScale + 1> a{};
  a[0] = 1;
  for (std::size_t i = 1; i < a.size(); ++i) a[i] = a[i - 1] * 5;
  return a;
}();
constexpr auto kPow10 = [] {
  std::array<std::uint64_t, 20> a{};  // up to 10^19 < 2^64
  a[0] = 1;
  for (std::size_t i = 1; i < a.size(); ++i) a[i] = a[i - 1] * 10;
  return a;
}();
constexpr int kMaxFastE = 18;  // d + 1 digits below 10^19

// x = m 2^e for a finite x > 0.
void decompose(double x, std::uint64_t& m, int& e) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>(bits >> 52) & 0x7ff;
  m = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) {
    e = -1074;
  } else {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
}

// floor(n log10(2)) for |n| <= 1650.
constexpr int floorLog10Pow2(int n) { return n >= 0 ? (n * 78913) >> 18 : -((((-n) * 78913) >> 18) + 1); }

// floor(m 2^e 10^s) and whether the rest is at least one half, exactly.
struct Scaled {
  std::uint64_t q = 0;
  bool half = false;
  bool ok = false;  // false when |s| > 27 or q >= 2^63
};

Scaled scaleExactAll(std::uint64_t m, int e, int s) {
  constexpr U128 kLimit = U128{1} << 63;
  const int a = e + s;
  U128 quot = 0;
  bool half = false;
  if (s >= 0) {
    if (s > kMaxScale) return {};
    const U128 p = U128{m} * kPow5[static_cast<std::size_t>(s)];  // below 2^116
    if (a >= 0) {
      if (a >= 63 || p >= (kLimit >> a)) return {};
      quot = p << a;
    } else {
      const int sh = -a;
      if (sh > 117) return {0, false, true};  // p < 2^(sh - 1)
      quot = p >> sh;
      half = ((p >> (sh - 1)) & 1) != 0;
    }
  } else {
    if (-s > kMaxScale) return {};
    const std::uint64_t f = kPow5[static_cast<std::size_t>(-s)];
    if (a >= 0) {
      if (static_cast<int>(std::bit_width(m)) + a > 127) return {};
      const U128 n = U128{m} << a;
      quot = n / f;
      const U128 r = n - quot * f;
      half = 2 * r >= f;
    } else {
      const int sh = -a;
      if (static_cast<int>(std::bit_width(f)) + sh > 126) return {0, false, true};  // the denominator exceeds 2m
      const U128 den = U128{f} << sh;
      if ((den >> 64) == 0) {
        const auto d64 = static_cast<std::uint64_t>(den);
        quot = m / d64;
        half = 2 * U128{m % d64} >= den;
      } else {
        quot = 0;  // m < 2^64 <= den
        half = 2 * U128{m} >= den;
      }
    }
  }
  if (quot >= kLimit) return {};
  return {static_cast<std::uint64_t>(quot), half, true};
}

constexpr auto kDigitPairs = [] {
  std::array<char, 200> a{};
  for (std::size_t i = 0; i < 100; ++i) {
    a[2 * i] = static_cast<char>('0' + i / 10);
    a[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return a;
}();

// Writes the last `count` digits of q (leading zeros included) backwards
// from `end` and returns the first; q keeps the digits before them.
template <class U>
char* lastDigits(char* end, U& q, int count) {
  char* p = end;
  for (; count >= 2; count -= 2) {
    const auto r = static_cast<std::size_t>(q % 100);
    q /= 100;
    p -= 2;
    std::memcpy(p, kDigitPairs.data() + 2 * r, 2);
  }
  if (count > 0) {
    *--p = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  return p;
}

// The same for a fixed count and q < 10^N <= 10^9 (the mantissas of E
// fields), unrolled.
template <int N>
char* digitsOf(char* end, std::uint32_t q) {
  char* p = end;
  for (int count = N; count >= 2; count -= 2) {
    p -= 2;
    std::memcpy(p, kDigitPairs.data() + 2 * (q % 100), 2);
    q /= 100;
  }
  if constexpr (N % 2 == 1) *--p = static_cast<char>('0' + q);
  return p;
}

char* mantissaDigits(char* end, std::uint64_t q, int count) {
  switch (count) {
    case 1: return digitsOf<1>(end, static_cast<std::uint32_t>(q));
    case 2: return digitsOf<2>(end, static_cast<std::uint32_t>(q));
    case 3: return digitsOf<3>(end, static_cast<std::uint32_t>(q));
    case 4: return digitsOf<4>(end, static_cast<std::uint32_t>(q));
    case 5: return digitsOf<5>(end, static_cast<std::uint32_t>(q));
    case 6: return digitsOf<6>(end, static_cast<std::uint32_t>(q));
    case 7: return digitsOf<7>(end, static_cast<std::uint32_t>(q));
    case 8: return digitsOf<8>(end, static_cast<std::uint32_t>(q));
    case 9: return digitsOf<9>(end, static_cast<std::uint32_t>(q));
    default: return lastDigits(end, q, count);
  }
}

char* lastDigits64(char* end, std::uint64_t& q, int count) {
  if (q > 0xffffffffu) return lastDigits(end, q, count);
  auto s = static_cast<std::uint32_t>(q);  // cheaper divisions
  char* p = lastDigits(end, s, count);
  q = s;
  return p;
}

// scaleExactAll with the usual case (a fraction of 1 to 63 bits, a
// quotient below 2^63) inline.
[[gnu::always_inline]] inline Scaled scaleExact(std::uint64_t m, int e, int s) {
  const int a = e + s;
  if (s >= 0 && s <= kMaxScale && a < 0 && a > -64) {
    const U128 p = U128{m} * kPow5[static_cast<std::size_t>(s)];
    const int sh = -a;
    const U128 quot = p >> sh;
    if ((quot >> 63) == 0)
      return {static_cast<std::uint64_t>(quot), ((static_cast<std::uint64_t>(p) >> (sh - 1)) & 1) != 0, true};
  }
  return scaleExactAll(m, e, s);
}

// The number of digits of q > 0.
int digitCount(std::uint64_t q) {
  const int t = (static_cast<int>(std::bit_width(q)) * 1233) >> 12;  // about log10(2^bits), at most 19
  return t + 1 - (q < kPow10[static_cast<std::size_t>(t)] ? 1 : 0);
}

// The writers below fill the w columns at `out`, which hold blanks.

void fillAsterisks(char* out, int w) { std::memset(out, '*', static_cast<std::size_t>(w)); }

// Fw.d: the decimal digits of the binary value, correctly rounded, with
// exact ties (0.125 in F5.2) rounded away from zero as the Fortran run-time
// libraries do; no 0 in front of the point when the integer part is 0 and
// d > 0 (with d = 0 the field keeps "0."); no minus sign when every printed
// digit is 0, so that a small negative value that rounds to zero, and -0.0,
// print as zero.

}  // namespace

void writeI(char* out, std::int64_t v, int w) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  justify(out, w, buf, static_cast<std::size_t>(r.ptr - buf));
}

void writeF(char* out, double v, int w, int d) {
  if (!std::isfinite(v)) return writeNonFinite(out, v, w);
  const double x = std::fabs(v);
  if (x >= 1e18 && w < 20) return fillAsterisks(out, w);  // 19 integer digits and the point
  std::uint64_t q = 0;
  if (x != 0.0) {
    std::uint64_t m = 0;
    int e = 0;
    decompose(x, m, e);
    const Scaled r = scaleExact(m, e, d);
    if (!r.ok) return exactF(out, v, w, d);
    q = r.q + (r.half ? 1 : 0);  // q < 2^63
  }
  // [-][integer digits].decimals, the integer digits left out when they
  // are 0 (except for d = 0)
  const int digits = q == 0 ? 0 : digitCount(q);
  const int whole = digits > d ? digits - d : (d == 0 ? 1 : 0);
  const bool minus = std::signbit(v) && q != 0;
  const int length = (minus ? 1 : 0) + whole + 1 + d;
  if (length > w) return fillAsterisks(out, w);
  char* p = lastDigits64(out + w, q, d);
  *--p = '.';
  if (whole > 0) p = lastDigits64(p, q, whole);
  if (minus) *--p = '-';
}

// Ew.d: [-].ddddE+ee with 0.1 <= mantissa < 1, correctly rounded (ties away
// from zero); an exponent of three digits takes the place of the E
// (.1234+100); zero is .000E+00 without sign.
void writeE(char* out, double v, int w, int d) {
  if (!std::isfinite(v)) return writeNonFinite(out, v, w);
  if (d > kMaxFastE) return exactE(out, v, w, d);
  const int length = (v < 0 ? 1 : 0) + 1 + d + 4;
  if (length > w) return fillAsterisks(out, w);
  std::uint64_t q = 0;
  int exponent = 0;  // v = .digits 10^exponent
  if (v != 0.0) {
    std::uint64_t m = 0;
    int e = 0;
    decompose(std::fabs(v), m, e);
    // |v| lies in [2^(b-1), 2^b): its exponent is g or g + 1
    const int b = static_cast<int>(std::bit_width(m)) + e;
    int g = floorLog10Pow2(b - 1) + 1;
    const Scaled r = scaleExact(m, e, d - g);
    if (!r.ok) return exactE(out, v, w, d);
    q = r.q;
    bool half = r.half;
    const std::size_t n = static_cast<std::size_t>(d);
    if (q >= kPow10[n]) {  // one digit more: the exponent is g + 1
      half = q % 10 >= 5;
      q /= 10;
      ++g;
    } else if (q < kPow10[n - 1]) {
      return exactE(out, v, w, d);  // not reached
    }
    if (half && ++q == kPow10[n]) {
      q = kPow10[n - 1];
      ++g;
    }
    exponent = g;
  }
  char* p = out + w;
  const int mag = exponent < 0 ? -exponent : exponent;  // at most 324
  p -= 2;
  std::memcpy(p, kDigitPairs.data() + 2 * (mag <= 99 ? mag : mag % 100), 2);
  if (mag > 99) *--p = static_cast<char>('0' + mag / 100);
  *--p = exponent < 0 ? '-' : '+';
  if (mag <= 99) *--p = 'E';
  p = mantissaDigits(p, q, d);  // q < 10^d
  *--p = '.';
  if (v < 0) *--p = '-';
}

}  // namespace kw::fio::fields
