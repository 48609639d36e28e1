#include <map>
#include <string>
#include <vector>

#include "database/build.h"
#include "database/catalog.h"
#include "database/kinds.h"
#include "driver/entry.h"
#include "driver/dialog.h"

namespace kw {

std::vector<fio::Value> words(const std::string& text, int n, int w) {
  std::vector<fio::Value> out;
  std::string padded = text;
  padded.resize(static_cast<std::size_t>(n * w), ' ');
  for (int i = 0; i < n; ++i) out.emplace_back(padded.substr(static_cast<std::size_t>(i * w), static_cast<std::size_t>(w)));
  return out;
}

namespace {

using fio::Value;

double num(const Value& v) {
  if (auto d = std::get_if<double>(&v.get())) return *d;
  return static_cast<double>(std::get<std::int64_t>(v.get()));
}
int inum(const Value& v) { return static_cast<int>(std::get<std::int64_t>(v.get())); }
std::string txt(const Value& v) { return std::get<std::string>(v.get()); }

// The coefficients of a heat-capacity function in the function's units.
db::CpColumns scaleCp(double a, double b, double c, double d, double e) {
  return db::toFunctionUnits({a, b, c, d, e});
}

// The sections of the database, in their order.
enum class Section { Mineral, Aqueous, Gas, Transition };

const char* sectionName(Section k) {
  switch (k) {
    case Section::Mineral:
      return "a mineral";
    case Section::Aqueous:
      return "an aqueous species";
    case Section::Gas:
      return "a gas";
    case Section::Transition:
      return "a mineral with phase transitions";
  }
  return "";
}

// Where a species of the reaction stands in the database.
struct Seen {
  Section section = Section::Mineral;
  int line = 0;  // first line of its record
};

// One record as read from the database, for the echo and the load.
struct Record {
  int index = 0;
  int line1 = 0;        // first line of the record
  std::string name;     // 16 characters
  std::string formula;  // 32 characters
  double G = 0, H = 0, S = 0, V = 0;
  double cp[5] = {0, 0, 0, 0, 0};
  // aqueous species
  double a[4] = {0, 0, 0, 0}, c1 = 0, c2 = 0, theta = 0, omega = 0;
  // transitions: coefficients of phase L+1 and data of transition L
  int ntran = 0;
  int line3 = 0;  // line of the first transition's data
  double tcp[5][5] = {};
  double limit = 0;  // K above which the data do not hold (trailing line), 0 when none
  double ttr[6] = {}, htr[6] = {}, vtr[6] = {}, slope[6] = {};
};

class Loader {
 public:
  explicit Loader(RunState& rs) : rs_(rs), db_(rs.io.magic) {}

  void load(const Arr1<double, MXPART>& coefin, const Arr1<int, MXPART>& indxin) {
    coefin_ = &coefin;
    indxin_ = &indxin;
    auto& rx = rs_.rxn;
    db_.rewind();
    std::string skip;
    for (int i = 0; i < 4; ++i)
      if (!db_.nextLine(skip)) endOfFile("the four heading lines");
    std::vector<Value> v;
    fixed("(4I5)", v, "the line of the four section counts");
    const int nmdb = inum(v[0]), nadb = inum(v[1]), ngdb = inum(v[2]), ntdb = inum(v[3]);
    aqueousInDatabase_ = nadb;
    if (nmdb < 0 || nadb < 0 || ngdb < 0 || ntdb < 0)
      throw InputError(fio::where(db_) +
                       ": a section count is negative");

    int K = 0;
    if (rx.NMIN != 0) {
      echo("(10X,'MINERALS'//)", {});
      echo(kMineralHeading, {});
    }
    for (int r = 0; r < nmdb; ++r) {
      Record rec = readMineral("mineral record");
      note(rec, Section::Mineral);
      if (rx.NMIN == 0) continue;
      for (int J = 1; J <= rx.NTOT; ++J) {
        if (rec.index != indxin(J)) continue;
        echoMineral("(1X,I4,1X,4A4,8A4,2F11.1,2F8.3,5F8.3)", rec);
        storeMineral(rec, J, ++K, "mineral");
      }
    }
    nplain_ = K;

    K = 0;
    if (rx.NAQ != 0) {
      echo("(/10X,'IONS'/)", {});
      echo("(1X,'INDEX',1X,'NAME',3X,'G (CAL)',3X,'H (CAL)',2X,'S (CAL)',5X,'A1',8X,'A2',8X,'A3',8X,'A4',"
           "8X,'C1',8X,'C2',5X,'THETA',6X,'OMEGA')",
           {});
    }
    for (int r = 0; r < nadb; ++r) {
      Record rec = readAqueous();
      note(rec, Section::Aqueous);
      if (rx.NAQ == 0) continue;
      for (int J = 1; J <= rx.NTOT; ++J) {
        if (rec.index != indxin(J)) continue;
        std::vector<Value> vals{rec.index, rec.name.substr(0, 4), rec.name.substr(4, 1), rec.G, rec.H, rec.S,
                                rec.a[0], rec.a[1], rec.a[2], rec.a[3], rec.c1, rec.c2, rec.theta, rec.omega};
        rs_.io.console.write(fio::format("(1X,I4,1X,A4,A1,2F10.1,F8.3,3F10.5,3F10.4,F10.4,F10.5)", vals));
        ++K;
        checkCapacity(K, MXAQ, "aqueous species", rec.index);
        const int IM = appendParticipant(rec, J);
        rs_.SPEC.SNAME(IM).replace(0, 8, rec.name.substr(0, 5) + "   ");
        rs_.SPEC.IAPOS(K) = IM;
        rs_.iondat(K) = ionData({rec.a[0], rec.a[1], rec.a[2], rec.a[3], rec.c1, rec.c2, rec.theta, rec.omega},
                                rec.G, rec.H, rec.S);
      }
    }
    naq_ = K;

    K = 0;
    if (rx.NGAS != 0) {
      echo("(/10X,'GASES'/)", {});
      echo(kMineralHeading, {});
    }
    for (int r = 0; r < ngdb; ++r) {
      Record rec = readMineral("gas record");
      note(rec, Section::Gas);
      if (rx.NGAS == 0) continue;
      for (int J = 1; J <= rx.NTOT; ++J) {
        if (rec.index != indxin(J)) continue;
        echoMineral("(1X,I4,1X,4A4,8A4,2F11.1,F8.3,F8.1,5F8.3)", rec);
        ++K;
        checkCapacity(K, MXGAS, "gases", rec.index);
        const int IM = appendParticipant(rec, J);
        rs_.SPEC.IGPOS(K) = IM;
        GasData& g = rs_.gasdat(K);
        const db::CpColumns cp = scaleCp(rec.cp[0], rec.cp[1], rec.cp[2], rec.cp[3], rec.cp[4]);
        g.A = cp.a;
        g.B = cp.b;
        g.C = cp.c;
        g.D = cp.d;
        g.E = cp.e;
        g.G0 = rec.G;
        g.H0 = rec.H;
        g.S0 = rec.S;
      }
    }
    ngas_ = K;

    K = nplain_;
    auto& tr = rs_.trndat;
    tr.NTR = 0;
    if (IM_ < rx.NTOT - rx.IWAT) {
      echo("(/10X,'MINERALS WITH PHASE TRANSITIONS OR PSUEDO PHASE TRAN SITIONS'/)", {});
      echo(kMineralHeading, {});
      echo("(12X,'INDEX',7X,'A',5X,'BX10**3',3X,'CX10**-5',2X,'D*10**-3',1X,'E*10**5',6X,'TRAN T',4X,"
           "'TRAN H',3X,'TRAN V',4X,'SLOPE')",
           {});
      echo("(1X)", {});
    }
    for (int r = 0; r < ntdb; ++r) {
      Record rec = readTransition();
      note(rec, Section::Transition);
      for (int J = 1; J <= rx.NTOT; ++J) {
        if (rec.index != indxin(J)) continue;
        // every integral of the heat capacity ends at the transition
        // temperatures: the first must be a temperature
        if (!(rec.ttr[1] > 0.0))
          throw InputError(fio::where(db_, rec.line3) +
                           ", columns 51-57: mineral " + std::to_string(rec.index) +
                           " has no temperature (K) for its first transition");
        echoMineral("(1X,I4,1X,4A4,8A4,2F11.1,2F8.3,5F8.3)", rec);
        for (int L = 1; L <= rec.ntran; ++L) {
          const double* c = rec.tcp[L - 1];
          echo("(12X,I4,2X,5F10.4,2F10.2,2F10.3)",
               {rec.index, c[0], c[1], c[2], c[3], c[4], rec.ttr[L], rec.htr[L], rec.vtr[L], rec.slope[L]});
        }
        checkCapacity(tr.NTR + 1, MXTRM, "minerals with phase transitions", rec.index);
        storeMineral(rec, J, ++K, "mineral");
        const int N = ++tr.NTR;
        tr.VTM(N) = rec.V;
        tr.NTRAN(N) = rec.ntran;
        tr.MTRN(N) = K;
        for (int L = 1; L <= rec.ntran; ++L) {
          const double* c = rec.tcp[L - 1];
          const db::CpColumns cp = scaleCp(c[0], c[1], c[2], c[3], c[4]);
          tr.TRA(N, L) = cp.a;
          tr.TRB(N, L) = cp.b;
          tr.TRC(N, L) = cp.c;
          tr.TRD(N, L) = cp.d;
          tr.TRE(N, L) = cp.e;
          tr.HTR(N, L) = rec.htr[L];
          tr.TTR(N, L) = rec.ttr[L];
          tr.VTR(N, L) = rec.vtr[L];
          tr.SLOPE(N, L) = rec.slope[L];
        }
        if (rec.ntran == 1) tr.SLOPE(N, 2) = rec.slope[2];
      }
    }
    ntrfound_ = tr.NTR;
  }

  int participants() const { return IM_; }
  // Where the database holds index number `index` of the reaction; nullptr
  // when it does not.
  const Seen* seen(int index) const {
    auto it = seen_.find(index);
    return it == seen_.end() ? nullptr : &it->second;
  }
  int aqueousInDatabase() const { return aqueousInDatabase_; }
  int plainMinerals() const { return nplain_; }
  int aqueous() const { return naq_; }
  int gases() const { return ngas_; }
  int transitionMinerals() const { return ntrfound_; }

 private:
  static constexpr fio::Layout kMineralHeading =
      "(1X,'INDEX',4X,'NAME',15X,'FORMULA',21X,'G (CAL)',4X,'H (CAL)',3X,'S (CAL)',1X,'V (CC)',4X,'A',4X,"
      "'BX10**3',1X,'CX10**-5','D*10**-3','E*10**5')";

  double coefin(int J) const { return (*coefin_)(J); }
  int indxin(int J) const { return (*indxin_)(J); }

  // Records the section of a species of the reaction; an index number of
  // the reaction found twice would make the load ambiguous.
  void note(const Record& rec, Section section) {
    bool named = false;
    for (int J = 1; J <= rs_.rxn.NTOT - rs_.rxn.IWAT; ++J) named = named || indxin(J) == rec.index;
    if (!named) return;
    const int line = rec.line1;
    auto [it, fresh] = seen_.try_emplace(rec.index, Seen{section, line});
    if (!fresh)
      throw InputError(fio::where(db_, line) + ": index number " + std::to_string(rec.index) +
                       " appears twice in the database, on lines " + std::to_string(it->second.line) + " and " +
                       std::to_string(line));
  }

  [[noreturn]] void endOfFile(const std::string& what) {
    throw InputError(fio::where(db_, db_.lineNumber() + 1) + ": the file ends in " + what);
  }

  void fixed(fio::Layout layout, std::vector<Value>& v, const std::string& what) {
    v.clear();
    firstLine_ = db_.lineNumber() + 1;
    if (!fio::readFixed(db_, layout, v, what)) endOfFile(what);
  }

  void echo(fio::Layout layout, std::initializer_list<Value> vals) { rs_.io.console.write(fio::format(layout, vals)); }

  void echoMineral(fio::Layout layout, const Record& rec) {
    std::vector<Value> vals{rec.index};
    for (auto& w : words(rec.name, 4)) vals.push_back(w);
    for (auto& w : words(rec.formula, 8)) vals.push_back(w);
    for (double x : {rec.G, rec.H, rec.S, rec.V, rec.cp[0], rec.cp[1], rec.cp[2], rec.cp[3], rec.cp[4]})
      vals.emplace_back(x);
    rs_.io.console.write(fio::format(layout, vals));
  }

  void checkCapacity(int count, int cap, const char* what, int index) {
    if (count > cap)
      throw InputError(fio::where(db_) + ": species " +
                       std::to_string(index) + " would make more than " + std::to_string(cap) + " " + what +
                       " in one reaction");
  }

  int appendParticipant(const Record& rec, int J) {
    if (IM_ + 1 > MXPART)
      throw InputError(fio::where(db_) + ": species " +
                       std::to_string(rec.index) + " would make more than 20 participants in one reaction");
    const int IM = ++IM_;
    std::string& name = rs_.SPEC.SNAME(IM);
    name.resize(16, ' ');
    name.replace(0, 16, rec.name);
    rs_.SPEC.IDX(IM) = indxin(J);
    rs_.SPEC.COEF(IM) = coefin(J);
    rs_.SPEC.TLIM(IM) = rec.limit > 0.0 && db::trailingLineIsLimit(rec.index) ? rec.limit : 0.0;
    return IM;
  }

  void storeMineral(const Record& rec, int J, int K, const char*) {
    checkCapacity(K, MXMIN, "minerals", rec.index);
    const int IM = appendParticipant(rec, J);
    MineralData& m = rs_.mindat(K);
    const db::CpColumns cp = scaleCp(rec.cp[0], rec.cp[1], rec.cp[2], rec.cp[3], rec.cp[4]);
    m.G0 = rec.G;
    m.H0 = rec.H;
    m.S0 = rec.S;
    m.V = rec.V;
    m.A = cp.a;
    m.B = cp.b;
    m.C = cp.c;
    m.D = cp.d;
    m.E = cp.e;
    rs_.SPEC.IMPOS(K) = IM;
  }

  // Lines 1 and 2 of mineral, gas and transition records.
  void headLines(const std::vector<Value>& v, Record& rec) {
    rec.index = inum(v[0]);
    rec.name = txt(v[1]) + txt(v[2]) + txt(v[3]) + txt(v[4]) + " ";
    rec.formula.clear();
    for (int i = 5; i < 13; ++i) rec.formula += txt(v[static_cast<std::size_t>(i)]);
    rec.G = num(v[13]);
    rec.H = num(v[14]);
    rec.S = num(v[15]);
    rec.V = num(v[16]);
  }

  Record readMineral(const char* what) {
    Record rec;
    std::vector<Value> v;
    fixed("(I4,5X,3A4,A3,5X,8A4/5X,4F15.0/5X,5F10.0)", v, what);
    rec.line1 = firstLine_;
    headLines(v, rec);
    for (int i = 0; i < 5; ++i) rec.cp[i] = num(v[static_cast<std::size_t>(17 + i)]);
    fixed("(5X,F10.0)", v, what);
    rec.limit = num(v[0]);
    return rec;
  }

  Record readAqueous() {
    Record rec;
    std::vector<Value> v;
    fixed("(I4,1X,A4,A1,3F15.0/5X,4F15.0/5X,4F15.0)", v, "aqueous-species record");
    rec.line1 = firstLine_;
    rec.index = inum(v[0]);
    rec.name = txt(v[1]) + txt(v[2]);
    rec.name.resize(16, ' ');
    rec.G = num(v[3]);
    rec.H = num(v[4]);
    rec.S = num(v[5]);
    for (int i = 0; i < 4; ++i) rec.a[i] = num(v[static_cast<std::size_t>(6 + i)]);
    rec.c1 = num(v[10]);
    rec.c2 = num(v[11]);
    rec.theta = num(v[12]);
    rec.omega = num(v[13]);
    return rec;
  }

  Record readTransition() {
    Record rec;
    std::vector<Value> v;
    const char* what = "transition-mineral record";
    fixed("(I4,5X,3A4,A3,5X,8A4/5X,4F15.0/5X,5F9.0,4F7.0)", v, what);
    rec.line1 = firstLine_;
    rec.line3 = db_.lineNumber();
    headLines(v, rec);
    for (int i = 0; i < 5; ++i) rec.cp[i] = num(v[static_cast<std::size_t>(17 + i)]);
    rec.ttr[1] = num(v[22]);
    rec.htr[1] = num(v[23]);
    rec.vtr[1] = num(v[24]);
    rec.slope[1] = num(v[25]);
    for (int j = 1; j <= MXTRAN; ++j) {
      if (j < MXTRAN)
        fixed("(I4,1X,5F9.0,4F7.0)", v, what);
      else
        fixed("(I4,1X,5F9.0)", v, what);
      rec.index = inum(v[0]);
      for (int i = 0; i < 5; ++i) rec.tcp[j - 1][i] = num(v[static_cast<std::size_t>(1 + i)]);
      rec.ntran = j;
      if (j == MXTRAN) break;
      rec.ttr[j + 1] = num(v[6]);
      rec.htr[j + 1] = num(v[7]);
      rec.vtr[j + 1] = num(v[8]);
      rec.slope[j + 1] = num(v[9]);
      if (!(rec.ttr[j + 1] > 0.0)) break;
    }
    fixed("(5X,F10.0)", v, what);
    rec.limit = num(v[0]);
    return rec;
  }

  RunState& rs_;
  fio::InputSource& db_;
  const Arr1<double, MXPART>* coefin_ = nullptr;
  const Arr1<int, MXPART>* indxin_ = nullptr;
  int IM_ = 0;
  int nplain_ = 0, naq_ = 0, ngas_ = 0, ntrfound_ = 0;
  int aqueousInDatabase_ = 0;
  int firstLine_ = 0;  // first line of the last fixed read
  std::map<int, Seen> seen_;
};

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

bool aqueousRange(int index) { return index >= 2000 && index <= 2999; }

// Why the species loaded do not match the reaction: index numbers the
// database lacks, or species of another class than counted.
std::string mismatch(const RunState& rs, const Loader& loader, const Arr1<int, MXPART>& indxin, int N) {
  const auto& rx = rs.rxn;
  std::string missing;
  bool aqueousMissing = false;
  int found[3] = {0, 0, 0};  // minerals, aqueous species, gases
  auto classOf = [](Section k) { return k == Section::Aqueous ? 1 : k == Section::Gas ? 2 : 0; };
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
    const int c = classOf(seen->section);
    if (found[c] > counted[c])
      extra += (extra.empty() ? "" : ", ") + std::to_string(indxin(J)) + " is " + sectionName(seen->section);
  }
  for (int c = 0; c < 3; ++c)
    if (found[c] < counted[c]) shortOf += std::string(shortOf.empty() ? "" : " and the ") + plural[c];
  const std::string counts = "the counts give " + std::to_string(rx.NMIN) + " minerals, " +
                             std::to_string(rx.NAQ) + " aqueous species, " + std::to_string(rx.NGAS) + " gases";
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
  Loader loader(rs);
  loader.load(coefin, indxin);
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

void LINEUP(RunState& rs) {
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
      if (rs.files.ISRC != 2) throw;
      rs.io.console.record(std::string(" ") + e.what() + " -- PLEASE ANSWER AGAIN.");
    }
  }
  if (rx.IWAT == 1) {
    rs.SPEC.SNAME(rx.NTOT) = "WATER           ";
    rs.SPEC.COEF(rx.NTOT) = coefin(rx.NTOT);
  }
  rx.NLAQ = rx.NMIN - rs.trndat.NTR + rx.NAQ;
  rx.NLGAS = rx.NMIN - rs.trndat.NTR + rx.NAQ + rx.NGAS;
  db::assignModelKinds(rs);
  if (N != 0) db::assignFluidCoefficients(rs);
  tr.line("      EXITING LINEUP");
}

}  // namespace kw
