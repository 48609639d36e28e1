/*
 * Reads the numbers, series, pairs and option values of a command line. Each number goes through
 * parseNumber, so all forms share one idea of what a number is. parseValues splits a list at
 * commas and hands each FIRST:LAST:STEP item to arithmetic, which works out the count before it
 * fills the values. Text that does not fit is reported as UsageError.
 */
#include "cli/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "database/names.h"

namespace kw::cli {

std::string shortest(double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
  // the error code needs no test.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

double parseNumber(std::string_view text, std::string_view what) {
  const std::string s(text);
  const char* begin = s.c_str();
  char* end = nullptr;
  // strtod alone would also take leading blanks, "inf", "nan" and hexadecimal; the character test
  // keeps them out.
  const bool plain = !s.empty() && s.find_first_not_of("0123456789+-.eE") == std::string::npos;
  const double v = plain ? std::strtod(begin, &end) : 0.0;
  // The end test refuses leftovers, as in "1e" or "1-2", and isfinite refuses overflow, as in
  // "1e999".
  if (!plain || end != begin + s.size() || !std::isfinite(v))
    throw UsageError(std::string(what) + ": \"" + db::escaped(s) + "\" is not a number");
  return v;
}

namespace {

// Empty parts are kept: "1,,2" gives three, and parseNumber then refuses the middle one.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(sep);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The number of decimals of a plain decimal ("12.50": 2), when its digits
// fit a double exactly; nothing for other forms ("1e3").
std::optional<int> decimals(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
  const auto dot = text.find('.');
  const int d = dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
  const std::size_t digits = text.size() - (dot == std::string_view::npos ? 0 : 1);
  // With at most 15 digits the scaled integer stays below 2^53, and powers of ten up to 1e15 are
  // exact doubles.
  if (digits > 15 || d > 15) return std::nullopt;
  return d;
}

std::string quoted(std::string_view text) { return "\"" + db::escaped(text) + "\""; }

std::vector<double> arithmetic(const std::vector<std::string_view>& parts, std::string_view text, std::string_view what,
                               std::size_t maxCount) {
  const std::string w(what);
  const double first = parseNumber(parts[0], what), last = parseNumber(parts[1], what),
               step = parseNumber(parts[2], what);
  if (!(step > 0)) throw UsageError(w + " " + quoted(text) + ": the step must be positive");
  if (last < first) throw UsageError(w + " " + quoted(text) + ": the range is empty (LAST is below FIRST)");
  const double top = std::max(std::fabs(first), std::fabs(last));
  // A step lost in rounding would repeat values: 1e16 + 1 is 1e16 again.
  if (top + step == top)
    throw UsageError(w + " " + quoted(text) + ": the step is below the rounding of the values");
  // The millionth keeps LAST when division falls short: for 0:0.3:0.1 the quotient is
  // 2.9999999999999996, and plain floor would drop 0.3.
  const double n = std::floor((last - first) / step + 1e-6);
  // Tested before the cast and the allocation, so a huge or infinite n reaches neither.
  if (!(n < static_cast<double>(maxCount)))
    throw UsageError(w + " " + quoted(text) + ": more than " + std::to_string(maxCount) + " values");
  const auto count = static_cast<std::size_t>(n) + 1;
  std::vector<double> v(count);
  // decimal inputs: exact integers over a power of ten, each value rounded once
  const auto df = decimals(parts[0]), ds = decimals(parts[2]);
  if (df && ds) {
    // For 0:0.3:0.05 the scale is 100, F is 0 and S is 5; the fourth value is 15 / 100 = 0.15,
    // where 3 * 0.05 gives 0.15000000000000002.
    const int d = std::max(*df, *ds);
    const double scale = std::pow(10.0, d);
    const double F = std::round(first * scale), S = std::round(step * scale);
    if (std::fabs(F) + n * S < 9007199254740992.0) {
      for (std::size_t i = 0; i < count; ++i) v[i] = (F + static_cast<double>(i) * S) / scale;
      return v;
    }
  }
  // Multiplying, instead of adding the step again and again, keeps rounding errors from piling up.
  for (std::size_t i = 0; i < count; ++i) v[i] = first + static_cast<double>(i) * step;
  return v;
}

}  // namespace

// Values stay in the order written, neither sorted nor freed of duplicates.
std::vector<double> parseValues(std::string_view text, std::string_view what, std::size_t maxCount) {
  std::vector<double> v;
  for (auto item : split(text, ',')) {
    const auto parts = split(item, ':');
    if (parts.size() == 1) {
      v.push_back(parseNumber(parts[0], what));
    } else if (parts.size() == 3) {
      const auto series = arithmetic(parts, item, what, maxCount);
      v.insert(v.end(), series.begin(), series.end());
    } else {
      throw UsageError(std::string(what) + " " + quoted(item) + ": not FIRST:LAST:STEP, a value or a list");
    }
    // arithmetic limits one series; this limits the whole list.
    if (v.size() > maxCount)
      throw UsageError(std::string(what) + " " + quoted(text) + ": more than " + std::to_string(maxCount) + " values");
  }
  return v;
}

std::pair<double, double> parseBracket(std::string_view text, std::string_view what) {
  const auto parts = split(text, ':');
  if (parts.size() != 2) throw UsageError(std::string(what) + ": \"" + db::escaped(text) + "\" is not LOW:HIGH");
  const double lo = parseNumber(parts[0], what), hi = parseNumber(parts[1], what);
  if (!(lo < hi)) throw UsageError(std::string(what) + " " + quoted(text) + ": LOW must be below HIGH");
  return {lo, hi};
}

std::pair<double, double> parsePair(std::string_view text, std::string_view what) {
  const auto parts = split(text, ',');
  if (parts.size() != 2) throw UsageError(std::string(what) + ": \"" + db::escaped(text) + "\" is not P,T");
  return {parseNumber(parts[0], what), parseNumber(parts[1], what)};
}

bool Arguments::is(const std::string& arg, const std::string& name) {
  // The '=' keeps a longer option from matching: "--plot" is not "--p".
  return arg == name || arg.starts_with(name + "=");
}

std::string Arguments::value(const std::string& arg, const std::string& name) {
  // "--title=" gives an empty value here and does not use up the next argument.
  if (arg.size() > name.size()) return arg.substr(name.size() + 1);
  if (done()) throw UsageError("option " + name + " needs a value");
  return take();
}

}  // namespace kw::cli
