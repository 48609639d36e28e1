/*
 * Turns command-line text into checked numbers and ranges, and numbers back into text. Series,
 * bracket and pair texts are split first and each piece goes through parseNumber, so an empty
 * piece, as in "1,,3", fails there. Text that is refused becomes a UsageError naming the option.
 */
#include "cli/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kw::cli {

std::string shortest(double value) {
  char buf[64];
  // Without a precision to_chars writes the shortest round-trip form; 64 characters hold any
  // double, so the error code is not looked at.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

double parseNumber(std::string_view text, std::string_view what) {
  const std::string s(text);
  const char* begin = s.c_str();
  char* end = nullptr;
  // Keeps out forms strtod would accept, such as "inf", "0x10" or leading blanks. "1-2" passes
  // here but strtod stops at the '-', which the end check catches, and "1e999" overflows to
  // infinity, which isfinite catches.
  const bool plain = !s.empty() && s.find_first_not_of("0123456789+-.eE") == std::string::npos;
  const double v = plain ? std::strtod(begin, &end) : 0.0;
  if (!plain || end != begin + s.size() || !std::isfinite(v))
    throw UsageError(std::string(what) + ": \"" + s + "\" is not a number");
  return v;
}

namespace {

std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(sep);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Needs at least two items, which the comma found by parseSeries guarantees.
Series fromList(const std::vector<std::string_view>& items, std::string_view what) {
  std::vector<double> v;
  for (auto item : items) v.push_back(parseNumber(item, what));
  const double step = v[1] - v[0];
  if (!(step > 0)) throw UsageError(std::string(what) + ": the values of a list must increase");
  for (std::size_t i = 2; i < v.size(); ++i) {
    const double d = v[i] - v[i - 1];
    // Rounding makes the gaps of 0.1,0.2,0.3 differ in their last digits, so a gap may differ from
    // the first one by a billionth of the larger of value and step.
    if (std::fabs(d - step) > 1e-9 * std::max(std::fabs(v[i]), std::fabs(step)))
      throw UsageError(std::string(what) + ": the values of a list must be evenly spaced (or write FIRST:LAST:STEP)");
  }
  return {v.front(), v.back(), step};
}

}  // namespace

Series parseSeries(std::string_view text, std::string_view what) {
  if (text.find(',') != std::string_view::npos) return fromList(split(text, ','), what);
  const auto parts = split(text, ':');
  if (parts.size() == 1) {
    const double v = parseNumber(parts[0], what);
    // One value is a range whose ends are equal; the step of 1 keeps it positive as in the other
    // forms.
    return {v, v, 1.0};
  }
  if (parts.size() != 3)
    throw UsageError(std::string(what) + ": \"" + std::string(text) + "\" is not FIRST:LAST:STEP, a value or a list");
  Series s{parseNumber(parts[0], what), parseNumber(parts[1], what), parseNumber(parts[2], what)};
  if (!(s.step > 0)) throw UsageError(std::string(what) + ": the step must be positive");
  if (s.last < s.first) throw UsageError(std::string(what) + ": the range is empty (LAST is below FIRST)");
  return s;
}

std::pair<double, double> parseBracket(std::string_view text, std::string_view what) {
  const auto parts = split(text, ':');
  if (parts.size() != 2) throw UsageError(std::string(what) + ": \"" + std::string(text) + "\" is not LOW:HIGH");
  const double lo = parseNumber(parts[0], what), hi = parseNumber(parts[1], what);
  if (!(lo < hi)) throw UsageError(std::string(what) + ": LOW must be below HIGH");
  return {lo, hi};
}

std::pair<double, double> parsePair(std::string_view text, std::string_view what) {
  const auto parts = split(text, ',');
  if (parts.size() != 2) throw UsageError(std::string(what) + ": \"" + std::string(text) + "\" is not P,T");
  return {parseNumber(parts[0], what), parseNumber(parts[1], what)};
}

bool Arguments::is(const std::string& arg, const std::string& name) {
  return arg == name || arg.starts_with(name + "=");
}

std::string Arguments::value(const std::string& arg, const std::string& name) {
  // A longer argument has the form name=value: in "--P=1000" the value starts at position 4.
  // Otherwise the next argument is taken whatever it looks like, so "-5" works as a value. Call
  // this only after is() has matched.
  if (arg.size() > name.size()) return arg.substr(name.size() + 1);
  if (done()) throw UsageError("option " + name + " needs a value");
  return take();
}

}  // namespace kw::cli
