// Record output: fields, layouts applied to values, and the sinks.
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

#include "fortio/fields.h"

namespace kw::fio {

using program::descriptor;
using program::Op;
using program::Program;
using program::programOf;

using fields::writeE;
using fields::writeF;
using fields::writeI;

namespace {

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

}  // namespace kw::fio
