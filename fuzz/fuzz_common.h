#pragma once
// What every fuzzed input must satisfy, shared by the fuzz targets and by
// the regression tests that replay their findings.
//
// A whole run (the loader target and the run target):
//   - it ends with status 0, 1 or 2; status 3 ("internal error") is a fault;
//   - status 0: nothing on the errors stream, "Stop - Program terminated."
//     as the last console line;
//   - status 1: one of the start-up failure lines as the last console line
//     and one line on the errors stream naming the file and the reason;
//   - on any status, warnings that a point lies above a species' data limit
//     may stand on the errors stream before the lines above;
//   - status 2: exactly one line on the errors stream, "kwolan: " and a
//     message that names its source (a file or the keyboard);
//   - the report and "outplt" hold whole records only (every line ends with
//     CR LF) and no number is shown as NaN or an infinity.
//
// The layout target: every record is no longer than the widest record the
// layout can make, and every I, F and E field is exactly its width, with
// asterisks when the value does not fit (checked against printf).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver/files.h"
#include "driver/kwolan.h"
#include "fortio/fortio.h"

namespace kwfuzz {

// ---- Whole runs -------------------------------------------------------

// The memory file system that also remembers the names of the files the
// program created, so that the report can be found whatever it was called.
class RecordingFileSystem : public kw::MemoryFileSystem {
 public:
  std::vector<std::string> created;
  std::unique_ptr<std::ostream> createNew(const std::string& name) override {
    auto s = kw::MemoryFileSystem::createNew(name);
    if (s) created.push_back(name);
    return s;
  }
};

struct RunOutcome {
  int status = 0;
  std::string console, errors, report, plot;
};

// User text (titles, species names) is copied into the report; the words
// that a non-finite number would print must not come from there. Breaks
// every "NaN" and "Inf" of an input (the numeric readers refuse both
// spellings alike, so nothing else changes).
inline std::string masked(std::string s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    if (s[i] == 'N' && s[i + 1] == 'a' && s[i + 2] == 'N') s[i + 2] = 'M';
    if (s[i] == 'I' && s[i + 1] == 'n' && s[i + 2] == 'f') s[i + 2] = 'F';
  }
  return s;
}

// One whole run in memory: the keyboard text, the reaction file "rxn.dat"
// (absent when rxn is null) and the database "magic.dat".
inline RunOutcome runWhole(const std::string& keyboard, const std::string* rxn, const std::string& magic) {
  RecordingFileSystem fs;
  fs.files["magic.dat"] = masked(magic);
  if (rxn) fs.files["rxn.dat"] = masked(*rxn);
  std::istringstream kb(masked(keyboard));
  std::ostringstream con, err;
  RunOutcome r;
  r.status = kw::runKwolan(kb, con, err, fs, kw::RunOptions{});
  r.console = con.str();
  r.errors = err.str();
  // the first file created is the report, the second "outplt"
  if (!fs.created.empty() && fs.created[0] != "outplt") r.report = fs.contents(fs.created[0]);
  r.plot = fs.contents("outplt");
  return r;
}

// A file that holds whole records only.
inline std::string checkRecords(const std::string& text, const char* what) {
  if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0))
    return std::string(what) + " ends inside a record";
  for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
    if (i == 0 || text[i - 1] != '\r') return std::string(what) + ": a line ends without CR LF";
  return "";
}

inline std::string checkFinite(const std::string& text, const char* what) {
  for (const char* word : {"NaN", "Inf"}) {
    const std::size_t at = text.find(word);
    if (at != std::string::npos) {
      const std::size_t b = text.rfind('\n', at);
      const std::size_t e = text.find('\r', at);
      const std::size_t from = b == std::string::npos ? 0 : b + 1;
      return std::string(what) + " shows " + word + ": [" + text.substr(from, e == std::string::npos ? 120 : e - from) +
             "]";
    }
  }
  return "";
}

inline std::string lastLine(const std::string& console) {
  std::string s = console;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  const std::size_t b = s.find_last_of("\n\f");
  return b == std::string::npos ? s : s.substr(b + 1);
}

// "kwolan: NAME: data hold up to T K; points above it extrapolate" with a
// species name (at most 16 characters, no colon) and a number.
inline bool isLimitWarning(const std::string& line) {
  const std::string head = "kwolan: ", mid = ": data hold up to ", tail = " K; points above it extrapolate\n";
  if (line.rfind(head, 0) != 0 || line.size() < head.size() + tail.size()) return false;
  if (line.compare(line.size() - tail.size(), tail.size(), tail) != 0) return false;
  const std::size_t m = line.find(mid, head.size());
  if (m == std::string::npos || m - head.size() > 16 || m == head.size()) return false;
  if (line.find(':', head.size()) != m) return false;
  const std::string number = line.substr(m + mid.size(), line.size() - tail.size() - m - mid.size());
  return !number.empty() && number.find_first_not_of("0123456789.e+-") == std::string::npos;
}

// The errors stream without the warnings of data limits.
inline std::string withoutLimitWarnings(const std::string& errors) {
  std::string out;
  std::size_t b = 0;
  while (b < errors.size()) {
    std::size_t e = errors.find('\n', b);
    e = e == std::string::npos ? errors.size() : e + 1;
    const std::string line = errors.substr(b, e - b);
    const bool warning = isLimitWarning(line);
    if (!warning) out += line;
    b = e;
  }
  return out;
}

// "" when the run satisfies the property, else what is wrong.
inline std::string checkRun(const RunOutcome& run) {
  std::string bad;
  RunOutcome r = run;
  r.errors = withoutLimitWarnings(run.errors);
  switch (r.status) {
    case 0:
      if (!r.errors.empty()) return "status 0 with an error message: " + r.errors;
      if (lastLine(r.console) != "Stop - Program terminated.")
        return "status 0 without the closing line; last console line [" + lastLine(r.console) + "]";
      break;
    case 1: {
      const std::string& e = r.errors;
      if (e.rfind("kwolan: ", 0) != 0 || e.empty() || e.back() != '\n' || e.find('\n') != e.size() - 1)
        return "status 1 without exactly one line naming the file and the reason: [" + e + "]";
      const std::string l = lastLine(r.console);
      if (l != "File OUTPUT exists, or cannot be opened.  Exiting." &&
          l != "File OUTPLT exists, or cannot be opened.  Exiting." && l != "Could not open file REXN.  Exiting." &&
          l != "Could not open file MAGIC.DAT.  Exiting.")
        return "status 1 without a start-up failure line; last console line [" + l + "]";
      break;
    }
    case 2: {
      const std::string& e = r.errors;
      if (e.rfind("kwolan: ", 0) != 0) return "status 2: the error line does not begin \"kwolan: \": [" + e + "]";
      if (e.size() < 10 || e.back() != '\n' || e.find('\n') != e.size() - 1)
        return "status 2: not exactly one error line: [" + e + "]";
      if (e.find("rxn.dat") == std::string::npos && e.find("magic.dat") == std::string::npos &&
          e.find("keyboard") == std::string::npos)
        return "status 2: the error line names no source: [" + e + "]";
      break;
    }
    default:
      return "status " + std::to_string(r.status) + ": " + r.errors;
  }
  if (!(bad = checkRecords(r.report, "the report")).empty()) return bad;
  if (!(bad = checkRecords(r.plot, "outplt")).empty()) return bad;
  if (!(bad = checkFinite(r.report, "the report")).empty()) return bad;
  if (!(bad = checkFinite(r.plot, "outplt")).empty()) return bad;
  return "";
}

// ---- The loader target ----------------------------------------------------

// The reactions the loader target runs on the fuzzed database (chosen by the
// first byte of the input): the species of tests/data/small.dat by class.
inline const char* loaderReaction(unsigned char selector) {
  static const char* const kReactions[] = {
      // plain minerals
      "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1.0 38 1.0 40\n1\n1 1001 1000 25 525 500\n",
      // an aqueous species and liquid water
      "NA+ WITH WATER\n0 1 0 1 0 1 1 0\n1.0 2003 -1.0 0\n1\n1 1001 1000 25 325 300\n",
      // a gas and a mineral with one transition
      "QUARTZ + CO2\n1 0 1 0 0 1 1 0\n1.0 1557 -1.0 1305\n1\n1 1001 1000 25 925 450\n",
      // one of every class, transitions of three phases, a T(EQ) search
      "EVERY CLASS\n3 2 1 0 0 1 1 0\n1.0 1 -1.0 38 1.0 1525 1.0 2003 -1.0 2009 0.5 1302\n1\n1 1 1 25 1225 600\n",
      // a T(EQ) series
      ("CALCITE + QUARTZ = CO2, T(EQ)\n2 0 1 0 0 2 1 0\n-1.0 1 -1.0 1557 1.0 1305\n"
       "1000 2000 1000 400 900 0\n"),
  };
  return kReactions[selector % (sizeof kReactions / sizeof kReactions[0])];
}

inline RunOutcome runLoader(const std::string& input) {
  const unsigned char sel = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
  const std::string db = input.empty() ? std::string() : input.substr(1);
  const std::string rxn = loaderReaction(sel);
  return runWhole("1\nreport\nrxn.dat\n", &rxn, db);
}

// ---- The run target ---------------------------------------------------

// The input is the reaction file, a NUL byte, and the keyboard text (the
// answers of the start-up dialog first: "1", the report name, "rxn.dat").
inline RunOutcome runSplit(const std::string& input, const std::string& smallDb) {
  const std::size_t cut = input.find('\0');
  const std::string rxn = input.substr(0, cut);
  const std::string keyboard = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  return runWhole(keyboard, &rxn, smallDb);
}

// ---- The layout target ------------------------------------------------

// The shape of a layout unrolled: the longest record it can make, and the
// number of characters of one pass (both saturating), from a walk of the
// same grammar the engine uses.
struct Shape {
  static constexpr std::uint64_t kCap = std::uint64_t(1) << 50;
  bool slash = false;
  std::uint64_t first = 0, last = 0, widest = 0;  // segments between slashes
  std::uint64_t total = 0;                        // every character of a pass

  static std::uint64_t add(std::uint64_t a, std::uint64_t b) { return std::min(kCap, a + b); }
  static Shape item(std::uint64_t width) {
    Shape s;
    s.first = s.last = s.widest = s.total = width;
    return s;
  }
  static Shape slashItem() {
    Shape s;
    s.slash = true;
    return s;
  }
  Shape then(const Shape& b) const {
    Shape r;
    r.total = add(total, b.total);
    if (!slash && !b.slash) {
      r.first = r.last = r.widest = add(first, b.first);
    } else if (!slash) {
      r.slash = true;
      r.first = add(first, b.first);
      r.last = b.last;
      r.widest = std::max(b.widest, r.first);
    } else if (!b.slash) {
      r.slash = true;
      r.first = first;
      r.last = add(last, b.first);
      r.widest = std::max(widest, r.last);
    } else {
      r.slash = true;
      r.first = first;
      r.last = b.last;
      r.widest = std::max({widest, b.widest, add(last, b.first)});
    }
    return r;
  }
  std::uint64_t widestRecord() const { return slash ? widest : first; }
};

struct ShapeBuilder {
  std::uint64_t freeText = 0;  // the longest text an A without width may get
  std::vector<Shape> stack{Shape{}};
  std::vector<int> repeats;
  void push(const Shape& s) { stack.back() = stack.back().then(s); }
  void edit(char kind, int repeat, int w, int, bool hasWidth) {
    const Shape one = Shape::item(kind == 'A' && !hasWidth ? freeText : static_cast<std::uint64_t>(w));
    for (int i = 0; i < repeat; ++i) push(one);
  }
  void skip(int n) { push(Shape::item(static_cast<std::uint64_t>(n))); }
  void literal(const char* first, const char* last) {
    std::uint64_t n = 0;
    for (const char* p = first; p != last; ++p, ++n)
      if (*p == '\'') ++p;
    push(Shape::item(n));
  }
  void slash() { push(Shape::slashItem()); }
  void open(int repeat) {
    repeats.push_back(repeat);
    stack.emplace_back();
  }
  void close() {
    const Shape body = stack.back();
    stack.pop_back();
    const int n = repeats.back();
    repeats.pop_back();
    for (int i = 0; i < n; ++i) push(body);
  }
};

// The field texts the reference gives (printf), to compare with the
// engine's field functions.
inline std::string justify(const std::string& s, int w) {
  if (s.size() > static_cast<std::size_t>(w)) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

inline std::string printed(const char* fmt, int prec, double x) {
  std::vector<char> buf(static_cast<std::size_t>(prec) + 1400);
  std::snprintf(buf.data(), buf.size(), fmt, prec, x);
  return buf.data();
}

// The text printf would give at `digitsAfter` places, but rounded half away
// from zero on the exact decimal expansion of x (printf rounds exact ties to
// even). x is not negative.
inline std::string roundedAway(bool exponentForm, int digitsAfter, double x) {
  std::string exact = printed(exponentForm ? "%.*e" : "%.*f", 1100, x);
  std::string tail;
  if (exponentForm) {
    const std::size_t e = exact.find('e');
    tail = exact.substr(e);
    exact = exact.substr(0, e);
  }
  const std::size_t dot = exact.find('.');
  std::string digits = exact.substr(0, dot) + exact.substr(dot + 1);
  const std::size_t keep = dot + static_cast<std::size_t>(digitsAfter);
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  std::size_t intDigits = dot;
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
      ++digits[i - 1];
    } else {
      digits.insert(digits.begin(), '1');
      if (exponentForm) {
        digits.pop_back();  // 9.99e+01 -> 1.00e+02
        const int exp10 = std::stoi(tail.substr(1)) + 1;
        char buf[16];
        std::snprintf(buf, sizeof buf, "e%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
        tail = buf;
      } else {
        ++intDigits;
      }
    }
  }
  std::string out = digits.substr(0, intDigits);
  if (digitsAfter > 0) out += "." + digits.substr(intDigits);
  return out + tail;
}

inline std::string refF(double v, int w, int d) {
  if (std::isnan(v)) return justify("NaN", w);
  if (std::isinf(v)) return justify(v < 0 ? "-Inf" : "Inf", w);
  const std::string s = roundedAway(false, d, std::fabs(v));
  const std::size_t dot = s.find('.');
  const std::string whole = s.substr(0, dot);
  const std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  const bool zero = s.find_first_not_of("0.") == std::string::npos;
  std::string t = std::signbit(v) && !zero ? "-" : "";
  if (!(d > 0 && whole == "0")) t += whole;
  t += "." + frac;
  return justify(t, w);
}

inline std::string refE(double v, int w, int d) {
  if (std::isnan(v)) return justify("NaN", w);
  if (std::isinf(v)) return justify(v < 0 ? "-Inf" : "Inf", w);
  if (v == 0.0) return justify("." + std::string(static_cast<std::size_t>(d), '0') + "E+00", w);
  const std::string s = roundedAway(true, d - 1, std::fabs(v));
  const std::size_t e = s.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  const int exponent = std::stoi(s.substr(e + 1)) + 1;
  const int mag = std::abs(exponent);
  std::string t = (v < 0 ? "-." : ".") + digits;
  char buf[16];
  if (mag <= 99)
    std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', mag);
  else
    std::snprintf(buf, sizeof buf, "%c%03d", exponent < 0 ? '-' : '+', mag);
  return justify(t + buf, w);
}

inline std::string refI(std::int64_t v, int w) { return justify(std::to_string(v), w); }

// Values made from the bytes of an input: integers, reals from raw bits (so
// every NaN, infinity, subnormal and huge magnitude occurs), a table of
// awkward reals, and texts.
inline std::vector<kw::fio::Value> fuzzValues(const unsigned char* p, std::size_t n) {
  static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                    -std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    0.0,
                                    -0.0,
                                    DBL_MAX,
                                    -DBL_MAX,
                                    DBL_MIN,
                                    std::numeric_limits<double>::denorm_min(),
                                    -std::numeric_limits<double>::denorm_min(),
                                    1e300,
                                    -1e-300,
                                    0.5,
                                    -0.5,
                                    0.125,
                                    9.5,
                                    99.95,
                                    999999.5,
                                    -0.0004,
                                    0.05,
                                    1e16,
                                    9.2e18,
                                    -9.3e18,
                                    1.0 / 3.0,
                                    2.5,
                                    1e100,
                                    9.9999999e99,
                                    1e-100,
                                    -123456.789};
  std::vector<kw::fio::Value> out;
  std::size_t i = 0;
  auto take = [&](void* dst, std::size_t k) {
    std::memset(dst, 0, k);
    const std::size_t m = std::min(k, n - i);
    std::memcpy(dst, p + i, m);
    i += m;
  };
  while (i < n && out.size() < 64) {
    const unsigned char tag = p[i++];
    switch (tag % 4) {
      case 0: {
        std::int64_t v;
        take(&v, sizeof v);
        out.emplace_back(static_cast<long long>(v));
        break;
      }
      case 1: {
        double v;
        take(&v, sizeof v);
        out.emplace_back(v);
        break;
      }
      case 2: {
        unsigned char k = 0;
        take(&k, 1);
        out.emplace_back(kSpecial[k % (sizeof kSpecial / sizeof kSpecial[0])]);
        break;
      }
      default: {
        unsigned char len = 0;
        take(&len, 1);
        const std::size_t m = std::min<std::size_t>(len % 48, n - i);
        out.emplace_back(std::string(reinterpret_cast<const char*>(p + i), m));
        i += m;
        break;
      }
    }
  }
  return out;
}

// Every edit descriptor of a layout (at most a few dozen), for the field
// checks.
struct EditCollector {
  struct Edit {
    char kind;
    int w, d;
    bool hasWidth;
  };
  std::vector<Edit> edits;
  void edit(char kind, int, int w, int d, bool hasWidth) {
    if (edits.size() < 24) edits.push_back({kind, w, d, hasWidth});
  }
  void skip(int) {}
  void literal(const char*, const char*) {}
  void slash() {}
  void open(int) {}
  void close() {}
};

// "" when the layout and the values behave, else what is wrong. Layouts the
// grammar refuses and values that do not suit the layout (programming
// errors, std::logic_error) are not faults. Layouts of more than a million
// characters a pass (literals repeated in nested groups) are skipped: the
// program's layouts are constants, and such a layout is slow, not wrong.
inline std::string checkLayout(const std::string& layoutText, const std::vector<kw::fio::Value>& values) {
  using namespace kw::fio;
  std::uint64_t longestText = 0;
  for (const Value& v : values)
    if (const auto* s = std::get_if<std::string>(&v.get())) longestText = std::max<std::uint64_t>(longestText, s->size());
  ShapeBuilder shape;
  shape.freeText = longestText;
  if (detail::LayoutParser<ShapeBuilder>(layoutText.c_str(), shape).run().message != nullptr) return "";
  const Shape whole = shape.stack.front();
  if (whole.total > 1000000) return "";

  std::vector<std::string> records;
  try {
    const Layout layout = Layout::runtime(layoutText.c_str());
    records = format(layout, std::span<const Value>(values.data(), values.size()));
  } catch (const std::logic_error&) {
    return "";
  }
  const std::uint64_t widest = whole.widestRecord();
  for (const std::string& r : records)
    if (r.size() > widest)
      return "layout " + layoutText + ": a record of " + std::to_string(r.size()) + " characters, at most " +
             std::to_string(widest) + " possible: [" + r.substr(0, 200) + "]";

  // the field functions against the reference
  EditCollector ec;
  detail::LayoutParser<EditCollector>(layoutText.c_str(), ec).run();
  for (const auto& e : ec.edits) {
    if (e.kind == 'A') continue;
    for (const Value& v : values) {
      std::string got, want;
      if (const auto* i = std::get_if<std::int64_t>(&v.get())) {
        if (e.kind == 'I') {
          got = fmtI(*i, e.w);
          want = refI(*i, e.w);
        } else {
          const double x = static_cast<double>(*i);
          got = e.kind == 'F' ? fmtF(x, e.w, e.d) : fmtE(x, e.w, e.d);
          want = e.kind == 'F' ? refF(x, e.w, e.d) : refE(x, e.w, e.d);
        }
      } else if (const auto* x = std::get_if<double>(&v.get())) {
        if (e.kind == 'I') continue;
        got = e.kind == 'F' ? fmtF(*x, e.w, e.d) : fmtE(*x, e.w, e.d);
        want = e.kind == 'F' ? refF(*x, e.w, e.d) : refE(*x, e.w, e.d);
      } else {
        continue;
      }
      if (got.size() != static_cast<std::size_t>(e.w) || got != want) {
        char value[64];
        if (const auto* x = std::get_if<double>(&v.get()))
          std::snprintf(value, sizeof value, "%a", *x);
        else
          std::snprintf(value, sizeof value, "%lld", static_cast<long long>(std::get<std::int64_t>(v.get())));
        return std::string("field ") + e.kind + std::to_string(e.w) + "." + std::to_string(e.d) + " of " + value +
               ": [" + got + "], expected [" + want + "]";
      }
    }
  }
  return "";
}

inline std::string checkLayoutInput(const unsigned char* data, std::size_t size) {
  const unsigned char* nul = static_cast<const unsigned char*>(std::memchr(data, 0, size));
  const std::size_t cut = nul ? static_cast<std::size_t>(nul - data) : size;
  if (cut > 4096) return "";
  const std::string layout(reinterpret_cast<const char*>(data), cut);
  const std::vector<kw::fio::Value> values =
      nul ? fuzzValues(data + cut + 1, size - cut - 1) : std::vector<kw::fio::Value>{};
  return checkLayout(layout, values);
}

}  // namespace kwfuzz
