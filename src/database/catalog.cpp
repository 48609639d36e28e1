/*
 * Reads a species database record by record into a list and answers look-ups on it. RecordReader
 * turns the fixed-column lines into a field buffer that each read overwrites, and builds one
 * Species from it; Catalog::read drives it through the four sections in file order and shows each
 * finished record to the visitor before storing it. Look-ups scan the list from the front, so the
 * first match wins. The pointers they return point into that list, and a later add() can
 * invalidate them.
 */
#include "database/catalog.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <utility>

#include "fortio/fortio.h"
#include "core/single.h"

namespace kw::db {

std::string_view kindName(Kind kind) {
  switch (kind) {
    case Kind::Mineral: return "mineral";
    case Kind::TransitionMineral: return "transition mineral";
    case Kind::Aqueous: return "aqueous";
    case Kind::Gas: return "gas";
  }
  return "mineral";
}

// A file row of a 10, b 5, c -2, d 1, e 3 becomes 10, about 0.005, -200000, 1000 and about
// 0.00003.
CpColumns toFunctionUnits(const CpColumns& f) {
  return {f.a, f.b * sp(0.001f), f.c * 100000.0, f.d * 1000.0, f.e * sp(0.00001f)};
}

namespace {

using fio::Value;

// The largest number of transitions of one mineral (continuation lines).
constexpr int kMaxTransitions = 5;

// Accepts a field held as a real or as an integer; any other content makes std::get throw. inum()
// takes integers only.
double num(const Value& v) {
  if (auto d = std::get_if<double>(&v.get())) return *d;
  return static_cast<double>(std::get<std::int64_t>(v.get()));
}
int inum(const Value& v) { return static_cast<int>(std::get<std::int64_t>(v.get())); }
const std::string& txt(const Value& v) { return std::get<std::string>(v.get()); }

std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  // Without this test an all-blank field would pass npos to substr, which throws.
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

std::string upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

CpColumns cpAt(const std::vector<Value>& v, std::size_t first) {
  return {num(v[first]), num(v[first + 1]), num(v[first + 2]), num(v[first + 3]), num(v[first + 4])};
}

TransitionData transitionAt(const std::vector<Value>& v, std::size_t first) {
  return {num(v[first]), num(v[first + 1]), num(v[first + 2]), num(v[first + 3])};
}

// Reads the records of a MAGIC.DAT-layout file with the loader's layouts.
class RecordReader {
 public:
  explicit RecordReader(fio::InputSource& src) : src_(src) {}

  int line() const { return src_.lineNumber(); }

  void heading(int counts[4]) {
    std::string skip;
    for (int i = 0; i < 4; ++i)
      if (!src_.nextLine(skip)) endOfFile("the four heading lines");
    fixed("(4I5)", "the line of the four section counts");
    for (int i = 0; i < 4; ++i) {
      counts[i] = inum(v_[static_cast<std::size_t>(i)]);
    }
    // Must come before Catalog::read converts the counts to std::size_t, where -1 would turn into
    // a huge number.
    for (int i = 0; i < 4; ++i)
      if (counts[i] < 0) throw InputError(fio::where(src_) + ": a section count is negative");
  }

  Species mineral(Kind kind) {
    const char* what = kind == Kind::Gas ? "gas record" : "mineral record";
    Species s = begin(kind);
    fixed("(I4,5X,3A4,A3,5X,8A4/5X,4F15.0/5X,5F10.0)", what);
    head(s);
    // Fields 0-16 belong to head() and 17-21 are the heat-capacity coefficients. They must be
    // taken before trailing(), which refills the buffer.
    s.phases.push_back(cpAt(v_, 17));
    trailing(s, what);
    return s;
  }

  Species aqueous() {
    Species s = begin(Kind::Aqueous);
    fixed("(I4,1X,A4,A1,3F15.0/5X,4F15.0/5X,4F15.0)", "aqueous-species record");
    s.index = inum(v_[0]);
    s.label = txt(v_[1]) + txt(v_[2]);
    // The name has 4 + 1 columns; blanks bring the label to the 16 characters the other kinds
    // have. No trailing line is read here, so upperLimitK stays absent.
    s.label.resize(16, ' ');
    s.name = trim(s.label);
    s.formula = s.name;
    s.G = num(v_[3]);
    s.H = num(v_[4]);
    s.S = num(v_[5]);
    s.aqueous = {num(v_[6]), num(v_[7]), num(v_[8]), num(v_[9]), num(v_[10]), num(v_[11]), num(v_[12]), num(v_[13])};
    return s;
  }

  Species transitionMineral() {
    const char* what = "transition-mineral record";
    Species s = begin(Kind::TransitionMineral);
    fixed("(I4,5X,3A4,A3,5X,8A4/5X,4F15.0/5X,5F9.0,4F7.0)", what);
    head(s);
    s.phases.push_back(cpAt(v_, 17));
    TransitionData next = transitionAt(v_, 22);
    for (int j = 1; j <= kMaxTransitions; ++j) {
      if (j < kMaxTransitions)
        fixed("(I4,1X,5F9.0,4F7.0)", what);
      else
        fixed("(I4,1X,5F9.0)", what);
      // the loader keys the record on the index of its last continuation line
      s.index = inum(v_[0]);
      s.transitions.push_back(next);
      s.phases.push_back(cpAt(v_, 1));
      // The fifth continuation line was read with the shorter layout, so the buffer has no field 6
      // and transitionAt() must not run.
      if (j == kMaxTransitions) break;
      next = transitionAt(v_, 6);
      if (!(next.T > 0.0)) {
        s.closing = next;
        break;
      }
    }
    trailing(s, what);
    return s;
  }

 private:
  [[noreturn]] void endOfFile(const std::string& what) {
    throw InputError(fio::where(src_, src_.lineNumber() + 1) + ": the file ends in " + what);
  }

  void fixed(fio::Layout layout, const char* what) {
    // Field numbers count from the start of the current layout, so values left from the previous
    // read would shift them all.
    v_.clear();
    if (!fio::readFixed(src_, layout, v_, what)) endOfFile(what);
  }

  Species begin(Kind kind) {
    Species s;
    s.kind = kind;
    // Nothing of the record has been read yet, so its first line is the next one.
    s.line = src_.lineNumber() + 1;
    return s;
  }

  // Lines 1 and 2 of mineral, gas and transition-mineral records.
  void head(Species& s) {
    s.index = inum(v_[0]);
    s.label.reserve(16);
    for (std::size_t i = 1; i < 5; ++i) s.label += txt(v_[i]);
    // 3 x 4 + 3 columns make 15 characters; this blank is the sixteenth.
    s.label += ' ';
    s.name = trim(s.label);
    s.formulaColumns.reserve(32);
    for (std::size_t i = 5; i < 13; ++i) s.formulaColumns += txt(v_[i]);
    s.formula = trim(s.formulaColumns);
    s.G = num(v_[13]);
    s.H = num(v_[14]);
    s.S = num(v_[15]);
    s.V = num(v_[16]);
  }

  void trailing(Species& s, const char* what) {
    fixed("(5X,F10.0)", what);
    const double limit = num(v_[0]);
    // Zero and negative values leave the limit absent, so a stored limit is greater than 0.
    if (limit > 0.0) s.upperLimitK = limit;
  }

  fio::InputSource& src_;
  std::vector<Value> v_;
};

}  // namespace

Catalog Catalog::read(std::istream& in, const std::string& source) {
  fio::InputSource src(&in, source);
  return read(src);
}

Catalog Catalog::read(fio::InputSource& src, CatalogVisitor* visitor) {
  // A visitor that does nothing stands in for a null pointer, so the calls below need no test.
  CatalogVisitor none;
  CatalogVisitor& v = visitor ? *visitor : none;
  RecordReader reader(src);
  int counts[4];
  reader.heading(counts);
  const std::size_t n[4] = {static_cast<std::size_t>(counts[0]), static_cast<std::size_t>(counts[1]),
                            static_cast<std::size_t>(counts[2]), static_cast<std::size_t>(counts[3])};
  v.counts(n);
  Catalog cat;
  cat.source_ = src.name();
  // room for the records the counts announce (a damaged count reserves no
  // more than a large database holds)
  constexpr std::size_t kReservedAtMost = 10000;
  cat.species_.reserve(std::min(n[0] + n[1] + n[2] + n[3], kReservedAtMost));
  // The order of the sections in the file, which differs from the order of the enumerators;
  // counts[k] belongs to order[k].
  const Kind order[4] = {Kind::Mineral, Kind::Aqueous, Kind::Gas, Kind::TransitionMineral};
  for (int k = 0; k < 4; ++k) {
    v.sectionBegins(order[k]);
    for (int r = 0; r < counts[k]; ++r) {
      Species s = order[k] == Kind::Aqueous             ? reader.aqueous()
                  : order[k] == Kind::TransitionMineral ? reader.transitionMineral()
                                                        : reader.mineral(order[k]);
      s.lastLine = reader.line();
      // The record is complete here, lastLine included. It is moved away on the next line, so a
      // visitor that wants to keep it must copy it.
      v.record(s);
      cat.species_.push_back(std::move(s));
    }
  }
  return cat;
}

Catalog Catalog::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot be opened for reading");
  return read(in, path);
}

Catalog Catalog::empty(std::string source) {
  Catalog c;
  c.source_ = std::move(source);
  return c;
}

void Catalog::add(Species s) {
  if (byIndex(s.index)) throw InputError(source_ + ": index number " + std::to_string(s.index) + " is taken");
  species_.push_back(std::move(s));
}

std::size_t Catalog::count(Kind kind) const {
  return static_cast<std::size_t>(
      std::count_if(species_.begin(), species_.end(), [kind](const Species& s) { return s.kind == kind; }));
}

const Species* Catalog::byIndex(int index) const {
  for (const Species& s : species_)
    if (s.index == index) return &s;
  return nullptr;
}

const Species* Catalog::byName(std::string_view name) const {
  // spelt as given first: a dataset's "sill" and "silL" differ only in case
  const std::string given = trim(name);
  // A full pass for the exact spelling comes first; otherwise an earlier "sill" would be returned
  // to a caller asking for "silL".
  for (const Species& s : species_)
    if (s.name == given) return &s;
  const std::string key = upper(given);
  const auto sameInUpperCase = [&key](const std::string& n) {
    return n.size() == key.size() && std::equal(n.begin(), n.end(), key.begin(), [](char a, char k) {
             return static_cast<char>(std::toupper(static_cast<unsigned char>(a))) == k;
           });
  };
  for (const Species& s : species_)
    if (sameInUpperCase(s.name)) return &s;
  return nullptr;
}

std::vector<const Species*> Catalog::search(std::string_view text) const {
  const std::string key = upper(trim(text));
  std::vector<const Species*> out;
  for (const Species& s : species_)
    if (upper(s.name).find(key) != std::string::npos || upper(s.formula).find(key) != std::string::npos)
      out.push_back(&s);
  return out;
}

// Keeps one row of the distance table: before pass i, row[j] is the distance from the first i - 1
// characters of a to the first j of b. Case counts, so "sill" and "silL" are 1 apart. An empty a
// gives the length of b.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saves the old value before it is overwritten; it is the diagonal neighbour of the next
      // column.
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

bool trailingLineIsLimit(int index) {
  const bool original = (index >= 1 && index <= 48) || (index >= 1301 && index <= 1305) ||
                        (index >= 1501 && index <= 1527) || index == 1557;
  return !original;
}

}  // namespace kw::db
