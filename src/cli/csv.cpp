/*
 * Writes the outcomes of a job as comma-separated lines. The constructor fixes the column layout
 * and the energy scale from the reaction, header() writes the names, and point() or search() then
 * adds one line per outcome. Both fill the value columns through properties() and hand the
 * finished line to put(), which throws when the write fails. The header, the values and the blank
 * columns of failed rows must agree in number and order, so a new column needs a change in each.
 */
#include "cli/csv.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include "core/single.h"
#include "fortio/fortio.h"

namespace kw::cli {

namespace {

// Anything but a letter or digit becomes "_", so a name like "A,B" gives phi_A_B and cannot split
// the header. The cast is needed because isalnum is undefined for negative char values.
std::string columnName(const std::string& name) {
  std::string c = "phi_";
  for (char ch : name) c += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return c;
}

// v in the shortest form that reads back as the same double.
void number(std::string& line, double v) {
  char buf[32];
  line.append(buf, writeShortest(buf, v));
}

// A text field, quoted when it holds a comma or a quote.
void field(std::string& line, const std::string& text) {
  // Inside quotes a quote is doubled: the text a "b" is written as "a ""b""".
  if (text.find_first_of(",\"") == std::string::npos) {
    line += text;
    return;
  }
  line += '"';
  for (char c : text) line += c == '"' ? std::string("\"\"") : std::string(1, c);
  line += '"';
}

void add(std::string& line, double v) {
  line += ',';
  number(line, v);
}

}  // namespace

CsvTable::CsvTable(const Reaction& r, std::vector<std::pair<std::string, double>> limits, bool search, bool xco2,
                   std::ostream& out, std::string name, EnergyUnit units)
    : out_(out),
      name_(std::move(name)),
      search_(search),
      xco2_(xco2),
      logK_(r.rxn.NAQ > 0),
      water_(r.hasWater() && r.rxn.NGAS == 0 && !search),
      limits_(std::move(limits)),
      unit_(units == EnergyUnit::Joule ? "J" : "cal") {
  constexpr double kJoulesPerCalorie = 4.184;
  // When the units already agree the scale stays 1. From calories to joules 1000 becomes 4184; the
  // other way divides by the same factor.
  if (units != r.unit) scale_ = units == EnergyUnit::Joule ? kJoulesPerCalorie : 1 / kJoulesPerCalorie;
  for (int K = 1; K <= r.rxn.NGAS; ++K) gases_.push_back(columnName(participantName(r, r.rxn.NLAQ + K)));
}

void CsvTable::put(const std::string& line) {
  // Cleared first so that the reason reported belongs to this write and not to an earlier failure.
  errno = 0;
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  if (!out_.target()) throw OutputError(name_ + ": " + fio::systemReason(errno, "the write failed"));
}

// A point exactly at a limit gets no note. Several limits are joined with "; ".
std::string CsvTable::limitNote(double TK) const {
  std::string note;
  for (const auto& [name, limit] : limits_)
    if (TK > limit) note += (note.empty() ? "" : "; ") + name + ": data hold up to " + shortestText(limit) + " K";
  return note;
}

// The 6 are dCp, dH, dS, dG, ln K or log K, and dV, as properties() writes them.
std::size_t CsvTable::propertyColumns() const { return 6 + (water_ ? 1 : 0) + gases_.size(); }

void CsvTable::header() {
  std::string line = search_ ? (xco2_ ? "P_bar,XCO2,TEQ_C" : "P_bar,TEQ_C") : "P_bar,T_C";
  line += ",dCp_" + unit_ + "_per_K,dH_" + unit_ + ",dS_" + unit_ + "_per_K,dG_" + unit_ + ",";
  line += logK_ ? "logK" : "lnK";
  line += ",dV_cm3";
  if (water_) line += ",fH2O_bar";
  for (const auto& g : gases_) line += ',' + g;
  put(line + ",note\n");
}

void CsvTable::properties(std::string& line, const Properties& p, bool waterColumn) const {
  // Only the four energy quantities are scaled; the equilibrium constant and the volume do not
  // depend on the energy unit.
  for (double v : {p.dCp * scale_, p.dH * scale_, p.dS * scale_, p.dG * scale_, logK_ ? logK(p.lnK) : p.lnK, p.dV})
    add(line, v);
  if (waterColumn) add(line, p.waterFugacity);
  for (std::size_t k = 1; k <= gases_.size(); ++k) add(line, p.FUGC(static_cast<int>(k)));
}

void CsvTable::point(const Reaction&, const PointOutcome& o, PathOption) {
  std::string& line = line_;
  line.clear();
  number(line, o.point.P);
  add(line, o.point.T);
  if (o.written()) {
    properties(line, o.props, water_);
  } else {
    // One comma per missing value keeps the note in its column: with water and no gases that is 7.
    line.append(propertyColumns(), ',');
  }
  // A point without results gives its fate here in place of the data limits; the outcome's own
  // notes follow in either case.
  std::string note = o.written() ? (limits_.empty() ? std::string() : limitNote(o.point.TK)) : fateText(o.fate);
  for (const auto& n : o.notes) note += (note.empty() ? "" : "; ") + n;
  line += ',';
  field(line, note);
  line += '\n';
  put(line);
}

void CsvTable::search(const Reaction&, const jobs::SearchJob&, const SearchPointOutcome& o) {
  std::string line = shortestText(o.P);
  if (xco2_) add(line, o.xco2);
  if (!o.found() || !o.finite) {
    // This comma stands for the empty T(EQ) column, and the next line adds those of the
    // properties.
    line += ',';
    line.append(propertyColumns(), ',');
    line += o.found() ? ",no finite result at T(EQ)" : ",no T(EQ) between the temperature bounds";
  } else {
    // T(EQ) to the microkelvin the search resolves
    char teq[48];
    std::snprintf(teq, sizeof teq, ",%.6f", o.search.T);
    line += teq;
    properties(line, o.props, false);
    line += ',' + limitNote(o.search.T + sp(273.15f));
  }
  put(line + '\n');
}

}  // namespace kw::cli
