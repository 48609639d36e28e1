#include "fortio/fortio.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

namespace kw::fio {

namespace detail {

void malformedLayout(const char* reason, int offset) {
  throw std::logic_error(std::string("malformed layout at offset ") + std::to_string(offset) + ": " + reason);
}

}  // namespace detail

namespace {

// ---- The layout as a tree ----------------------------------------------

struct Node {
  enum class Kind { Edit, Skip, Literal, Slash, Group };
  Kind kind = Kind::Edit;
  char edit = 0;  // 'I', 'F', 'E', 'A'
  int repeat = 1;
  int w = 0;
  int d = 0;
  bool hasWidth = false;
  std::string text;         // literal, quotes undoubled
  std::vector<Node> items;  // group
};

using Items = std::vector<Node>;

struct TreeBuilder {
  Items top;
  std::vector<Items*> open_{&top};

  void edit(char kind, int repeat, int w, int d, bool hasWidth) {
    Node n;
    n.kind = Node::Kind::Edit;
    n.edit = kind;
    n.repeat = repeat;
    n.w = w;
    n.d = d;
    n.hasWidth = hasWidth;
    open_.back()->push_back(std::move(n));
  }
  void skip(int count) {
    Node n;
    n.kind = Node::Kind::Skip;
    n.w = count;
    open_.back()->push_back(std::move(n));
  }
  void literal(const char* first, const char* last) {
    Node n;
    n.kind = Node::Kind::Literal;
    for (const char* p = first; p != last; ++p) {
      n.text += *p;
      if (*p == '\'') ++p;  // '' stands for one quote
    }
    open_.back()->push_back(std::move(n));
  }
  void slash() {
    Node n;
    n.kind = Node::Kind::Slash;
    open_.back()->push_back(std::move(n));
  }
  void open(int repeat) {
    Node n;
    n.kind = Node::Kind::Group;
    n.repeat = repeat;
    open_.back()->push_back(std::move(n));
    open_.push_back(&open_.back()->back().items);
  }
  void close() { open_.pop_back(); }
};

Items parseTree(const char* text) {
  TreeBuilder b;
  const detail::LayoutError e = detail::LayoutParser<TreeBuilder>(text, b).run();
  if (e.message != nullptr) detail::malformedLayout(e.message, e.offset);
  return std::move(b.top);
}

std::string descriptor(const Node& n) {
  std::string s(1, n.edit);
  if (n.hasWidth) s += std::to_string(n.w);
  if (n.edit == 'F' || n.edit == 'E') s += "." + std::to_string(n.d);
  return s;
}

bool hasData(const Items& items, std::size_t from) {
  for (std::size_t i = from; i < items.size(); ++i) {
    const Node& n = items[i];
    if (n.kind == Node::Kind::Edit) return true;
    if (n.kind == Node::Kind::Group && hasData(n.items, 0)) return true;
  }
  return false;
}

std::string asterisks(int w) { return std::string(static_cast<std::size_t>(w), '*'); }

std::string rightJustify(const std::string& s, int w) {
  if (s.size() > static_cast<std::size_t>(w)) return asterisks(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// NaN and the infinities in F and E fields.
std::string nonFinite(double v, int w) {
  return rightJustify(std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf"), w);
}

// ---- Output -----------------------------------------------------------

class OutputRun {
 public:
  OutputRun(const char* layout, std::span<const Value> values) : layout_(layout), values_(values) {}

  std::vector<std::string> run() {
    const Items top = parseTree(layout_);
    // Reversion restarts at the last top-level group, or at the beginning.
    std::size_t revert = 0;
    for (std::size_t i = 0; i < top.size(); ++i)
      if (top[i].kind == Node::Kind::Group) revert = i;
    if (items(top, 0)) {
      while (next_ < values_.size()) {
        if (!hasData(top, revert))
          throw std::logic_error(std::string("layout ") + layout_ + ": " + std::to_string(values_.size() - next_) +
                                 " values left over and no field to take them");
        endRecord();
        if (!items(top, revert)) break;
      }
    }
    endRecord();
    return std::move(records_);
  }

 private:
  // False when output stopped at a field without a value.
  bool items(const Items& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) {
      const Node& n = list[i];
      switch (n.kind) {
        case Node::Kind::Edit:
          for (int r = 0; r < n.repeat; ++r) {
            if (next_ == values_.size()) return false;
            put(field(n, values_[next_]));
            ++next_;
          }
          break;
        case Node::Kind::Skip:
          pos_ += static_cast<std::size_t>(n.w);
          break;
        case Node::Kind::Literal:
          put(n.text);
          break;
        case Node::Kind::Slash:
          endRecord();
          break;
        case Node::Kind::Group:
          for (int r = 0; r < n.repeat; ++r)
            if (!items(n.items, 0)) return false;
          break;
      }
    }
    return true;
  }

  // Characters at the current position; blanks skipped over by nX appear
  // only here, in front of what follows them.
  void put(const std::string& s) {
    if (pos_ > current_.size()) current_.append(pos_ - current_.size(), ' ');
    current_ += s;
    pos_ = current_.size();
  }

  void endRecord() {
    records_.push_back(std::move(current_));
    current_.clear();
    pos_ = 0;
  }

  [[noreturn]] void mismatch(const Node& n, const char* got) const {
    throw std::logic_error(std::string("layout ") + layout_ + ": value " + std::to_string(next_ + 1) + " is " + got +
                           ", not suitable for " + descriptor(n));
  }

  std::string field(const Node& n, const Value& value) const {
    const auto& v = value.get();
    if (n.edit == 'A') {
      const std::string* s = std::get_if<std::string>(&v);
      if (s == nullptr) mismatch(n, "a number");
      if (!n.hasWidth) return *s;
      const std::size_t w = static_cast<std::size_t>(n.w);
      if (s->size() >= w) return s->substr(0, w);
      return std::string(w - s->size(), ' ') + *s;
    }
    if (std::holds_alternative<std::string>(v)) mismatch(n, "text");
    if (n.edit == 'I') {
      if (const auto* i = std::get_if<std::int64_t>(&v)) return fmtI(*i, n.w);
      // A real in an integer field: truncated toward zero, as an assignment
      // to an integer would do.
      const double x = std::trunc(std::get<double>(v));
      if (!(std::fabs(x) < 9.2e18)) return asterisks(n.w);
      return fmtI(static_cast<std::int64_t>(x), n.w);
    }
    const double x = std::holds_alternative<double>(v) ? std::get<double>(v)
                                                       : static_cast<double>(std::get<std::int64_t>(v));
    return n.edit == 'F' ? fmtF(x, n.w, n.d) : fmtE(x, n.w, n.d);
  }

  const char* layout_;
  std::span<const Value> values_;
  std::size_t next_ = 0;
  std::vector<std::string> records_;
  std::string current_;
  std::size_t pos_ = 0;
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
  return OutputRun(layout.text(), values).run();
}

std::vector<std::string> format(Layout layout, std::initializer_list<Value> values) {
  return format(layout, std::span<const Value>(values.begin(), values.size()));
}

std::string fmtI(std::int64_t v, int w) {
  if (w < 1) throw std::logic_error("fmtI: width below 1");
  return rightJustify(std::to_string(v), w);
}

namespace {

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

}  // namespace

// Fw.d: the decimal digits of the binary value, correctly rounded, with
// exact ties (0.125 in F5.2) rounded away from zero as the Fortran run-time
// libraries do; no 0 in front of the point when the integer part is 0 and
// d > 0 (with d = 0 the field keeps "0."); no minus sign when every printed
// digit is 0, so that a small negative value that rounds to zero, and -0.0,
// print as zero.
std::string fmtF(double v, int w, int d) {
  if (w < 1 || d < 0) throw std::logic_error("fmtF: width below 1 or negative decimals");
  if (!std::isfinite(v)) return nonFinite(v, w);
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
  return rightJustify(s, w);
}

// Ew.d: [-].ddddE+ee with 0.1 <= mantissa < 1, correctly rounded (ties away
// from zero); an exponent of three digits takes the place of the E
// (.1234+100); zero is .000E+00 without sign.
std::string fmtE(double v, int w, int d) {
  if (w < 1 || d < 1) throw std::logic_error("fmtE: width or decimals below 1");
  if (!std::isfinite(v)) return nonFinite(v, w);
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
  if (mag > 999) return asterisks(w);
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
  return rightJustify(s, w);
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

void RecordWriter::write(const std::vector<std::string>& records) {
  if (!os_) return;
  for (const std::string& r : records) *os_ << r << "\r\n";
  os_->flush();
}

void RecordWriter::record(std::string_view text) {
  if (!os_) return;
  *os_ << text << "\r\n";
  os_->flush();
}

void RecordWriter::flush() {
  if (os_) os_->flush();
}

void ConsoleWriter::write(const std::vector<std::string>& records) {
  if (!os_) return;
  for (const std::string& r : records) record(r);
}

// The program writes no '+' records; it is rendered as a carriage return.
// Any other first character counts as a blank and is dropped.
void ConsoleWriter::record(std::string_view text) {
  if (!os_) return;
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
}

void ConsoleWriter::flush() {
  if (os_) os_->flush();
}

// ---- Input ---------------------------------------------------------------

bool InputSource::nextLine(std::string& line) {
  if (!is_) return false;
  if (!std::getline(*is_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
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
  std::string mantissa;
  long long fraction = 0;
  bool point = false;
  for (; i < s.size() && isDigit(s[i]); ++i) mantissa += s[i];
  if (i < s.size() && s[i] == '.') {
    point = true;
    for (++i; i < s.size() && isDigit(s[i]); ++i, ++fraction) mantissa += s[i];
  }
  if (mantissa.empty()) return Parsed::NotNumber;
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
  const std::size_t lead = mantissa.find_first_not_of('0');
  if (lead == std::string::npos) {
    out = negative ? -0.0 : 0.0;
    return Parsed::Ok;
  }
  mantissa.erase(0, lead);
  // value = mantissa (as an integer) * 10^e10
  const long long e10 = exponent - fraction - (point ? 0 : implied);
  const std::string text = mantissa + "e" + std::to_string(e10);
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    if (static_cast<long long>(mantissa.size()) + e10 > 0) return Parsed::OutOfRange;
    v = 0.0;
  } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    return Parsed::NotNumber;
  }
  out = negative ? -v : v;
  return Parsed::Ok;
}

std::string where(const InputSource& src) { return src.name() + ", line " + std::to_string(src.lineNumber()); }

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
      throw InputError(msg);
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

// Input layouts hold I, F, E, A (with a width), nX, '/' and groups.
void checkInputLayout(const Items& items, const char* layout) {
  for (const Node& n : items) {
    if (n.kind == Node::Kind::Literal)
      throw std::logic_error(std::string("input layout ") + layout + ": a literal cannot be read");
    if (n.kind == Node::Kind::Edit && n.edit == 'A' && !n.hasWidth)
      throw std::logic_error(std::string("input layout ") + layout + ": A needs a width for reading");
    if (n.kind == Node::Kind::Group) checkInputLayout(n.items, layout);
  }
}

class InputRun {
 public:
  InputRun(InputSource& src, std::string& line, std::vector<Value>& out, std::string_view what)
      : src_(src), line_(line), out_(out), what_(what) {}

  void items(const Items& list) {
    for (const Node& n : list) {
      switch (n.kind) {
        case Node::Kind::Edit:
          for (int r = 0; r < n.repeat; ++r) field(n);
          break;
        case Node::Kind::Skip:
          col_ += static_cast<std::size_t>(n.w);
          break;
        case Node::Kind::Slash:
          if (!src_.nextLine(line_)) throw InputError(endOfInput(src_) + context(what_) + ": the record is incomplete");
          col_ = 0;
          break;
        case Node::Kind::Group:
          for (int r = 0; r < n.repeat; ++r) items(n.items);
          break;
        case Node::Kind::Literal:
          break;  // refused before reading
      }
    }
  }

 private:
  void field(const Node& n) {
    const std::size_t w = static_cast<std::size_t>(n.w);
    std::string text = col_ < line_.size() ? line_.substr(col_, w) : std::string();
    text.resize(w, ' ');
    const std::size_t first = col_ + 1;
    col_ += w;
    if (n.edit == 'A') {
      out_.emplace_back(text);
      return;
    }
    std::string packed;  // blanks are ignored
    for (char c : text)
      if (c != ' ') packed += c;
    Parsed p;
    if (n.edit == 'I') {
      std::int64_t v = 0;
      p = packed.empty() ? Parsed::Ok : parseInt(packed, v);
      if (p == Parsed::Ok) out_.emplace_back(static_cast<long long>(v));
    } else {
      double v = 0.0;
      p = packed.empty() ? Parsed::Ok : parseReal(packed, true, n.d, v);
      if (p == Parsed::Ok) out_.emplace_back(v);
    }
    if (p == Parsed::Ok) return;
    const std::size_t a = text.find_first_not_of(' ');
    const std::size_t b = text.find_last_not_of(' ');
    std::string msg = where(src_) + ", columns " + std::to_string(first) + "-" + std::to_string(first + w - 1) + " (" +
                      descriptor(n) + ")" + context(what_) + ": " + shown(std::string_view(text).substr(a, b - a + 1));
    if (p == Parsed::OutOfRange)
      msg += " is out of range";
    else
      msg += n.edit == 'I' ? " is not an integer" : " is not a number";
    throw InputError(msg);
  }

  InputSource& src_;
  std::string& line_;
  std::vector<Value>& out_;
  std::string_view what_;
  std::size_t col_ = 0;
};

}  // namespace

bool readFixed(InputSource& src, Layout layout, std::vector<Value>& out, std::string_view what) {
  const Items top = parseTree(layout.text());
  checkInputLayout(top, layout.text());
  out.clear();
  std::string line;
  if (!src.nextLine(line)) return false;
  InputRun(src, line, out, what).items(top);
  return true;
}

}  // namespace kw::fio
