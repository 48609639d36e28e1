/*
 * Builds the run's reaction record from coefficients and index numbers given at the keyboard or in
 * the reaction file. One pass over the database hands each record to a visitor, which echoes the
 * species the reaction names, checks the limits and passes them to the reaction builder. The
 * result is then compared with the counts entered beforehand; a mismatch sends a keyboard user
 * back to the questions and ends a load from a file with an exception. Liquid water does not come
 * from the database: it takes the last position and is filled in after the load, before the
 * position limits and model kinds are set.
 */
#include <map>
#include <string>
#include <vector>

#include "database/build.h"
#include "database/catalog.h"
#include "database/kinds.h"
#include "driver/entry.h"
#include "driver/dialog.h"

namespace kw {

// Cuts text into n pieces of w characters for the A fields of a layout. The resize pads with
// blanks or cuts to exactly n * w characters, so each substr is in range: "QUARTZ" with n = 4 and
// w = 4 gives "QUAR", "TZ  " and two blank pieces.
std::vector<fio::Value> words(const std::string& text, int n, int w) {
  std::vector<fio::Value> out;
  std::string padded = text;
  padded.resize(static_cast<std::size_t>(n * w), ' ');
  for (int i = 0; i < n; ++i) out.emplace_back(padded.substr(static_cast<std::size_t>(i * w), static_cast<std::size_t>(w)));
  return out;
}

namespace {

using db::Kind;
using fio::Value;

const char* sectionName(Kind k) {
  switch (k) {
    case Kind::Mineral:
      return "a mineral";
    case Kind::Aqueous:
      return "an aqueous species";
    case Kind::Gas:
      return "a gas";
    case Kind::TransitionMineral:
      return "a mineral with phase transitions";
  }
  return "";
}

// Where a species of the reaction stands in the database.
struct Seen {
  Kind section = Kind::Mineral;
  int line = 0;  // first line of its record
};

// The dialog's load of a reaction: the database read with the catalog's
// reader, each record of the reaction echoed on the console as it is read
// and placed by the reaction builder, with the dialog's checks.
class Loader : public db::CatalogVisitor {
 public:
  Loader(RunState& rs, const Arr1<double, MXPART>& coefin, const Arr1<int, MXPART>& indxin)
      : rs_(rs), db_(rs.io.magic), builder_(rs, db_.name()), coefin_(coefin), indxin_(indxin) {}

  // The rewind matters when keyboard answers are rejected: loadReaction then loads again from the
  // same source, which the previous pass has already read through.
  void load() {
    db_.rewind();
    db::Catalog::read(db_, this);
  }

  // Kept for mismatch(), which words its message differently when the database has no aqueous
  // species at all.
  void counts(const std::size_t (&n)[4]) override { aqueousInDatabase_ = static_cast<int>(n[1]); }

  void sectionBegins(Kind kind) override {
    const auto& rx = rs_.rxn;
    switch (kind) {
      case Kind::Mineral:
        if (rx.NMIN == 0) return;
        echo("(10X,'MINERALS'//)", {});
        echo(kMineralHeading, {});
        return;
      case Kind::Aqueous:
        if (rx.NAQ == 0) return;
        echo("(/10X,'IONS'/)", {});
        echo("(1X,'INDEX',1X,'NAME',3X,'G (CAL)',3X,'H (CAL)',2X,'S (CAL)',5X,'A1',8X,'A2',8X,'A3',8X,'A4',"
             "8X,'C1',8X,'C2',5X,'THETA',6X,'OMEGA')",
             {});
        return;
      case Kind::Gas:
        if (rx.NGAS == 0) return;
        echo("(/10X,'GASES'/)", {});
        echo(kMineralHeading, {});
        return;
      case Kind::TransitionMineral:
        // Transition minerals have no count of their own, since NMIN covers both sorts of mineral.
        // The heading is therefore skipped when the species placed so far already fill the
        // reaction: with NTOT = 4 and IWAT = 1, three placed species leave nothing to look for.
        if (builder_.participants() >= rx.NTOT - rx.IWAT) return;
        echo("(/10X,'MINERALS WITH PHASE TRANSITIONS OR PSUEDO PHASE TRAN SITIONS'/)", {});
        echo(kMineralHeading, {});
        echo("(12X,'INDEX',7X,'A',5X,'BX10**3',3X,'CX10**-5',2X,'D*10**-3',1X,'E*10**5',6X,'TRAN T',4X,"
             "'TRAN H',3X,'TRAN V',4X,'SLOPE')",
             {});
        echo("(1X)", {});
        return;
    }
  }

  // note() must run before the class filter. A gas named in a reaction with NGAS = 0 is not
  // placed, but it is remembered, so that mismatch() can say which class it belongs to instead of
  // reporting it as not found.
  void record(const db::Species& s) override {
    note(s);
    const auto& rx = rs_.rxn;
    if ((s.kind == Kind::Mineral && rx.NMIN == 0) || (s.kind == Kind::Aqueous && rx.NAQ == 0) ||
        (s.kind == Kind::Gas && rx.NGAS == 0))
      return;
    // There is no break, so an index number entered twice is placed twice, once with each
    // coefficient. Species reach the builder in database order, not in the order of entry, which
    // is why the coefficient is looked up here by index number.
    for (int J = 1; J <= rx.NTOT; ++J)
      if (s.index == indxin_(J)) place(s, coefin_(J));
  }

  int participants() const { return builder_.participants(); }
  // Where the database holds index number `index` of the reaction; nullptr
  // when it does not.
  const Seen* seen(int index) const {
    auto it = seen_.find(index);
    return it == seen_.end() ? nullptr : &it->second;
  }
  int aqueousInDatabase() const { return aqueousInDatabase_; }
  int plainMinerals() const { return builder_.plainMinerals(); }
  int aqueous() const { return builder_.aqueous(); }
  int gases() const { return builder_.gases(); }
  int transitionMinerals() const { return rs_.trndat.NTR; }

 private:
  static constexpr fio::Layout kMineralHeading =
      "(1X,'INDEX',4X,'NAME',15X,'FORMULA',21X,'G (CAL)',4X,'H (CAL)',3X,'S (CAL)',1X,'V (CC)',4X,'A',4X,"
      "'BX10**3',1X,'CX10**-5','D*10**-3','E*10**5')";

  // The echo of one species of the reaction, the dialog's capacity checks,
  // and its place in the reaction.
  void place(const db::Species& s, double coef) {
    switch (s.kind) {
      case Kind::Mineral:
        echoMineral("(1X,I4,1X,4A4,8A4,2F11.1,2F8.3,5F8.3)", s);
        checkCapacity(builder_.plainMinerals() + 1, MXMIN, "minerals", s.index);
        break;
      case Kind::Aqueous: {
        const auto& a = s.aqueous;
        // The name is split to fit A4,A1. The label needs at least four characters, because
        // substr(4, 1) throws on a shorter one; with exactly four the last field is empty.
        std::vector<Value> vals{s.index, s.label.substr(0, 4), s.label.substr(4, 1), s.G, s.H, s.S,
                                a.a1, a.a2, a.a3, a.a4, a.c1, a.c2, a.theta, a.omega};
        rs_.io.console.write(fio::format("(1X,I4,1X,A4,A1,2F10.1,F8.3,3F10.5,3F10.4,F10.4,F10.5)", vals));
        checkCapacity(builder_.aqueous() + 1, MXAQ, "aqueous species", s.index);
        break;
      }
      case Kind::Gas:
        echoMineral("(1X,I4,1X,4A4,8A4,2F11.1,F8.3,F8.1,5F8.3)", s);
        checkCapacity(builder_.gases() + 1, MXGAS, "gases", s.index);
        break;
      case Kind::TransitionMineral:
        // every integral of the heat capacity ends at the transition
        // temperatures: the first must be a temperature
        checkTransitionMineral(s, db_.name());
        echoMineral("(1X,I4,1X,4A4,8A4,2F11.1,2F8.3,5F8.3)", s);
        // phases holds one entry more than transitions: entry 0, the phase below the first
        // transition, is already on the line written by echoMineral. Transition L - 1 is thus
        // shown with the heat capacity of the phase above it, entry L, and at() throws if that
        // phase is absent.
        for (std::size_t L = 1; L <= s.transitions.size(); ++L) {
          const db::CpColumns& c = s.phases.at(L);
          const db::TransitionData& t = s.transitions[L - 1];
          echo("(12X,I4,2X,5F10.4,2F10.2,2F10.3)", {s.index, c.a, c.b, c.c, c.d, c.e, t.T, t.H, t.V, t.slope});
        }
        checkCapacity(rs_.trndat.NTR + 1, MXTRM, "minerals with phase transitions", s.index);
        // A transition mineral counts against two limits, its own and the one for all minerals
        // together, so the plain minerals are added in here.
        checkCapacity(builder_.plainMinerals() + rs_.trndat.NTR + 1, MXMIN, "minerals", s.index);
        break;
    }
    if (builder_.participants() + 1 > MXPART)
      throw InputError(fio::where(db_) + ": species " + std::to_string(s.index) +
                       " would make more than 20 participants in one reaction");
    // The builder is called last, after the capacity checks have thrown for a species that would
    // not fit.
    builder_.add(s, coef);
  }

  // Records the section of a species of the reaction; an index number of
  // the reaction found twice would make the load ambiguous.
  void note(const db::Species& s) {
    // The water position is left out by subtracting IWAT, as its index number does not stand for a
    // database record. Repeated records of species outside the reaction are ignored.
    bool named = false;
    for (int J = 1; J <= rs_.rxn.NTOT - rs_.rxn.IWAT; ++J) named = named || indxin_(J) == s.index;
    if (!named) return;
    // try_emplace leaves an existing entry unchanged, so on a repeat it->second.line is still the
    // line of the first record and the message can give both.
    auto [it, fresh] = seen_.try_emplace(s.index, Seen{s.kind, s.line});
    if (!fresh)
      throw InputError(fio::where(db_, s.line) + ": index number " + std::to_string(s.index) +
                       " appears twice in the database, on lines " + std::to_string(it->second.line) + " and " +
                       std::to_string(s.line));
  }

  void echo(fio::Layout layout, std::initializer_list<Value> vals) { rs_.io.console.write(fio::format(layout, vals)); }

  void echoMineral(fio::Layout layout, const db::Species& s) {
    // The values must follow the layouts in number and order: the index, 4 label words, 8 formula
    // words, then 4 standard-state values and 5 heat capacity terms, 22 in all. A change here
    // needs the same change in each layout passed in.
    std::vector<Value> vals{s.index};
    for (auto& w : words(s.label, 4)) vals.push_back(w);
    for (auto& w : words(s.formulaColumns, 8)) vals.push_back(w);
    const db::CpColumns& c = s.phases.at(0);
    for (double x : {s.G, s.H, s.S, s.V, c.a, c.b, c.c, c.d, c.e}) vals.emplace_back(x);
    rs_.io.console.write(fio::format(layout, vals));
  }

  // count includes the species about to be added, so a class filled exactly to cap is accepted and
  // the next species throws.
  void checkCapacity(int count, int cap, const char* what, int index) {
    if (count > cap)
      throw InputError(fio::where(db_) + ": species " + std::to_string(index) + " would make more than " +
                       std::to_string(cap) + " " + what + " in one reaction");
  }

  RunState& rs_;
  // Must stay declared before builder_: members are initialised in declaration order, and the
  // builder's initialiser calls db_.name().
  fio::InputSource& db_;
  ReactionBuilder builder_;
  // References to the arrays of loadReaction, which must outlive the loader and keep their values
  // during the pass.
  const Arr1<double, MXPART>& coefin_;
  const Arr1<int, MXPART>& indxin_;
  int aqueousInDatabase_ = 0;
  std::map<int, Seen> seen_;
};

// Strips blanks only. A text of nothing but blanks is handled first, since it has no first or last
// character to measure from; "  AB " gives b = 2 and a length of 3 - 2 + 1 = 2.
std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The coefficients and index numbers of the reaction, from the keyboard
// (asked again while an answer cannot be read) or from the reaction file.
void readCoefficients(RunState& rs, Arr1<double, MXPART>& coefin, Arr1<int, MXPART>& indxin) {
  auto& rx = rs.rxn;
  const int N = rx.NMIN + rx.NAQ + rx.NGAS;
  if (rs.files.ISRC == 2) {
    rs.io.console.write(fio::format("(' LIST REACTION COEFFICIENTS (REAL,AND NEG. FOR REACTANTS)'/' AND INDEX "
                                    "NUMBERS(INTEGER) FOR MINERALS,IONS AND GASSES')",
                                    {}));
    for (int I = 1; I <= N; ++I) {
      // An unreadable answer repeats the question for this phase alone; the pairs already entered
      // are kept.
      do {
        rs.io.console.write(fio::format("(' ENTER COEFFICIENT AND INDEX # FOR PHASE  ',I2,3X)", {I}));
        rs.io.console.flush();
      } while (!readAnswer(rs, {{"coefficient", &coefin(I)}, {"index number", &indxin(I)}},
                           "ENTER COEFFICIENT AND INDEX # FOR PHASE " + std::to_string(I)));
    }
    if (rx.IWAT != 0) {
      do {
        rs.io.console.write(fio::format("(' ENTER COEFFICIENT FOR WATER    ')", {}));
        rs.io.console.flush();
      } while (!readAnswer(rs, {{"coefficient of water", &coefin(rx.NTOT)}}, "ENTER COEFFICIENT FOR WATER"));
      // Water has no index number to ask for, so its position is given 0 rather than a value left
      // from earlier answers.
      indxin(rx.NTOT) = 0;
    }
    return;
  }
  std::vector<fio::FreeField> fields;
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(2 * rx.NTOT));
  for (int I = 1; I <= rx.NTOT; ++I) {
    names.push_back("coefficient " + std::to_string(I));
    names.push_back("index number " + std::to_string(I));
  }
  for (int I = 1; I <= rx.NTOT; ++I) {
    fields.push_back({names[static_cast<std::size_t>(2 * I - 2)], &coefin(I)});
    fields.push_back({names[static_cast<std::size_t>(2 * I - 1)], &indxin(I)});
  }
  // A single read fills every pair, and NTOT includes water, so the file must give an index number
  // for water as well as its coefficient.
  fio::readFree(rs.io.inp(rs.files), fields, "the coefficients and index numbers of the reaction");
}

void writeEchoHeading(RunState& rs) {
  rs.io.console.write(fio::format("(////' READ THE FOLLOWING DATA.  KWOLANT WILL CALCULATE'/'    EVEN IF "
                                  "IMPORTANT DATA ARE MISSING!!'////)",
                                  {}));
  std::vector<fio::Value> t = words(rs.SPEC.TITLE, 9, 8);
  rs.io.console.write(fio::format("(//' ',9A8//)", t));
  rs.io.console.write(fio::format("('1',50X,'.....  DATA ECHO  .....'//)", {}));
}

// Serves only the hint in mismatch(); the class of a species that was found comes from its
// database section, not from its number.
bool aqueousRange(int index) { return index >= 2000 && index <= 2999; }

// Why the species loaded do not match the reaction: index numbers the
// database lacks, or species of another class than counted.
std::string mismatch(const RunState& rs, const Loader& loader, const Arr1<int, MXPART>& indxin, int N) {
  const auto& rx = rs.rxn;
  std::string missing;
  bool aqueousMissing = false;
  int found[3] = {0, 0, 0};  // minerals, aqueous species, gases
  // Both sorts of mineral fall in class 0, matching NMIN, which counts them together.
  auto classOf = [](Kind k) { return k == Kind::Aqueous ? 1 : k == Kind::Gas ? 2 : 0; };
  for (int J = 1; J <= N; ++J) {
    if (const Seen* seen = loader.seen(indxin(J))) {
      ++found[classOf(seen->section)];
      continue;
    }
    missing += (missing.empty() ? "" : ", ") + std::to_string(indxin(J));
    aqueousMissing = aqueousMissing || aqueousRange(indxin(J));
  }
  if (!missing.empty()) {
    std::string msg = "index number(s) " + missing + " not found";
    if (aqueousMissing && loader.aqueousInDatabase() == 0)
      msg += "; this database holds no aqueous species: they are in magic-ions.dat, which is used when copied as "
             "magic.dat into the working directory or into the directory named by KWOLAN_LIB";
    return msg;
  }
  const int counted[3] = {rx.NMIN, rx.NAQ, rx.NGAS};
  const char* plural[3] = {"minerals", "aqueous species", "gases"};
  std::string extra, shortOf;
  for (int J = 1; J <= N; ++J) {
    const Seen* seen = loader.seen(indxin(J));
    // seen cannot be null here, because the function has already returned if any index number was
    // missing.
    const int c = classOf(seen->section);
    // When a class has too many species, all of its members are listed, as it cannot be known
    // which one was miscounted. Two minerals entered with NMIN = 1 and NAQ = 1 give found 2, 0, 0:
    // both are named, and the aqueous species are reported as short.
    if (found[c] > counted[c])
      extra += (extra.empty() ? "" : ", ") + std::to_string(indxin(J)) + " is " + sectionName(seen->section);
  }
  for (int c = 0; c < 3; ++c)
    if (found[c] < counted[c]) shortOf += std::string(shortOf.empty() ? "" : " and the ") + plural[c];
  const std::string counts = "the counts give " + std::to_string(rx.NMIN) + " minerals, " +
                             std::to_string(rx.NAQ) + " aqueous species, " + std::to_string(rx.NGAS) + " gases";
  // With every number found, both sets of counts add up to N, so a surplus in one class implies a
  // shortage in another. The general message below remains for a mismatch where the classes
  // themselves agree.
  if (!extra.empty() && !shortOf.empty()) return extra + " but was counted among the " + shortOf + " (" + counts + ")";
  return "the species found (" + std::to_string(found[0]) + " minerals, " + std::to_string(found[1]) +
         " aqueous species, " + std::to_string(found[2]) + " gases) do not match the counts given (" +
         std::to_string(rx.NMIN) + ", " + std::to_string(rx.NAQ) + ", " + std::to_string(rx.NGAS) + ")";
}

// Loads the species of the reaction with their echo; SpeciesError when they
// do not match it.
void loadSpecies(RunState& rs, const Arr1<double, MXPART>& coefin, const Arr1<int, MXPART>& indxin) {
  auto& rx = rs.rxn;
  const int N = rx.NMIN + rx.NAQ + rx.NGAS;
  writeEchoHeading(rs);
  // Each attempt gets a new loader, so sections noted for rejected answers do not look like
  // duplicate records.
  Loader loader(rs, coefin, indxin);
  loader.load();
  const int found = loader.participants();
  if (rx.IWAT == 1) rs.io.console.write(fio::format("(/10X,'LIQUID WATER.... (DATA TO BE CALCULATED)')", {}));
  // Every participant must be found in its own class: a missing one would
  // shift the positions of all that follow it in the sums.
  if (found != N || loader.plainMinerals() + loader.transitionMinerals() != rx.NMIN || loader.aqueous() != rx.NAQ ||
      loader.gases() != rx.NGAS)
    throw SpeciesError(rs.io.magic.name() + ": reaction \"" + trimmed(rs.SPEC.TITLE) +
                       "\": " + mismatch(rs, loader, indxin, N));
}

}  // namespace

void loadReaction(RunState& rs) {
  Trace tr = rs.trace();
  tr.enter("LINEUP");
  auto& rx = rs.rxn;
  const int N = rx.NMIN + rx.NAQ + rx.NGAS;
  Arr1<double, MXPART> coefin;
  Arr1<int, MXPART> indxin;
  for (;;) {
    readCoefficients(rs, coefin, indxin);
    if (N == 0) {
      // liquid water alone: nothing to read from the database, nothing to
      // echo but the water line
      rs.trndat.NTR = 0;
      if (rx.IWAT == 1) rs.io.console.write(fio::format("(/10X,'LIQUID WATER.... (DATA TO BE CALCULATED)')", {}));
      break;
    }
    try {
      loadSpecies(rs, coefin, indxin);
      break;
    } catch (const SpeciesError& e) {
      // A reaction file cannot be asked again, so the exception goes on to the caller unchanged.
      // At the keyboard the message is shown and the loop asks for all coefficients and index
      // numbers anew.
      if (rs.files.ISRC != 2) throw;
      rs.io.console.record(std::string(" ") + e.what() + " -- PLEASE ANSWER AGAIN.");
    }
  }
  if (rx.IWAT == 1) {
    rs.SPEC.SNAME(rx.NTOT) = "WATER           ";
    rs.SPEC.COEF(rx.NTOT) = coefin(rx.NTOT);
  }
  // Running totals with the transition minerals taken out. NMIN = 3, NTR = 1, NAQ = 2 and NGAS = 1
  // give NLAQ = 4 and NLGAS = 5. NTR must be settled by now, which is why the water-only branch
  // sets it to 0.
  rx.NLAQ = rx.NMIN - rs.trndat.NTR + rx.NAQ;
  rx.NLGAS = rx.NMIN - rs.trndat.NTR + rx.NAQ + rx.NGAS;
  db::assignModelKinds(rs);
  if (N != 0) db::assignFluidCoefficients(rs);
  tr.line("      EXITING LINEUP");
}

}  // namespace kw
