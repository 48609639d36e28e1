#include "fortio/fortio.h"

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

namespace kw::fio {

namespace detail {

void malformedLayout(const char* reason, int offset) {
  throw std::logic_error(std::string("malformed layout at offset ") + std::to_string(offset) + ": " + reason);
}

}  // namespace detail

namespace {

// ---- Parsed layouts -----------------------------------------------------

// One item of a parsed layout. The items stand in one array: a group is
// followed by its items and an End, and the whole layout ends with an End.
struct Op {
  enum class Kind : std::uint8_t { Edit, Skip, Literal, Slash, Group, End };
  Kind kind = Kind::End;
  char edit = 0;  // 'I', 'F', 'E', 'A'
  bool hasWidth = false;
  int repeat = 1;           // Edit, Group
  int w = 0;                // Edit: width; Skip: count
  int d = 0;                // Edit: decimals
  std::uint32_t first = 0;  // Literal: offset in the text pool; Group: index of its End
  std::uint32_t size = 0;   // Literal: length
  bool single = false;      // Group: of one I, F, E or A item only (n(E12.4))
};

struct Program {
  std::vector<Op> ops;
  std::string pool;                     // literal texts, quotes undoubled
  std::size_t revert = 0;               // where values left over start again
  bool revertHasData = false;           // a field at or after `revert`
  std::size_t recordLength = 0;         // longest record when every field has a value (estimate)
  std::size_t recordCount = 1;          // records when every field has a value (estimate)
  const char* inputProblem = nullptr;   // first item that cannot be read
};

class ProgramBuilder {
 public:
  explicit ProgramBuilder(Program& p) : p_(p) {}

  void edit(char kind, int repeat, int w, int d, bool hasWidth) {
    Op op;
    op.kind = Op::Kind::Edit;
    op.edit = kind;
    op.repeat = repeat;
    op.w = w;
    op.d = d;
    op.hasWidth = hasWidth;
    p_.ops.push_back(op);
  }
  void skip(int count) {
    Op op;
    op.kind = Op::Kind::Skip;
    op.w = count;
    p_.ops.push_back(op);
  }
  void literal(const char* first, const char* last) {
    Op op;
    op.kind = Op::Kind::Literal;
    op.first = static_cast<std::uint32_t>(p_.pool.size());
    for (const char* c = first; c != last; ++c) {
      p_.pool += *c;
      if (*c == '\'') ++c;  // '' stands for one quote
    }
    op.size = static_cast<std::uint32_t>(p_.pool.size() - op.first);
    p_.ops.push_back(op);
  }
  void slash() {
    Op op;
    op.kind = Op::Kind::Slash;
    p_.ops.push_back(op);
  }
  void open(int repeat) {
    Op op;
    op.kind = Op::Kind::Group;
    op.repeat = repeat;
    groups_.push_back(p_.ops.size());
    p_.ops.push_back(op);
  }
  void close() {
    Op& group = p_.ops[groups_.back()];
    group.first = static_cast<std::uint32_t>(p_.ops.size());
    group.single = group.first == groups_.back() + 2 && p_.ops[groups_.back() + 1].kind == Op::Kind::Edit;
    groups_.pop_back();
    p_.ops.push_back(Op{});
  }

 private:
  Program& p_;
  std::vector<std::size_t> groups_;
};

// The sizes of the records a layout gives when every field has a value, for
// reserving; gives up after a bounded number of steps (nested repeats).
class RecordSizer {
 public:
  explicit RecordSizer(const Program& p) : p_(p) {}
  bool run(std::size_t i) {
    for (;; ++i) {
      if (--budget_ < 0) return false;
      const Op& op = p_.ops[i];
      switch (op.kind) {
        case Op::Kind::End:
          return true;
        case Op::Kind::Edit:
          add(static_cast<std::size_t>(op.repeat) * static_cast<std::size_t>(op.w));
          break;
        case Op::Kind::Skip:
          add(static_cast<std::size_t>(op.w));
          break;
        case Op::Kind::Literal:
          add(op.size);
          break;
        case Op::Kind::Slash:
          ++count;
          current_ = 0;
          break;
        case Op::Kind::Group:
          for (int r = 0; r < op.repeat; ++r)
            if (!run(i + 1)) return false;
          i = op.first;
          break;
      }
    }
  }
  std::size_t longest = 0;
  std::size_t count = 1;

 private:
  void add(std::size_t n) {
    current_ += n;
    longest = std::max(longest, current_);
  }
  const Program& p_;
  long budget_ = 4096;
  std::size_t current_ = 0;
};

std::unique_ptr<Program> compile(const char* text) {
  auto p = std::make_unique<Program>();
  ProgramBuilder b(*p);
  const detail::LayoutError e = detail::LayoutParser<ProgramBuilder>(text, b).run();
  if (e.message != nullptr) detail::malformedLayout(e.message, e.offset);
  p->ops.push_back(Op{});
  // Reversion restarts at the last top-level group, or at the beginning.
  for (std::size_t i = 0; p->ops[i].kind != Op::Kind::End; ++i) {
    if (p->ops[i].kind == Op::Kind::Group) {
      p->revert = i;
      i = p->ops[i].first;
    }
  }
  for (std::size_t i = p->revert; i < p->ops.size(); ++i)
    if (p->ops[i].kind == Op::Kind::Edit) p->revertHasData = true;
  for (const Op& op : p->ops) {
    if (op.kind == Op::Kind::Literal) {
      p->inputProblem = "a literal cannot be read";
      break;
    }
    if (op.kind == Op::Kind::Edit && op.edit == 'A' && !op.hasWidth) {
      p->inputProblem = "A needs a width for reading";
      break;
    }
  }
  RecordSizer sizer(*p);
  if (sizer.run(0)) {
    p->recordLength = std::min<std::size_t>(sizer.longest, 4096);
    p->recordCount = std::min<std::size_t>(sizer.count, 64);
  } else {
    p->recordLength = 160;
    p->recordCount = 8;
  }
  return p;
}

// The parsed layouts of the constant layout texts, by the address of the
// text: each text is parsed on its first use. The number of entries is
// bounded by the number of layout constants in the program.
class ProgramCache {
 public:
  const Program& get(const char* text) {
    if (slots_.empty()) slots_.resize(256);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slot(text, mask);; i = (i + 1) & mask) {
      if (slots_[i].key == text) return *slots_[i].program;
      if (slots_[i].key == nullptr) break;
    }
    owned_.emplace_back(text, compile(text));
    if (2 * owned_.size() > slots_.size()) {
      slots_.assign(2 * slots_.size(), Slot{});
      for (const auto& [key, program] : owned_) insert(key, program.get());
    } else {
      insert(text, owned_.back().second.get());
    }
    return *owned_.back().second;
  }

 private:
  struct Slot {
    const char* key = nullptr;
    const Program* program = nullptr;
  };
  static std::size_t slot(const char* text, std::size_t mask) {
    const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 40) & mask;
  }
  void insert(const char* key, const Program* program) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot(key, mask);
    while (slots_[i].key != nullptr) i = (i + 1) & mask;
    slots_[i] = {key, program};
  }
  std::vector<Slot> slots_;
  std::vector<std::pair<const char*, std::unique_ptr<Program>>> owned_;
};

// The parsed layout: from the cache for constant texts, else parsed into
// `local`.
const Program& programOf(Layout layout, std::unique_ptr<Program>& local) {
  if (layout.constantText()) {
    thread_local ProgramCache cache;
    return cache.get(layout.text());
  }
  local = compile(layout.text());
  return *local;
}

std::string descriptor(const Op& op) {
  std::string s(1, op.edit);
  if (op.hasWidth) s += std::to_string(op.w);
  if (op.edit == 'F' || op.edit == 'E') s += "." + std::to_string(op.d);
  return s;
}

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

void writeI(char* out, std::int64_t v, int w) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  justify(out, w, buf, static_cast<std::size_t>(r.ptr - buf));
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

// ---- Output -----------------------------------------------------------

class OutputRun {
 public:
  OutputRun(const Program& program, const char* layout, std::span<const Value> values)
      : p_(program), layout_(layout), values_(values) {}

  std::vector<std::string> run() {
    records_.reserve(p_.recordCount);
    if (items(0)) {
      while (next_ < values_.size()) {
        if (!p_.revertHasData)
          throw std::logic_error(std::string("layout ") + layout_ + ": " + std::to_string(values_.size() - next_) +
                                 " values left over and no field to take them");
        endRecord();
        if (!items(p_.revert)) break;
      }
    }
    endRecord();
    return std::move(records_);
  }

 private:
  // The items from i to the End of their list; false when output stopped
  // at a field without a value.
  bool items(std::size_t i) {
    for (;; ++i) {
      const Op& op = p_.ops[i];
      switch (op.kind) {
        case Op::Kind::End:
          return true;
        case Op::Kind::Edit:
          if (!fields(op, op.repeat)) return false;
          break;
        case Op::Kind::Skip:
          pos_ += static_cast<std::size_t>(op.w);
          break;
        case Op::Kind::Literal:
          std::memcpy(room(op.size), p_.pool.data() + op.first, op.size);
          break;
        case Op::Kind::Slash:
          endRecord();
          break;
        case Op::Kind::Group:
          if (op.single) {
            const Op& edit = p_.ops[i + 1];
            if (!fields(edit, op.repeat * edit.repeat)) return false;
          } else {
            for (int r = 0; r < op.repeat; ++r)
              if (!items(i + 1)) return false;
          }
          i = op.first;
          break;
      }
    }
  }

  // `count` fields of one edit descriptor; false at the first without a
  // value.
  bool fields(const Op& op, int count) {
    for (int r = 0; r < count; ++r) {
      if (next_ == values_.size()) return false;
      field(op, values_[next_]);
      ++next_;
    }
    return true;
  }

  // n characters at the current position, blank until written. The record
  // is built in current_, which holds blanks beyond the first `pos_`
  // characters (so blanks skipped over by nX appear only in front of what
  // follows them); its length is set when the record ends.
  char* room(std::size_t n) {
    const std::size_t at = pos_;
    if (at + n > current_.size()) current_.resize(std::max({at + n, 2 * current_.size(), p_.recordLength}), ' ');
    pos_ = at + n;
    end_ = pos_;
    return current_.data() + at;
  }

  void endRecord() {
    current_.resize(end_);
    records_.push_back(std::move(current_));
    current_.clear();
    pos_ = 0;
    end_ = 0;
  }

  [[noreturn, gnu::noinline, gnu::cold]] void mismatch(const Op& op, const char* got) const {
    throw std::logic_error(std::string("layout ") + layout_ + ": value " + std::to_string(next_ + 1) + " is " + got +
                           ", not suitable for " + descriptor(op));
  }

  // The usual case first: a real in an F or E field of a record that has
  // room for it.
  void field(const Op& op, const Value& value) {
    const auto* real = std::get_if<double>(&value.get());
    const auto w = static_cast<std::size_t>(op.w);
    if (real != nullptr && (op.edit == 'E' || op.edit == 'F') && pos_ + w <= current_.size()) {
      char* out = current_.data() + pos_;
      pos_ += w;
      end_ = pos_;
      if (op.edit == 'E') return writeE(out, *real, op.w, op.d);
      return writeF(out, *real, op.w, op.d);
    }
    anyField(op, value);
  }

  [[gnu::noinline]] void anyField(const Op& op, const Value& value) {
    const auto& v = value.get();
    const auto* real = std::get_if<double>(&v);
    const auto* integer = std::get_if<std::int64_t>(&v);
    switch (op.edit) {
      case 'F':
      case 'E': {
        if (real == nullptr && integer == nullptr) mismatch(op, "text");
        const double x = real != nullptr ? *real : static_cast<double>(*integer);
        char* out = room(static_cast<std::size_t>(op.w));
        if (op.edit == 'F')
          writeF(out, x, op.w, op.d);
        else
          writeE(out, x, op.w, op.d);
        return;
      }
      case 'I': {
        if (real == nullptr && integer == nullptr) mismatch(op, "text");
        char* out = room(static_cast<std::size_t>(op.w));
        if (integer != nullptr) return writeI(out, *integer, op.w);
        // A real in an integer field: truncated toward zero, as an assignment
        // to an integer would do.
        const double x = std::trunc(*real);
        if (std::fabs(x) < 9.2e18)
          writeI(out, static_cast<std::int64_t>(x), op.w);
        else
          std::memset(out, '*', static_cast<std::size_t>(op.w));
        return;
      }
      default: {  // 'A'
        const std::string* s = std::get_if<std::string>(&v);
        if (s == nullptr) mismatch(op, "a number");
        const std::size_t n = s->size();
        if (!op.hasWidth) {
          std::memcpy(room(n), s->data(), n);
          return;
        }
        const std::size_t w = static_cast<std::size_t>(op.w);
        char* out = room(w);  // blanks
        if (n >= w)
          std::memcpy(out, s->data(), w);
        else
          std::memcpy(out + (w - n), s->data(), n);
        return;
      }
    }
  }

  const Program& p_;
  const char* layout_;
  std::span<const Value> values_;
  std::size_t next_ = 0;
  std::vector<std::string> records_;
  std::string current_;
  std::size_t pos_ = 0;  // where the next characters go
  std::size_t end_ = 0;  // the length of the record
};

}  // namespace

Layout Layout::runtime(const char* text) {
  const detail::LayoutError e = detail::checkLayout(text);
  if (e.message != nullptr) {
    throw std::logic_error(std::string("malformed layout ") + (text ? text : "(null)") + " at offset " +
                           std::to_string(e.offset) + ": " + e.message);
  }
  return Layout(text, Unchecked{});
}

std::vector<std::string> format(Layout layout, std::span<const Value> values) {
  std::unique_ptr<Program> local;
  return OutputRun(programOf(layout, local), layout.text(), values).run();
}

std::vector<std::string> format(Layout layout, std::initializer_list<Value> values) {
  return format(layout, std::span<const Value>(values.begin(), values.size()));
}

std::string fmtI(std::int64_t v, int w) {
  if (w < 1) throw std::logic_error("fmtI: width below 1");
  std::string s(static_cast<std::size_t>(w), ' ');
  writeI(s.data(), v, w);
  return s;
}

std::string fmtF(double v, int w, int d) {
  if (w < 1 || d < 0) throw std::logic_error("fmtF: width below 1 or negative decimals");
  std::string s(static_cast<std::size_t>(w), ' ');
  writeF(s.data(), v, w, d);
  return s;
}

std::string fmtE(double v, int w, int d) {
  if (w < 1 || d < 1) throw std::logic_error("fmtE: width or decimals below 1");
  std::string s(static_cast<std::size_t>(w), ' ');
  writeE(s.data(), v, w, d);
  return s;
}

// Integers as a blank and their digits, reals as two blanks and the
// shortest text that reads back as the same double (always with a point or
// an exponent), text as it stands.
std::string freeText(std::initializer_list<Value> values) {
  std::string out;
  for (const Value& value : values) {
    const auto& v = value.get();
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
      out += ' ';
      out += std::to_string(*i);
    } else if (const auto* x = std::get_if<double>(&v)) {
      out += "  ";
      if (std::isnan(*x)) {
        out += "NaN";
      } else if (std::isinf(*x)) {
        out += *x < 0 ? "-Inf" : "Inf";
      } else {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, *x);
        std::string s(buf, r.ptr);
        if (s.find_first_of(".e") == std::string::npos) s += ".0";
        for (char& c : s)
          if (c == 'e') c = 'E';
        out += s;
      }
    } else {
      out += std::get<std::string>(v);
    }
  }
  return out;
}

// ---- Sinks ---------------------------------------------------------------

std::string systemReason(int err, const char* fallback) {
  if (err == 0) return fallback;
  return std::error_code(err, std::generic_category()).message();
}

namespace {

// The reason of a failed stream operation: errno was cleared before it.
[[noreturn]] void outputFailed(const std::string& name, int err) {
  throw OutputError(name + ": " + systemReason(err, "the write failed"));
}

}  // namespace

// Records with their line ends go to the stream in few writes: gathered in
// a buffer while they fit.
void RecordWriter::write(const std::vector<std::string>& records) {
  if (!os_) return;
  errno = 0;
  char buf[1024];
  std::size_t used = 0;
  for (const std::string& r : records) {
    if (used + r.size() + 2 > sizeof buf) {
      os_->write(buf, static_cast<std::streamsize>(used));
      used = 0;
      if (r.size() + 2 > sizeof buf) {
        os_->write(r.data(), static_cast<std::streamsize>(r.size()));
        os_->write("\r\n", 2);
        continue;
      }
    }
    std::memcpy(buf + used, r.data(), r.size());
    used += r.size();
    buf[used++] = '\r';
    buf[used++] = '\n';
  }
  if (used > 0) os_->write(buf, static_cast<std::streamsize>(used));
  os_->flush();
  check();
}

void RecordWriter::record(std::string_view text) {
  if (!os_) return;
  errno = 0;
  os_->write(text.data(), static_cast<std::streamsize>(text.size()));
  os_->write("\r\n", 2);
  os_->flush();
  check();
}

void RecordWriter::flush() {
  if (!os_) return;
  errno = 0;
  os_->flush();
  check();
}

void RecordWriter::check() {
  if (os_->good()) return;
  const int err = errno;
  os_ = nullptr;
  outputFailed(name_, err);
}

void ConsoleWriter::write(const std::vector<std::string>& records) {
  if (!os_) return;
  for (const std::string& r : records) record(r);
}

// The program writes no '+' records; it is rendered as a carriage return.
// Any other first character counts as a blank and is dropped.
void ConsoleWriter::record(std::string_view text) {
  if (!os_) return;
  errno = 0;
  if (!text.empty()) {
    const char cc = text.front();
    text.remove_prefix(1);
    if (cc == '0')
      *os_ << "\r\n";
    else if (cc == '1')
      *os_ << '\f';
    else if (cc == '+')
      *os_ << '\r';
  }
  *os_ << text << "\r\n";
  os_->flush();
  check();
}

void ConsoleWriter::flush() {
  if (!os_) return;
  errno = 0;
  os_->flush();
  check();
}

void ConsoleWriter::check() {
  if (os_->good()) return;
  const int err = errno;
  os_ = nullptr;
  outputFailed(name_, err);
}

// ---- Input ---------------------------------------------------------------

bool InputSource::nextLine(std::string& line) {
  if (!is_) return false;
  if (buf_.empty()) buf_.resize(kMaxLineLength + 1);
  errno = 0;
  // at most kMaxLineLength characters, the CR of a CR LF included
  is_->getline(buf_.data(), static_cast<std::streamsize>(buf_.size()));
  const std::size_t count = static_cast<std::size_t>(is_->gcount());
  if (is_->bad())
    throw InputError(name_ + ", after line " + std::to_string(line_) +
                     ": the input cannot be read: " + systemReason(errno, "read error"));
  if (is_->fail()) {
    if (count == 0) return false;  // the end of the input
    throw InputError(where(*this, line_ + 1) + ": the line is longer than " + std::to_string(kMaxLineLength) +
                     " characters");
  }
  // count includes the line end unless the input ended without one
  std::size_t n = is_->eof() ? count : count - 1;
  const char* first = buf_.data();
  if (line_ == 0 && n >= 3 && std::memcmp(first, "\xEF\xBB\xBF", 3) == 0) {
    first += 3;  // a byte-order mark
    n -= 3;
  }
  if (n > 0 && first[n - 1] == '\r') --n;
  line.assign(first, n);
  ++line_;
  return true;
}

void InputSource::rewind() {
  if (!is_) return;
  is_->clear();
  is_->seekg(0);
  line_ = 0;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Text of the input shown in a message: on one line, not too long.
std::string shown(std::string_view s) {
  std::string out = "\"";
  std::size_t n = 0;
  for (char c : s) {
    if (++n > 40) {
      out += "...";
      break;
    }
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  return out + "\"";
}

enum class Parsed { Ok, NotNumber, OutOfRange };

// [sign] digits: a 32-bit integer.
Parsed parseInt(std::string_view s, std::int64_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return Parsed::NotNumber;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) return Parsed::NotNumber;
    if (v <= 10'000'000'000LL) v = v * 10 + (s[i] - '0');
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return Parsed::OutOfRange;
  out = v;
  return Parsed::Ok;
}

// [sign] (digits [. digits] | . digits) [(E|D|e|d) [sign] digits]; with
// fixedForms also the exponent without its letter (1.5+3, 1.5-3). Without a
// written point the last `implied` digits are decimals. NaN, infinities and
// hexadecimal forms are not numbers; values beyond the double range are
// out of range; values below it are zero.
Parsed parseReal(std::string_view s, bool fixedForms, int implied, double& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t wholeFirst = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  std::string_view whole = s.substr(wholeFirst, i - wholeFirst);
  std::string_view fraction;
  bool point = false;
  if (i < s.size() && s[i] == '.') {
    point = true;
    const std::size_t first = ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    fraction = s.substr(first, i - first);
  }
  if (whole.empty() && fraction.empty()) return Parsed::NotNumber;
  long long exponent = 0;
  if (i < s.size()) {
    const char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd')
      ++i;
    else if (!(fixedForms && (c == '+' || c == '-')))
      return Parsed::NotNumber;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    if (i == s.size()) return Parsed::NotNumber;
    for (; i < s.size(); ++i) {
      if (!isDigit(s[i])) return Parsed::NotNumber;
      if (exponent < 1'000'000'000LL) exponent = exponent * 10 + (s[i] - '0');
    }
    if (eneg) exponent = -exponent;
  }
  const long long places = static_cast<long long>(fraction.size());
  // the digits without their leading zeros
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  if (whole.empty())
    while (!fraction.empty() && fraction.front() == '0') fraction.remove_prefix(1);
  if (whole.empty() && fraction.empty()) {
    out = negative ? -0.0 : 0.0;
    return Parsed::Ok;
  }
  // value = digits (as an integer) * 10^e10
  const long long e10 = exponent - places - (point ? 0 : implied);
  const std::size_t digits = whole.size() + fraction.size();
  if (digits <= 15 && e10 >= -22 && e10 <= 22) {
    // The integer and the power of ten are exact doubles: one product or
    // quotient is the correctly rounded value, as from_chars gives it.
    std::uint64_t n = 0;
    for (char c : whole) n = n * 10 + static_cast<std::uint64_t>(c - '0');
    for (char c : fraction) n = n * 10 + static_cast<std::uint64_t>(c - '0');
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double m = static_cast<double>(n);
    const double v = e10 >= 0 ? m * kExact[e10] : m / kExact[-e10];
    out = negative ? -v : v;
    return Parsed::Ok;
  }
  // else read from "digits" "e" "e10"
  char small[96];
  std::string large;
  char* text = small;
  if (digits + 24 > sizeof small) {
    large.resize(digits + 24);
    text = large.data();
  }
  std::copy(whole.begin(), whole.end(), text);
  std::copy(fraction.begin(), fraction.end(), text + whole.size());
  char* end = text + digits;
  *end++ = 'e';
  end = std::to_chars(end, end + 22, e10).ptr;
  double v = 0.0;
  const auto r = std::from_chars(text, end, v);
  if (r.ec == std::errc::result_out_of_range) {
    if (static_cast<long long>(digits) + e10 > 0) return Parsed::OutOfRange;
    v = 0.0;
  } else if (r.ec != std::errc() || r.ptr != end) {
    return Parsed::NotNumber;
  }
  out = negative ? -v : v;
  return Parsed::Ok;
}

std::string endOfInput(const InputSource& src) {
  return src.name() + ", end of input after line " + std::to_string(src.lineNumber());
}

std::string context(std::string_view what) { return what.empty() ? std::string() : ", " + std::string(what); }

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

}  // namespace

void readFree(InputSource& src, std::span<const FreeField> fields, std::string_view question) {
  enum class State { Start, AfterValue, AfterComma };
  State state = State::Start;
  std::size_t next = 0;
  std::string line;
  do {
    if (!src.nextLine(line)) {
      std::string msg = endOfInput(src) + context(question) + ": ";
      msg += next < fields.size() ? "no value for field " + std::string(fields[next].name) : "no line to read";
      throw InputEnded(msg);
    }
    std::size_t i = 0;
    while (next < fields.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i == line.size()) break;
      const std::string place = where(src) + ", column " + std::to_string(i + 1) + context(question) + ": field " +
                                std::string(fields[next].name) + ": ";
      if (line[i] == ',') {
        if (state != State::AfterValue) throw InputError(place + "empty value before ','");
        state = State::AfterComma;
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < line.size() && !isSeparator(line[i])) ++i;
      const std::string_view token = std::string_view(line).substr(start, i - start);
      const FreeField& f = fields[next];
      Parsed p;
      if (int* const* ip = std::get_if<int*>(&f.dest)) {
        std::int64_t v = 0;
        p = parseInt(token, v);
        if (p == Parsed::Ok) {
          if (*ip == nullptr) throw std::logic_error("readFree: no destination");
          **ip = static_cast<int>(v);
        } else if (p == Parsed::NotNumber) {
          throw InputError(place + shown(token) + " is not an integer");
        }
      } else {
        double* dp = std::get<double*>(f.dest);
        double v = 0.0;
        p = parseReal(token, false, 0, v);
        if (p == Parsed::Ok) {
          if (dp == nullptr) throw std::logic_error("readFree: no destination");
          *dp = v;
        } else if (p == Parsed::NotNumber) {
          throw InputError(place + shown(token) + " is not a number");
        }
      }
      if (p == Parsed::OutOfRange) throw InputError(place + shown(token) + " is out of range");
      state = State::AfterValue;
      ++next;
    }
  } while (next < fields.size());
}

void readFree(InputSource& src, std::initializer_list<FreeField> fields, std::string_view question) {
  readFree(src, std::span<const FreeField>(fields.begin(), fields.size()), question);
}

namespace {

class InputRun {
 public:
  InputRun(const Program& program, InputSource& src, std::string& line, std::vector<Value>& out, std::string_view what)
      : p_(program), src_(src), line_(line), out_(out), what_(what) {}

  // The items from i to the End of their list.
  void items(std::size_t i) {
    for (;; ++i) {
      const Op& op = p_.ops[i];
      switch (op.kind) {
        case Op::Kind::End:
          return;
        case Op::Kind::Edit:
          for (int r = 0; r < op.repeat; ++r) field(op);
          break;
        case Op::Kind::Skip:
          col_ += static_cast<std::size_t>(op.w);
          break;
        case Op::Kind::Slash:
          if (!src_.nextLine(line_)) throw InputEnded(endOfInput(src_) + context(what_) + ": the record is incomplete");
          col_ = 0;
          break;
        case Op::Kind::Group:
          for (int r = 0; r < op.repeat; ++r) items(i + 1);
          i = op.first;
          break;
        case Op::Kind::Literal:
          break;  // refused before reading
      }
    }
  }

 private:
  void field(const Op& op) {
    const std::size_t w = static_cast<std::size_t>(op.w);
    // the w columns; those beyond the end of the line are blank
    const std::string_view text = col_ < line_.size() ? std::string_view(line_).substr(col_, w) : std::string_view();
    const std::size_t first = col_ + 1;
    col_ += w;
    refuseControl(text, first);
    if (op.edit == 'A') {
      std::string s(text);
      s.resize(w, ' ');
      out_.emplace_back(std::move(s));
      return;
    }
    char packed[kMaxLayoutWidth];  // blanks are ignored
    std::size_t n = 0;
    for (char c : text)
      if (c != ' ') packed[n++] = c;
    const std::string_view number(packed, n);
    Parsed p;
    if (op.edit == 'I') {
      std::int64_t v = 0;
      p = n == 0 ? Parsed::Ok : parseInt(number, v);
      if (p == Parsed::Ok) out_.emplace_back(static_cast<long long>(v));
    } else {
      double v = 0.0;
      p = n == 0 ? Parsed::Ok : parseReal(number, true, op.d, v);
      if (p == Parsed::Ok) out_.emplace_back(v);
    }
    if (p == Parsed::Ok) return;
    const std::size_t a = text.find_first_not_of(' ');
    const std::size_t b = text.find_last_not_of(' ');
    std::string msg = where(src_) + ", columns " + std::to_string(first) + "-" + std::to_string(first + w - 1) + " (" +
                      descriptor(op) + ")" + context(what_) + ": " + shown(text.substr(a, b - a + 1));
    if (p == Parsed::OutOfRange)
      msg += " is out of range";
    else
      msg += op.edit == 'I' ? " is not an integer" : " is not a number";
    throw InputError(msg);
  }

  // A tab in a field would be read as part of it ("956.0<TAB>-616" as
  // "956.0-616"): every column of a fixed-column record holds one character.
  void refuseControl(std::string_view text, std::size_t first) const {
    for (std::size_t k = 0; k < text.size(); ++k) {
      const auto u = static_cast<unsigned char>(text[k]);
      if (u >= 0x20 && u != 0x7f) continue;
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", u);
      throw InputError(where(src_) + ", column " + std::to_string(first + k) + context(what_) + ": " +
                       (u == '\t' ? std::string("a tab") : std::string("the control character ") + code) +
                       " in a fixed-column field (write blanks)");
    }
  }

  static constexpr std::size_t kMaxLayoutWidth = detail::kMaxLayoutCount;

  const Program& p_;
  InputSource& src_;
  std::string& line_;
  std::vector<Value>& out_;
  std::string_view what_;
  std::size_t col_ = 0;
};

}  // namespace

bool readFixed(InputSource& src, Layout layout, std::vector<Value>& out, std::string_view what) {
  std::unique_ptr<Program> local;
  const Program& program = programOf(layout, local);
  if (program.inputProblem != nullptr)
    throw std::logic_error(std::string("input layout ") + layout.text() + ": " + program.inputProblem);
  out.clear();
  std::string line;
  if (!src.nextLine(line)) return false;
  InputRun(program, src, line, out, what).items(0);
  return true;
}

std::string where(const InputSource& src, int line) { return src.name() + ", line " + std::to_string(line); }
std::string where(const InputSource& src) { return where(src, src.lineNumber()); }

}  // namespace kw::fio
