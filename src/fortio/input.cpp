// Record input: lines, free-format reads and fixed-column reads.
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

#include "fortio/program.h"

namespace kw::fio {

using program::descriptor;
using program::Op;
using program::Program;
using program::programOf;

// ---- Input ---------------------------------------------------------------

bool InputSource::nextLine(std::string& line) {
  if (!is_) return false;
  constexpr std::size_t size = kMaxLineLength + 1;
  if (!buf_.chars) buf_.chars.reset(new char[size]);
  errno = 0;
  // at most kMaxLineLength characters, the CR of a CR LF included
  is_->getline(buf_.chars.get(), static_cast<std::streamsize>(size));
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
  const char* first = buf_.chars.get();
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
  // The state left by reaching the end must be cleared first: seekg does nothing on a stream that
  // is still in the failed state.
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
    // The 41st character is replaced by "...", so at most 40 characters of the input are quoted.
    if (++n > 40) {
      out += "...";
      break;
    }
    const auto u = static_cast<unsigned char>(c);
    // Control characters become '?' to keep the message on one line; bytes from 0x80 up pass
    // unchanged.
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  return out + "\"";
}

// The parsers only classify a failure and leave the output argument untouched; the callers turn
// the result into a message with the place and field.
enum class Parsed { Ok, NotNumber, OutOfRange };

// [sign] digits: a 32-bit integer.
Parsed parseInt(std::string_view s, std::int64_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Empty text and a sign without digits both end here.
  if (i == s.size()) return Parsed::NotNumber;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) return Parsed::NotNumber;
    // Accumulation stops once v exceeds 10^10, so v stays below about 10^11 and cannot overflow,
    // yet is already far outside 32 bits. The digits after that are still checked, so a long
    // number with a letter at its end is NotNumber rather than OutOfRange.
    if (v <= 10'000'000'000LL) v = v * 10 + (s[i] - '0');
  }
  if (negative) v = -v;
  // Tested after the sign is applied, so -2147483648 is accepted and 2147483648 is refused.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return Parsed::OutOfRange;
  out = v;
  return Parsed::Ok;
}

// Ten to the powers a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common form in one pass: digits with at most one point, at most 15
// digits in all and no exponent. The integer of the digits and the power
// of ten are exact doubles, so one product or quotient is the correctly
// rounded value. False (out untouched) for any other text.
bool readShortDecimal(std::string_view s, int implied, double& out) {
  std::uint64_t n = 0;  // wraps beyond 19 digits, but then the text is refused
  std::size_t i = 0;
  while (i < s.size() && isDigit(s[i])) n = n * 10 + static_cast<std::uint64_t>(s[i++] - '0');
  const bool point = i < s.size() && s[i] == '.';
  long long places = 0;
  if (point) {
    const std::size_t first = ++i;
    while (i < s.size() && isDigit(s[i])) n = n * 10 + static_cast<std::uint64_t>(s[i++] - '0');
    places = static_cast<long long>(i - first);
  }
  const std::size_t digits = point ? i - 1 : i;
  if (i != s.size() || digits > 15) return false;
  if (digits == 0) return false;
  const long long e10 = -places - (point ? 0 : implied);
  if (e10 < -22 || e10 > 22) return false;
  const double m = static_cast<double>(n);
  out = e10 >= 0 ? m * kExactPowersOfTen[e10] : m / kExactPowersOfTen[-e10];
  return true;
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
  if (readShortDecimal(s.substr(i), implied, out)) {
    if (negative) out = -out;
    return Parsed::Ok;
  }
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
    const double m = static_cast<double>(n);
    const double v = e10 >= 0 ? m * kExactPowersOfTen[e10] : m / kExactPowersOfTen[-e10];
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

// Brings its own leading ", ", so an empty name leaves no stray comma in the message.
std::string context(std::string_view what) { return what.empty() ? std::string() : ", " + std::string(what); }

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// False only when none of the eight bytes of `word` is below 0x20 or 0x7f
// (a true result may be wrong: the caller looks at the bytes one by one).
bool mayHoldControl(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t high = 0x8080808080808080ULL;
  const std::uint64_t below = (word - ones * 0x20) & ~word & high;  // some byte < 0x20
  const std::uint64_t del = word ^ (ones * 0x7f);
  const std::uint64_t isDel = (del - ones) & ~del & high;  // some byte == 0x7f
  return (below | isDel) != 0;
}

}  // namespace

void readFree(InputSource& src, std::span<const FreeField> fields, std::string_view question) {
  // What came last decides whether a comma is a separator or marks an empty value. The state is
  // kept across line ends, so a comma may open the line after a value, while "1," followed by a
  // line beginning with ',' is refused.
  enum class State { Start, AfterValue, AfterComma };
  State state = State::Start;
  std::size_t next = 0;
  std::string line;
  // The body runs at least once, so a call without fields still consumes one line. What follows
  // the last value on its line is never looked at, not even a comma.
  do {
    if (!src.nextLine(line)) {
      std::string msg = endOfInput(src) + context(question) + ": ";
      msg += next < fields.size() ? "no value for field " + std::string(fields[next].name) : "no line to read";
      throw InputEnded(msg);
    }
    std::size_t i = 0;
    while (next < fields.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      // Nothing is left on this line, so the outer loop reads another; blank lines are passed over
      // this way.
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
        // The fixed-column forms are switched off here: "1.5+3" is not a number, and "15" is 15
        // with no implied decimals.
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
          refuseControl(line_, 1);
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
    if (op.edit == 'A') {
      std::string s(text);
      s.resize(w, ' ');
      out_.emplace_back(std::move(s));
      return;
    }
    // blanks are ignored: those around the number are cut off, those
    // inside it (rare) are packed out
    const char* from = text.data();
    const char* to = from + text.size();
    while (from < to && *from == ' ') ++from;
    while (to > from && to[-1] == ' ') --to;
    std::size_t n = static_cast<std::size_t>(to - from);
    char packed[kMaxLayoutWidth];
    if (n > 0 && std::memchr(from, ' ', n) != nullptr) {
      n = 0;
      for (const char* c = from; c < to; ++c)
        if (*c != ' ') packed[n++] = *c;
      from = packed;
    }
    const std::string_view number(from, n);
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

  // A tab would be read as one column where it shows several, and shift
  // every field after it ("956.0<TAB>-616" read as "956.0-616"): every
  // column of a fixed-column record, read or skipped, holds one character.
 public:
  void refuseControl(std::string_view text, std::size_t first) const {
    // eight columns at a time while none of them can hold a control character
    std::size_t k = 0;
    for (; k + 8 <= text.size(); k += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + k, sizeof word);
      if (mayHoldControl(word)) break;
    }
    if (k + 8 > text.size() && text.size() >= 8) {  // the last columns, as one word overlapping the one before
      std::uint64_t word;
      std::memcpy(&word, text.data() + text.size() - 8, sizeof word);
      if (!mayHoldControl(word)) k = text.size();
    }
    for (; k < text.size(); ++k) {
      const auto u = static_cast<unsigned char>(text[k]);
      if (u >= 0x20 && u != 0x7f) continue;
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", u);
      throw InputError(where(src_) + ", column " + std::to_string(first + k) + context(what_) + ": " +
                       (u == '\t' ? std::string("a tab") : std::string("the control character ") + code) +
                       " in a fixed-column record (write blanks)");
    }
  }

 private:
  static constexpr std::size_t kMaxLayoutWidth = detail::kMaxLayoutCount;

  const Program& p_;
  InputSource& src_;
  std::string& line_;
  std::vector<Value>& out_;
  std::string_view what_;
  // Columns already passed on the current line, counted from 0; messages add 1.
  std::size_t col_ = 0;
};

}  // namespace

bool readFixed(InputSource& src, Layout layout, std::vector<Value>& out, std::string_view what) {
  std::unique_ptr<Program> local;
  const Program& program = programOf(layout, local);
  if (program.inputProblem != nullptr)
    throw std::logic_error(std::string("input layout ") + layout.text() + ": " + program.inputProblem);
  out.clear();
  // the record's line, its storage kept from one record to the next
  thread_local std::string line;
  if (!src.nextLine(line)) return false;
  InputRun run(program, src, line, out, what);
  run.refuseControl(line, 1);
  run.items(0);
  return true;
}

std::string where(const InputSource& src, int line) { return src.name() + ", line " + std::to_string(line); }
std::string where(const InputSource& src) { return where(src, src.lineNumber()); }

}  // namespace kw::fio
