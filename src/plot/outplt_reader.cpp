/*
 * Reads the "outplt" text into blocks of table rows or T(EQ) rows, one line at a time. Each
 * reading function ends in readOutplt, which feeds every line to a Reader. The Reader's state says
 * what the next line must be: a heading opens a block, the column heading fixes its kind, and rows
 * follow until an empty line closes it. Rows are cut by column position, not by blanks, and each
 * piece goes through parseFortranField. A line that does not fit stops the reading with a
 * ParseError that names the file and line.
 */
#include "plot/outplt_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace kw::plot {

namespace {

// Stands for a number that was written but cannot be recovered, as distinct from std::nullopt,
// which marks a malformed field.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Line numbers start at 1, so 0 marks an error of the file as a whole and is left out of the
// message.
std::string describe(const std::string& file, int line, const std::string& message) {
  if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
  return file + ": " + message;
}

// Dropping '\r' lets files with CRLF line ends read like the others. Leading blanks must stay,
// because the rows are cut by column.
std::string_view rtrim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view trim(std::string_view s) {
  s = rtrim(s);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// The words of a line joined by single blanks.
std::string collapse(std::string_view s) {
  std::string out;
  bool gap = false;
  for (char c : trim(s)) {
    if (c == ' ' || c == '\t') {
      gap = true;
      continue;
    }
    // The blank is written only when another word follows, so none is left at either end.
    if (gap && !out.empty()) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

// Unlike trim, this does not accept a tab: the gap between two columns must be real blanks.
bool allBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ') return false;
  return true;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, which a plain char can hold; hence the cast to
  // unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Short quoted excerpt of a line for messages.
std::string excerpt(std::string_view s) {
  std::string t(trim(s));
  // 37 characters and the three dots make 40.
  if (t.size() > 40) t.replace(37, std::string::npos, "...");
  return "'" + t + "'";
}

// Both headings are stored as collapse returns them, with single blanks, so the spacing in the
// file does not matter.
const char* const kTableHeadingLog =
    "P T dCp(T,P) dH(T,P) dS(T,P) dG(T,P) logK(T,P) dV(T,P) fug.coefficient(s)";
const char* const kTableHeadingLn =
    "P T dCp(T,P) dH(T,P) dS(T,P) dG(T,P) lnK(T,P) dV(T,P) fug.coefficient(s)";

class Reader {
 public:
  explicit Reader(std::string name) { file_.name = std::move(name); }

  void line(std::string_view raw) {
    // Empty lines are counted too, which keeps the numbers in messages equal to those of the file.
    ++lineNo_;
    std::string_view t = rtrim(raw);
    if (t.empty()) {
      // An empty line closes the block; the next heading follows it.
      state_ = State::BetweenBlocks;
      return;
    }
    switch (state_) {
      case State::BetweenBlocks:
        heading(t);
        break;
      case State::AfterHeading:
        columnHeading(t);
        break;
      case State::TableRows:
        tableRow(t);
        break;
      case State::TeqRows:
        teqRow(t);
        break;
    }
  }

  // Moves the result out, so the reader is spent afterwards. A last block without a closing empty
  // line is kept as it stands.
  PlotFile finish() { return std::move(file_); }

 private:
  enum class State { BetweenBlocks, AfterHeading, TableRows, TeqRows };

  [[noreturn]] void fail(const std::string& message) const {
    throw ParseError(file_.name, lineNo_, message);
  }

  // Valid only once heading has added a block; the states that lead to the callers are entered
  // only after that.
  Block& block() { return file_.blocks.back(); }

  // " N title": carriage control, the path digit, a blank, the title.
  void heading(std::string_view t) {
    // The first character, the carriage control, is not checked. " 2 Title" gives icon 2 and the
    // title from the fourth character on; an asterisk in place of the digit gives icon -1, and "
    // 2" alone is a heading without a title.
    const bool digit = t.size() >= 2 && std::isdigit(static_cast<unsigned char>(t[1]));
    const bool ok = t.size() >= 2 && (digit || t[1] == '*') && (t.size() == 2 || t[2] == ' ');
    if (!ok) fail("expected a reaction heading ' N title', found " + excerpt(t));
    Block b;
    b.line = lineNo_;
    b.icon = digit ? t[1] - '0' : -1;
    if (t.size() > 3) b.title = std::string(trim(t.substr(3)));
    if (b.title.size() > kMaxTitleLength) {
      // Leaves room for the three dots. The loop below steps back over UTF-8 continuation bytes
      // (10xxxxxx), so the cut falls where a character starts.
      std::size_t cut = kMaxTitleLength - 3;
      while (cut > 0 && (static_cast<unsigned char>(b.title[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
      // The note must be built before the resize, while the title still has its full length.
      // Lengths are counted in bytes.
      file_.notes.push_back(file_.name + ":" + std::to_string(lineNo_) + ": the title of " +
                            std::to_string(b.title.size()) + " characters is shortened to its first " +
                            std::to_string(cut) + " for the figure");
      b.title.resize(cut);
      b.title += "...";
    }
    file_.blocks.push_back(std::move(b));
    state_ = State::AfterHeading;
  }

  void columnHeading(std::string_view t) {
    const std::string c = collapse(t);
    if (c == kTableHeadingLog || c == kTableHeadingLn) {
      block().kind = BlockKind::Table;
      block().logK = (c == kTableHeadingLog);
      state_ = State::TableRows;
    } else if (c == "T(C) P(bars)") {
      block().kind = BlockKind::TeqPressure;
      state_ = State::TeqRows;
    } else if (c == "T(C) X(CO2)") {
      block().kind = BlockKind::TeqXco2;
      state_ = State::TeqRows;
    } else {
      fail("expected the column heading of a table or ' T(C)   P(bars)' or ' T(C)   X(CO2)', found " +
           excerpt(t));
    }
  }

  // `from` counts from 0 but the message counts columns from 1: from 8 with width 7 is reported as
  // columns 9-15. The callers check the line length first, since substr throws when `from` lies
  // past the end.
  double field(std::string_view t, std::size_t from, std::size_t width, const char* what) const {
    const std::string_view f = t.substr(from, width);
    const std::optional<double> v = parseFortranField(f);
    if (!v) {
      fail(std::string("malformed ") + what + " '" + std::string(trim(f)) + "' in columns " +
           std::to_string(from + 1) + "-" + std::to_string(from + width));
    }
    return *v;
  }

  // (1X,2F7.1,11(E12.4)): P, T, dCp, dH, dS, dG, K, dV and up to five
  // fugacity values.
  void tableRow(std::string_view t) {
    const std::size_t n = t.size();
    // The fixed part is 1 + 2 * 7 = 15 characters and each value adds 12, so a row has 87
    // characters with 6 values and 147 with 11. The lower limit is tested first because n - 15 is
    // unsigned and would wrap for a shorter line.
    if (n < 15 + 6 * 12 || (n - 15) % 12 != 0 || (n - 15) / 12 > 11) {
      fail("expected a table row of P, T and 6 to 11 values in the columns of (1X,2F7.1,11(E12.4)), found " +
           excerpt(t));
    }
    TableRow r;
    r.line = lineNo_;
    r.P = field(t, 1, 7, "pressure");
    r.T = field(t, 8, 7, "temperature");
    // The order of these pointers is the order of the columns; values from the seventh on go to
    // extra.
    double* const six[] = {&r.dCp, &r.dH, &r.dS, &r.dG, &r.K, &r.dV};
    const std::size_t count = (n - 15) / 12;
    for (std::size_t i = 0; i < count; ++i) {
      const double v = field(t, 15 + 12 * i, 12, "value");
      if (i < 6)
        *six[i] = v;
      else
        r.extra.push_back(v);
    }
    block().rows.push_back(std::move(r));
  }

  // (F7.1,3X,F7.1), (F6.0,3X,F6.0) or (F6.0,3X,F4.2).
  void teqRow(std::string_view t) {
    // The length of the line tells the layout: 7 + 3 + 7 = 17, 6 + 3 + 6 = 15 or 6 + 3 + 4 = 13
    // characters. It stays 0 when the length does not suit the kind of the block.
    int layout = 0;
    std::size_t w1 = 0, w2 = 0;
    const bool pressure = block().kind == BlockKind::TeqPressure;
    if (pressure && t.size() == 17) {
      layout = 1, w1 = 7, w2 = 7;
    } else if (pressure && t.size() == 15) {
      layout = 2, w1 = 6, w2 = 6;
    } else if (!pressure && t.size() == 13) {
      layout = 3, w1 = 6, w2 = 4;
    }
    if (layout == 0 || !allBlank(t.substr(w1, 3))) {
      fail(pressure ? "expected a T(EQ) line (F7.1,3X,F7.1) or (F6.0,3X,F6.0), found " + excerpt(t)
                    : "expected a T(EQ) line (F6.0,3X,F4.2), found " + excerpt(t));
    }
    // The first row of a block sets the layout, 0 meaning none yet, and later rows must keep to
    // it.
    if (block().teqLayout != 0 && block().teqLayout != layout)
      fail("T(EQ) line of another layout than the lines before it");
    block().teqLayout = layout;
    TeqRow r;
    r.line = lineNo_;
    r.T = field(t, 0, w1, "temperature");
    r.value = field(t, w1 + 3, w2, pressure ? "pressure" : "X(CO2)");
    block().teq.push_back(r);
  }

  PlotFile file_;
  int lineNo_ = 0;
  State state_ = State::BetweenBlocks;
};

}  // namespace

ParseError::ParseError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(describe(file, line, message)), file_(file), line_(line), message_(message) {}

// Has three results: a number, NaN for a value that was written but is not usable, and
// std::nullopt for text that is no number, an empty field included.
std::optional<double> parseFortranField(std::string_view field) {
  const std::string_view s = trim(field);
  if (s.empty()) return std::nullopt;
  bool stars = true;
  for (char c : s)
    if (c != '*') stars = false;
  // Fortran fills a field with asterisks when the number does not fit its width.
  if (stars) return kMissing;
  const std::string l = lower(s);
  if (l == "nan" || l == "inf" || l == "+inf" || l == "-inf" || l == "infinity" || l == "+infinity" ||
      l == "-infinity")
    return kMissing;

  // [sign] digits [. digits] [exponent], with at least one mantissa digit;
  // the exponent is E/D with an optional sign, or a bare sign (the form
  // of exponents of three digits).
  std::size_t i = 0;
  const std::size_t n = s.size();
  std::string text;
  if (s[i] == '+' || s[i] == '-') text += s[i++];
  std::size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) text += s[i++], ++digits;
  if (i < n && s[i] == '.') {
    text += s[i++];
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) text += s[i++], ++digits;
  }
  // "5." and ".5" pass, while a lone sign or point is refused.
  if (digits == 0) return std::nullopt;
  if (i < n) {
    const char c = s[i];
    // std::from_chars knows no D exponent, so every form is rewritten with 'e': "1.5D+03" becomes
    // "1.5e+03" and "1.2345-101" becomes "1.2345e-101".
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
      text += 'e';
      if (i < n && (s[i] == '+' || s[i] == '-')) text += s[i++];
    } else if (c == '+' || c == '-') {
      text += 'e';
      text += s[i++];
    } else {
      return std::nullopt;
    }
    std::size_t expDigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) text += s[i++], ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  // Anything left after the exponent, as in "1E5x", makes the field malformed.
  if (i != n) return std::nullopt;
  // Finite by construction except for huge exponents, which give inf:
  // treat those as values that did not fit.
  double v = 0.0;
  // std::from_chars does not accept a leading plus sign, so it is skipped; a minus sign stays.
  const auto [end, ec] = std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), text.data() + text.size(), v);
  // Too small and too large share this error code, and the sign of the exponent tells them apart:
  // 1E-400 becomes 0, 1E+400 becomes missing.
  if (ec == std::errc::result_out_of_range)  // beyond the range of a double
    return text.find("e-") != std::string::npos ? 0.0 : kMissing;
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(v)) return kMissing;
  return v;
}

PlotFile readOutplt(std::istream& in, const std::string& name) {
  Reader reader(name);
  std::string raw;
  while (std::getline(in, raw)) reader.line(raw);
  // getline ends the loop both at the end of the input and on a failed read; only the latter sets
  // bad.
  if (in.bad()) throw ParseError(name, 0, "read error");
  return reader.finish();
}

PlotFile readOutpltText(std::string_view text, const std::string& name) {
  std::istringstream in{std::string(text)};
  return readOutplt(in, name);
}

PlotFile readOutpltFile(const std::string& path) {
  // In binary mode line ends arrive unchanged on every platform, and rtrim removes any '\r'.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ParseError(path, 0, "cannot open the file");
  return readOutplt(in, path);
}

}  // namespace kw::plot
