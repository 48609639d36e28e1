#pragma once
// Hand-made reactions for the mineral tests, and the minerals of the shipped
// database read straight from its fixed columns.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"
#include "core/single.h"
#include "database/kinds.h"
#include "minerals/minerals.h"
#include "minerals/transitions.h"
#include "report/report.h"

namespace kw::testing_minerals {

inline const double F = sp(0.023901488f);  // cm3 bar -> cal
inline const double TR = sp(298.15f);

struct Cp {
  double a = 0, b = 0, c = 0, d = 0, e = 0;  // scaled to Cp in cal/(mol K)
};

struct Transition {
  Cp above;  // heat capacity of the phase above the transition
  double TTR = 0, HTR = 0, VTR = 0, SLOPE = 0;
};

struct Mineral {
  int id = 0;
  std::string name;
  double G0 = 0, H0 = 0, S0 = 0, V = 0;
  Cp cp;
  std::vector<Transition> tr;  // empty for a plain mineral
};

// The notes the models raise: kept in a list (the trace apart) and written
// by the report layer to a report and a console held in strings.
struct TextNotes : NoteSink {
  std::ostringstream report, console;
  fio::ConsoleWriter consoleWriter{&console};
  fio::RecordWriter reportWriter{&report}, plotWriter;
  Report out{consoleWriter, reportWriter, plotWriter};
  ReportNotes text{out};
  std::vector<Note> notes;  // every note but the trace

  void note(const Note& n) override {
    if (n.kind != NoteKind::Trace) notes.push_back(n);
    text.note(n);
  }
  std::size_t count(NoteKind k) const {
    std::size_t n = 0;
    for (const Note& x : notes) n += x.kind == k;
    return n;
  }
};

// A reaction of minerals, the properties the models return for them (a
// mineral's volume carries over from point to point, starting from the
// loaded one), the near-a-transition flag and the notes.
struct MineralRun {
  Reaction r;
  Arr1<SpeciesProps, MXMIN> out;
  bool near = false;
  bool traceOn = false;
  TextNotes text;
  Notes notes() { return Notes(&text, traceOn); }
};

// Appends a mineral to the reaction: the next mineral number and participant
// position, and for a transition mineral the next transition-mineral number.
inline int addMineral(MineralRun& rs, const Mineral& m) {
  const int K = ++rs.r.rxn.NMIN;
  rs.r.SPEC.IMPOS(K) = K;
  rs.r.SPEC.IDX(K) = m.id;
  MineralData& e = rs.r.mindat(K);
  e = MineralData{};
  e.A = m.cp.a, e.B = m.cp.b, e.C = m.cp.c, e.D = m.cp.d, e.E = m.cp.e;
  e.G0 = m.G0, e.H0 = m.H0, e.S0 = m.S0, e.V = m.V;
  rs.out(K) = SpeciesProps{};
  rs.out(K).V = m.V;
  if (!m.tr.empty()) {
    TrnDat& td = rs.r.trndat;
    const int N = ++td.NTR;
    td.VTM(N) = m.V;
    td.NTRAN(N) = static_cast<int>(m.tr.size());
    td.MTRN(N) = K;
    for (int L = 1; L <= td.NTRAN(N); ++L) {
      const Transition& t = m.tr[static_cast<std::size_t>(L - 1)];
      td.TRA(N, L) = t.above.a, td.TRB(N, L) = t.above.b, td.TRC(N, L) = t.above.c;
      td.TRD(N, L) = t.above.d, td.TRE(N, L) = t.above.e;
      td.TTR(N, L) = t.TTR, td.HTR(N, L) = t.HTR, td.VTR(N, L) = t.VTR, td.SLOPE(N, L) = t.SLOPE;
    }
  }
  for (int k = 1; k <= rs.r.rxn.NMIN; ++k)
    rs.r.SPEC.KIND(k) = db::mineralKind(rs.r.trndat.NTR >= 1, rs.r.SPEC.IDX(k));
  return K;
}

// The state point at P bars and TK kelvin.
inline StatePoint pointAt(double P, double TK) {
  const double T = TK - sp(273.15f);
  return {P, T, TK, P, T};
}

// The properties of mineral K after MINERL at (P, TK).
inline SpeciesProps minerlAt(MineralRun& rs, double P, double TK, int K = 1) {
  rs.near = mineralProperties(rs.r, P, TK, rs.out, rs.notes());
  return rs.out(K);
}

// The path code PATH chooses for transition mineral 1 (mineral 1) at (P, TK);
// the near flag is left set in rs.near when TK is near a transition.
inline PathResult pathAt(MineralRun& rs, double P, double TK) {
  int N = 0;
  return transitionPath(rs.r.trndat, P, TK, N, rs.out(1), rs.near, rs.notes());
}

// ---- The shipped database, read by columns ----------------------------------

inline double field(const std::string& line, std::size_t col, std::size_t width) {
  if (line.size() < col) return 0.0;
  const std::string s = line.substr(col - 1, width);
  if (s.find_first_not_of(' ') == std::string::npos) return 0.0;
  return std::stod(s);
}

inline Cp scaledCp(double a, double b, double c, double d, double e) {
  return {a, b * sp(0.001f), c * 100000.0, d * 1000.0, e * sp(0.00001f)};
}

struct ShippedDatabase {
  std::vector<Mineral> minerals, transitionMinerals;
};

inline ShippedDatabase shippedDatabase() {
  const std::string path = std::string(KWOLAN_SOURCE_DIR) + "/data/magic.dat";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  std::size_t at = 4;
  const std::string& counts = lines.at(at++);
  const int nm = static_cast<int>(field(counts, 1, 5)), na = static_cast<int>(field(counts, 6, 5));
  const int ng = static_cast<int>(field(counts, 11, 5)), nt = static_cast<int>(field(counts, 16, 5));
  ShippedDatabase db;
  auto header = [&](Mineral& m) {
    const std::string& l1 = lines.at(at++);
    m.id = static_cast<int>(field(l1, 1, 4));
    m.name = l1.substr(9, 15);
    const std::string& l2 = lines.at(at++);
    m.G0 = field(l2, 6, 15), m.H0 = field(l2, 21, 15), m.S0 = field(l2, 36, 15), m.V = field(l2, 51, 15);
  };
  for (int i = 0; i < nm; ++i) {
    Mineral m;
    header(m);
    const std::string& l3 = lines.at(at++);
    m.cp = scaledCp(field(l3, 6, 10), field(l3, 16, 10), field(l3, 26, 10), field(l3, 36, 10), field(l3, 46, 10));
    ++at;  // trailing line
    db.minerals.push_back(m);
  }
  at += static_cast<std::size_t>(3 * na + 4 * ng);
  for (int i = 0; i < nt; ++i) {
    Mineral m;
    header(m);
    std::string l = lines.at(at++);
    m.cp = scaledCp(field(l, 6, 9), field(l, 15, 9), field(l, 24, 9), field(l, 33, 9), field(l, 42, 9));
    Transition t{{}, field(l, 51, 7), field(l, 58, 7), field(l, 65, 7), field(l, 72, 7)};
    for (int j = 1; j <= 5; ++j) {
      l = lines.at(at++);
      t.above = scaledCp(field(l, 6, 9), field(l, 15, 9), field(l, 24, 9), field(l, 33, 9), field(l, 42, 9));
      m.tr.push_back(t);
      if (j == 5) break;
      t = Transition{{}, field(l, 51, 7), field(l, 58, 7), field(l, 65, 7), field(l, 72, 7)};
      if (!(t.TTR > 0.0)) break;
    }
    ++at;  // trailing line
    db.transitionMinerals.push_back(m);
  }
  return db;
}

}  // namespace kw::testing_minerals
