#pragma once
// A read-only view of a whole species database in the MAGIC.DAT layout:
// every record of the four sections with the fields as the file gives them,
// looked up by index number, by name, or searched by a piece of name or
// formula. Nothing of the run state is involved; the reaction loader reads
// the same records its own way.
#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/standard_state.h"

namespace kw::fio {
class InputSource;
}

namespace kw::db {

enum class Kind { Mineral, TransitionMineral, Aqueous, Gas };

// "mineral", "transition mineral", "aqueous", "gas".
std::string_view kindName(Kind kind);

// The five heat-capacity coefficients as the file writes them: a, b x 10^3,
// c x 10^-5, d x 10^-3, e x 10^5 of Cp = a + bT + c/T^2 + d/sqrt(T) + eT^2.
struct CpColumns {
  double a = 0, b = 0, c = 0, d = 0, e = 0;
};

// The same coefficients in cal/(mol K) with T in K, scaled as the loader
// scales them (b and e with the single-precision factors).
CpColumns toFunctionUnits(const CpColumns& file);

// The data of one phase transition: temperature (K), enthalpy (cal),
// volume change (cm3/mol), slope dP/dT (bar/K).
struct TransitionData {
  double T = 0, H = 0, V = 0, slope = 0;
};

// The coefficients of the aqueous-species model as the file writes them.
struct AqueousColumns {
  double a1 = 0, a2 = 0, a3 = 0, a4 = 0, c1 = 0, c2 = 0, theta = 0, omega = 0;
};

struct Species {
  int index = 0;
  Kind kind = Kind::Mineral;
  std::string name;     // trimmed (15 columns; 5 for aqueous species)
  std::string formula;  // trimmed (32 columns); aqueous records have none: their name
  std::string label;    // the name's columns as written, and blanks to 16 characters
  std::string formulaColumns;  // the formula's 32 columns as written (empty for aqueous species)
  int line = 0;         // line of the file where the record begins
  int lastLine = 0;     // line where it ends
  double G = 0, H = 0, S = 0, V = 0;  // cal, cal, cal/(mol K), cm3/mol; gases: V as written
  // Minerals and gases: one set; transition minerals: phase 1, 2, ...
  // (one more than transitions). Empty for aqueous species.
  std::vector<CpColumns> phases;
  // Transition L (1-based) leads from phases[L-1] to phases[L].
  std::vector<TransitionData> transitions;
  // Transition minerals: the transition fields of the continuation line
  // that ends the list (temperature 0, blank or negative); absent after five
  // transitions, whose last line has no transition fields.
  std::optional<TransitionData> closing;
  AqueousColumns aqueous;  // aqueous species only
  // Trailing line (minerals, gases, transition minerals), columns 6-15: the
  // temperature (K) above which the data do not hold; absent when blank or 0.
  std::optional<double> upperLimitK;
  // A species of a registered model kind: its model, which the reaction
  // evaluates in place of the fields above (kind then only says how the
  // front ends list it).
  std::shared_ptr<const StandardStateModel> model;
};

// Whether the trailing line of record `index` is the temperature above which
// its data do not hold: so for the records compiled with the full database;
// the original records (1-48, 1301-1305, 1501-1527, 1557) carry other
// numbers there, which the program has never read as limits.
bool trailingLineIsLimit(int index);

// The number of single-character edits from a to b (Levenshtein), for the
// closest names offered when a name is not found.
std::size_t editDistance(const std::string& a, const std::string& b);

// Told of the records as they are read, for a reader that acts on each in
// file order (the dialog's echo): the start of each section, before its
// first record is read, and every record once it is complete. What it
// throws ends the read.
class CatalogVisitor {
 public:
  virtual ~CatalogVisitor() = default;
  // After the line of the four section counts.
  virtual void counts(const std::size_t (&/*counts*/)[4]) {}
  virtual void sectionBegins(Kind /*kind*/) {}
  virtual void record(const Species& /*species*/) {}
};

class Catalog {
 public:
  // Reads every record from `source`, which stands at the first line,
  // telling the visitor of each; its name names the file in messages.
  static Catalog read(fio::InputSource& source, CatalogVisitor* visitor = nullptr);
  // Reads every record; `source` names the file in messages. Throws
  // InputError (one line naming file, line, columns and record) on a
  // malformed field or a file that ends inside its sections.
  static Catalog read(std::istream& in, const std::string& source);
  // Opens and reads the file; InputError when it cannot be opened.
  static Catalog load(const std::string& path);
  // An empty catalog for species added from elsewhere; `source` names it.
  static Catalog empty(std::string source);

  const std::vector<Species>& species() const { return species_; }
  // Adds a species read from elsewhere (a dataset of a registered model
  // kind); InputError when its index number is taken.
  void add(Species s);
  const std::string& source() const { return source_; }
  // Section counts of line 5, in file order.
  std::size_t count(Kind kind) const;

  // The first record with this index number, or nullptr.
  const Species* byIndex(int index) const;
  // The first record whose name is `name` as spelt, else the first whose
  // name equals it ignoring case (blanks around both ignored), or nullptr.
  const Species* byName(std::string_view name) const;
  // Every record whose name or formula contains `text` (ignoring case and the
  // blanks around `text`), in file order; every record for an empty text.
  std::vector<const Species*> search(std::string_view text) const;

 private:
  std::string source_;
  std::vector<Species> species_;
};

}  // namespace kw::db
