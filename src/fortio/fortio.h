#pragma once
// Record I/O shared by every subsystem.
//
// Output: a layout in Fortran edit-descriptor notation, e.g.
//   "(1X,I4,1X,4A4,8A4,2F11.1,2F8.3,5F8.3)"
// is applied to a list of values and yields records (lines). The first
// character of every record is its carriage-control character.
//   Iw, Fw.d, Ew.d, Aw, A, nX, 'text' (with '' for a quote), /, n(...),
//   repeat counts (6E16.6, 10A8, 130('*')).
// Fixed and exponent fields write no 0 before the decimal point
// (0.5 in F9.3 -> "     .500"; 12.5 in E14.7 -> "  .1250000E+02"); a value
// that does not fit its width gives w asterisks. Output stops at the first
// field that has no value, after the '/', nX and literals before it. nX only
// moves the position: its blanks appear only where later characters of the
// same record follow.
//
// Input: free-format (list-directed) reads and fixed-field reads by columns.
// Every input error is an InputError whose what() is one line naming the
// source, the place and the field.
#include <cstdint>
#include <initializer_list>
#include <istream>
#include <ostream>
#include <span>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kw {

// An error in the input: the message is one complete line without newline.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The input ended where a value or the rest of a record was still expected
// (an InputError too). Questions asked again at the keyboard are not asked
// again after it.
class InputEnded : public InputError {
 public:
  using InputError::InputError;
};

// A write, flush or close that failed: the message is one line naming the
// file and the system's reason, e.g. "report.txt: No space left on device".
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace fio {

// The system's reason for the error number (errno), e.g. "No space left on
// device"; `fallback` when the number is 0.
std::string systemReason(int err, const char* fallback = "unknown error");

// A text for a one-line message: line ends, tabs and other control
// characters written as \n, \r, \t and \xNN, so that a name holding one
// cannot split the message.
std::string oneLine(std::string_view text);

// The longest input line read (characters, line end excluded): far above any
// record of the program (80 columns), low enough that no input can make a
// line fill memory.
constexpr std::size_t kMaxLineLength = 1 << 20;

namespace detail {

// Not constexpr on purpose: reaching it during constant evaluation makes a
// malformed layout a compile error. At run time it throws std::logic_error.
[[noreturn]] void malformedLayout(const char* reason, int offset);

// What is wrong with a layout text, and where (offset from its start).
struct LayoutError {
  const char* message = nullptr;  // nullptr: the layout is well formed
  int offset = 0;
};

constexpr int kMaxLayoutCount = 1000;  // largest repeat count, width or nX
constexpr int kMaxLayoutDepth = 8;     // levels of parentheses, the outer ones included

// The grammar of layouts, shared by the compile-time check and the run-time
// interpreter. The handler receives the items in order:
//   edit(kind, repeat, w, d, hasWidth)  kind 'I', 'F', 'E' or 'A'
//   skip(n)                             nX
//   literal(first, last)                the text between the quotes, with
//                                       '' still doubled
//   slash()                             '/'
//   open(repeat), close()               a group n(...)
// Items: Iw, Fw.d, Ew.d (d >= 1), Aw, A, nX, 'text', '/', n(...), with an
// optional repeat count before I, F, E, A and groups. Items are separated by
// ',' or by '/' (a comma may stand next to a slash); a layout may begin and
// end with slashes; "()" is one empty record. Blanks outside literals are
// ignored; descriptors are upper case. Counts and widths are 1 to
// kMaxLayoutCount.
template <class Handler>
class LayoutParser {
 public:
  constexpr LayoutParser(const char* text, Handler& h) : s_(text), h_(h) {}

  constexpr LayoutError run() {
    if (s_ == nullptr) return fail("no layout text"), err_;
    blanks();
    if (s_[i_] != '(') return fail("a layout begins with '('"), err_;
    ++i_;
    if (!list(0)) return err_;
    blanks();
    if (s_[i_] != '\0') return fail("text after the closing ')'"), err_;
    return {};
  }

 private:
  enum class Prev { None, Item, Slash, Comma };

  static constexpr bool digit(char c) { return c >= '0' && c <= '9'; }
  constexpr void blanks() {
    while (s_[i_] == ' ') ++i_;
  }
  constexpr bool fail(const char* message) {
    // In constant evaluation the call of a non-constexpr function stops the
    // compilation; the compiler's trace then shows this call with its
    // message.
    if (std::is_constant_evaluated()) malformedLayout(message, i_);
    err_ = {message, i_};
    return false;
  }

  // Digits at the cursor (at least one), 1 to kMaxLayoutCount (0 allowed
  // when zeroOk).
  constexpr bool number(int& n, bool zeroOk, const char* missing) {
    if (!digit(s_[i_])) return fail(missing);
    n = 0;
    while (digit(s_[i_])) {
      n = n * 10 + (s_[i_] - '0');
      if (n > kMaxLayoutCount) return fail("count or width larger than 1000");
      ++i_;
    }
    if (n == 0 && !zeroOk) return fail("count or width must be at least 1");
    return true;
  }

  // The items of a list up to and including its ')'.
  constexpr bool list(int depth) {
    Prev prev = Prev::None;
    for (;;) {
      blanks();
      const char c = s_[i_];
      if (c == '\0') return fail("missing ')'");
      if (c == ')') {
        if (prev == Prev::Comma) return fail("',' before ')'");
        if (prev == Prev::None && depth > 0) return fail("empty group");
        ++i_;
        return true;
      }
      if (c == ',') {
        if (prev == Prev::None || prev == Prev::Comma) return fail("',' without an item before it");
        prev = Prev::Comma;
        ++i_;
        continue;
      }
      if (c == '/') {
        h_.slash();
        prev = Prev::Slash;
        ++i_;
        continue;
      }
      if (prev == Prev::Item) return fail("',' missing between two items");
      if (!item(depth)) return false;
      prev = Prev::Item;
    }
  }

  constexpr bool item(int depth) {
    int count = 1;
    bool counted = false;
    if (digit(s_[i_])) {
      if (!number(count, false, "")) return false;
      counted = true;
    }
    const char c = s_[i_];
    if (c == 'X') {
      if (!counted) return fail("X needs a count (nX)");
      ++i_;
      h_.skip(count);
      return true;
    }
    if (c == '(') {
      if (depth + 1 >= kMaxLayoutDepth) return fail("groups nested too deeply");
      ++i_;
      h_.open(count);
      if (!list(depth + 1)) return false;
      h_.close();
      return true;
    }
    if (c == '\'') {
      if (counted) return fail("a literal takes no repeat count");
      return literal();
    }
    if (c == 'I' || c == 'F' || c == 'E' || c == 'A') return edit(c, count);
    if (counted) return fail("a count must be followed by I, F, E, A, X or '('");
    return fail("unknown item (expected I, F, E, A, nX, a literal, '/' or a group)");
  }

  constexpr bool edit(char kind, int repeat) {
    ++i_;
    int w = 0, d = 0;
    bool hasWidth = false;
    if (kind == 'A') {
      if (digit(s_[i_])) {
        if (!number(w, false, "")) return false;
        hasWidth = true;
      }
    } else {
      if (!number(w, false, "I, F and E need a width")) return false;
      hasWidth = true;
      if (kind == 'I') {
        if (s_[i_] == '.') return fail("Iw.m is not supported");
      } else {
        if (s_[i_] != '.') return fail("F and E need decimals (Fw.d, Ew.d)");
        ++i_;
        if (!number(d, true, "F and E need decimals (Fw.d, Ew.d)")) return false;
        if (kind == 'E' && d == 0) return fail("Ew.d needs at least one decimal");
        if (kind == 'E' && s_[i_] == 'E') return fail("Ew.dEe is not supported");
      }
    }
    h_.edit(kind, repeat, w, d, hasWidth);
    return true;
  }

  constexpr bool literal() {
    ++i_;
    const int first = i_;
    for (;;) {
      if (s_[i_] == '\0') return fail("literal without its closing quote");
      if (s_[i_] == '\'') {
        if (s_[i_ + 1] == '\'') {
          i_ += 2;
          continue;
        }
        break;
      }
      ++i_;
    }
    h_.literal(s_ + first, s_ + i_);
    ++i_;
    return true;
  }

  const char* s_;
  Handler& h_;
  int i_ = 0;
  LayoutError err_{};
};

// A handler that only checks.
struct LayoutChecker {
  constexpr void edit(char, int, int, int, bool) {}
  constexpr void skip(int) {}
  constexpr void literal(const char*, const char*) {}
  constexpr void slash() {}
  constexpr void open(int) {}
  constexpr void close() {}
};

constexpr LayoutError checkLayout(const char* text) {
  LayoutChecker checker;
  return LayoutParser<LayoutChecker>(text, checker).run();
}

}  // namespace detail

// Checks a layout string at compile time (consteval); a malformed layout
// does not compile. At run time it is interpreted. Layout keeps the pointer:
// the text must outlive it (string literals do).
//
// For example
//   fio::format("(1X,F9.3,E16)", {x});
// does not compile: "error: call to non-'constexpr' function 'void
// kw::fio::detail::malformedLayout(const char*, int)'", and the trace of
// the constant evaluation above it ends in
//   ...::fail(((const char*)"F and E need decimals (Fw.d, Ew.d)"))
//
// A layout checked at compile time points to a constant text with static
// storage (a constant expression can hold no other pointer), so the
// interpreter parses each such text once and keeps the parsed items for the
// rest of the run, keyed by the pointer. Layouts made by runtime() are parsed
// at every use: their text may change.
class Layout {
 public:
  consteval Layout(const char* text) : text_(text), constant_(true) { validate(text); }
  static Layout runtime(const char* text);  // checked at run time (throws std::logic_error)
  const char* text() const { return text_; }
  bool constantText() const { return constant_; }  // checked at compile time

 private:
  struct Unchecked {};
  constexpr Layout(const char* text, Unchecked) : text_(text), constant_(false) {}
  static consteval void validate(const char* text);
  const char* text_;
  bool constant_;
};

consteval void Layout::validate(const char* text) {
  const detail::LayoutError e = detail::checkLayout(text);
  if (e.message != nullptr) detail::malformedLayout(e.message, e.offset);
}

// One value handed to a layout: integer, real or text.
class Value {
 public:
  Value(int v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
  Value(unsigned long v) : v_(static_cast<std::int64_t>(v)) {}  // sizes and counts
  Value(unsigned long long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(double v) : v_(v) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(const std::string& v) : v_(v) {}
  Value(std::string&& v) : v_(std::move(v)) {}
  const std::variant<std::int64_t, double, std::string>& get() const { return v_; }

 private:
  std::variant<std::int64_t, double, std::string> v_;
};

// Applies the layout to the values; returns the records, each with its
// carriage-control character first (records may be empty strings).
//   - '/' ends the current record; the end of the layout ends the last one
//     ("(A//)" gives "A", "", ""; "(//'X')" gives "", "", "X").
//   - Output stops at the first I, F, E or A field that has no value left,
//     after the '/', nX and literals before it; the record being built is
//     kept.
//   - Values left when the layout ends: a new record, and the layout starts
//     again at its last top-level group (with that group's repeat count), or
//     at its beginning when it has no group. Values that no field can take
//     are a programming error (std::logic_error).
//   - An integer in an F or E field is converted to double; a real in an I
//     field is truncated toward zero (asterisks when it is not finite or
//     beyond 64 bits). Text in a numeric field, or a number in an A field,
//     is a programming error (std::logic_error).
//   - Aw: a longer text gives its first w characters, a shorter one is
//     right-justified; A alone writes the text as it stands.
std::vector<std::string> format(Layout layout, std::span<const Value> values);
std::vector<std::string> format(Layout layout, std::initializer_list<Value> values);

// Single edit descriptors, exposed for tests and for callers that build a
// field by hand. Each gives exactly w characters, w asterisks when the value
// does not fit; NaN and the infinities are written "NaN", "Inf", "-Inf"
// (right-justified). F and E round the exact binary value correctly, exact
// ties away from zero (0.125 in F5.2 -> "  .13"); no sign is written when
// every printed digit is zero (-0.0004 in F9.3 -> "     .000"). F with d = 0
// keeps "0." for values below one half; E needs d >= 1 and writes an
// exponent of three digits in place of the E (.1000+101). A width below 1
// is a programming error (std::logic_error).
std::string fmtI(std::int64_t v, int w);
std::string fmtF(double v, int w, int d);
std::string fmtE(double v, int w, int d);

// Free-format ("list-directed") text of values, for debug trace lines:
// integers as a blank and their digits (" 12"), reals as two blanks and the
// shortest text that reads back as the same double, always with a point or
// an exponent ("  100.0", "  0.1", "  1E+20"), text as it stands.
std::string freeText(std::initializer_list<Value> values);

// ---- Output sinks -------------------------------------------------------

// Report file and "outplt": every record is written as it stands, carriage
// control included, followed by CR LF; the stream is flushed after each
// write. Without a stream (default) nothing is written. A write or flush
// that fails throws OutputError naming the file (`name`) and the system's
// reason; the writer is then detached, so that nothing more is written
// after the first failure.
class RecordWriter {
 public:
  RecordWriter() = default;
  explicit RecordWriter(std::ostream* os, std::string name = "the output file") : os_(os), name_(std::move(name)) {}
  void write(const std::vector<std::string>& records);
  void record(std::string_view text);  // one record
  void flush();
  bool attached() const { return os_ != nullptr; }
  const std::string& name() const { return name_; }

 private:
  void check();
  std::ostream* os_ = nullptr;
  std::string name_;
};

// The console: the carriage-control character is not shown; it decides the
// spacing before the line (' ' new line, '0' one empty line first, '1' a new
// page (form feed), '+' the same line again (carriage return; the program
// writes no such records)). Any other character counts as a blank and is
// dropped too; an empty record is an empty line. Lines end with CR LF; the
// stream is flushed after each record. Without a stream nothing is written.
// A failed write throws OutputError, as for RecordWriter.
class ConsoleWriter {
 public:
  ConsoleWriter() = default;
  explicit ConsoleWriter(std::ostream* os, std::string name = "the console (standard output)")
      : os_(os), name_(std::move(name)) {}
  void write(const std::vector<std::string>& records);
  void record(std::string_view text);  // one record, carriage control first
  void flush();

 private:
  void check();
  std::ostream* os_ = nullptr;
  std::string name_;
};

// ---- Input ---------------------------------------------------------------

// A line-oriented text source with a name for messages ("the keyboard",
// "rxn.dat", "magic.dat"). Line ends may be LF or CR LF; a UTF-8 byte-order
// mark at the start of the input is skipped.
class InputSource {
 public:
  InputSource() = default;
  InputSource(std::istream* is, std::string name) : is_(is), name_(std::move(name)) {}
  // Reads the next line without its line end (a trailing CR is dropped);
  // false at the end of the input (nothing read) or without a stream.
  // Throws InputError when the stream cannot be read (a read error is not
  // an end of input) and when a line is longer than kMaxLineLength.
  bool nextLine(std::string& line);
  void rewind();  // back to the first line (files only): clears the stream state, line count 0
  const std::string& name() const { return name_; }
  int lineNumber() const { return line_; }  // number of the last line read (1-based)
  bool attached() const { return is_ != nullptr; }

 private:
  std::istream* is_ = nullptr;
  std::string name_;
  int line_ = 0;
  // kMaxLineLength + 1 characters once a line was read, left uninitialised
  // (filling a megabyte with zeros would cost more than reading a database)
  struct LineBuffer {
    std::unique_ptr<char[]> chars;
    LineBuffer() = default;
    LineBuffer(const LineBuffer&) {}  // a copy reads into a buffer of its own
    LineBuffer& operator=(const LineBuffer&) { return chars.reset(), *this; }
    LineBuffer(LineBuffer&&) = default;
    LineBuffer& operator=(LineBuffer&&) = default;
  } buf_;
};

// "name, line N": where an input error lies, for messages (the last line
// read, or the line given).
std::string where(const InputSource& src);
std::string where(const InputSource& src, int line);

// One target of a free-format read: its name for messages and where the
// value goes.
struct FreeField {
  std::string_view name;
  std::variant<int*, double*> dest;
};

// A free-format read: starts on a new line, takes values separated by blanks,
// tabs, commas or line ends, may continue over several lines, and skips the
// rest of its last line. An integer is [sign]digits within 32 bits; a real is
// [sign](digits[.[digits]] | .digits)[(E|e|D|d)[sign]digits] (1, 1., .5,
// -2.5E+3, 1D3). NaN, infinities, hexadecimal forms, repeat counts (3*1.5),
// and reals beyond the double range are refused; reals below it read as 0.
// An empty value (two commas, or a comma first) is refused. Values are
// stored as they are read. `question` names the dialog question or the
// record for messages. Throws InputError, with messages like
//   rxn.dat, line 7, column 12, path range: field PMIN: "abc" is not a number
//   rxn.dat, line 2, column 3, counts: field NAQ: empty value before ','
//   the keyboard, end of input after line 4, answer to "SET ICON": no value for field ICON
void readFree(InputSource& src, std::span<const FreeField> fields, std::string_view question);
void readFree(InputSource& src, std::initializer_list<FreeField> fields, std::string_view question);

// A fixed-field read of one layout (I, F, E, Aw, nX and '/' descriptors,
// repeat counts and groups) over one or more lines, by columns from column 1
// of each line; a short line is padded with blanks, columns beyond the
// layout are ignored. Numeric fields: blanks ignored anywhere ("1 2" is 12),
// all blank = 0, optional sign; Iw within 32 bits; Fw.d (and Ew.d, read
// alike) without a written point takes the last d digits as decimals, a
// written point overrides that, exponents 1.5E3, 1.5D3, 1.5+3, 1.5E 3 are
// allowed; NaN and infinities are refused. Aw takes the w characters as they
// stand. A tab or another control character in a field is an error
// naming its column. `out` is replaced: integer fields come back as int64, F and E
// fields as double, A fields as std::string. Returns false when the input
// ends before the first line of the record (nothing read); an end of input
// within the record or a malformed field is an InputError, e.g.
//   magic.dat, line 12, columns 6-20 (F15.0), mineral record: "12.3.4" is not a number
//   magic.dat, end of input after line 12, mineral record: the record is incomplete
// `what` names the record for messages. A literal or an A without width in
// the layout is a programming error (std::logic_error).
bool readFixed(InputSource& src, Layout layout, std::vector<Value>& out, std::string_view what);

}  // namespace fio
}  // namespace kw
