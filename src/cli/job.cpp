/*
 * Writes a job as the text records that the dialog run reads: title, counts, stoichiometry, then
 * the search or path records, in that fixed order. The pairs of a points path are not in this
 * text; keyboardAnswers supplies them as typed input. reactionFile checks nothing but the title,
 * so checkJob has to pass first. Numbers go through shortest and therefore read back as the same
 * doubles.
 */
#include "cli/job.h"

#include <algorithm>

namespace kw::cli {

namespace {

// The capacities of a reaction.
constexpr int kMaxMinerals = 10, kMaxAqueous = 10, kMaxGases = 5, kMaxParticipants = 20;
constexpr double kHighPressure = 10000.0;  // bars: above it water needs the high-pressure note

// Takes the last value of a series as its highest, which holds because parseSeries refuses falling
// ranges. The liquid-vapour curve counts as 0 and so never asks for the high-pressure note.
double highestPressure(const Job& job) {
  if (const auto* s = std::get_if<TeqSearch>(&job.task)) return s->P.last;
  const auto& path = std::get<TablePath>(job.task);
  switch (path.kind) {
    case PathKind::Psat: return 0;
    case PathKind::Points: {
      double top = 0;
      for (const auto& [P, T] : path.points) top = std::max(top, P);
      return top;
    }
    default: return path.P.last;
  }
}

bool hasGas(const Equation& eq, int index) {
  return std::any_of(eq.participants.begin(), eq.participants.end(),
                     [&](const Participant& p) { return !p.water() && p.species->index == index; });
}

std::string line(std::initializer_list<double> values) {
  std::string s;
  for (double v : values) s += (s.empty() ? "" : " ") + shortest(v);
  return s + "\n";
}

// Eight fields: minerals, aqueous, gases, water, high-pressure note, task (1 table, 2 search),
// search kind, echo. "BRUCITE = PERICLASE + H2O" with two minerals, tabled up to 2000 bars, gives
// "2 0 0 1 0 1 1 0"; up to 12000 bars the fifth field becomes 1.
std::string countsRecord(const Job& job) {
  const Equation& eq = job.equation;
  const bool teq = std::holds_alternative<TeqSearch>(job.task);
  const bool ip10 = eq.water && highestPressure(job) > kHighPressure;
  int modeq = 1, echo = 0;
  if (teq) {
    const auto& s = std::get<TeqSearch>(job.task);
    modeq = s.xco2 ? 3 : s.pfrac ? 2 : 1;
    echo = s.echo ? 1 : 0;
  }
  return std::to_string(eq.minerals) + " " + std::to_string(eq.aqueous) + " " + std::to_string(eq.gases) + " " +
         (eq.water ? "1" : "0") + " " + (ip10 ? "1" : "0") + " " + (teq ? "2" : "1") + " " + std::to_string(modeq) +
         " " + std::to_string(echo) + "\n";
}

// Pairs of coefficient and index number in the order written, except that water, with index 0, is
// kept for the end: "H2O + 40 = 38" gives "-1 40  1 38  -1 0".
std::string stoichiometryRecord(const Equation& eq) {
  std::string s, water;
  for (const auto& p : eq.participants) {
    if (p.water())
      water = shortest(p.coefficient) + " 0";
    else
      s += (s.empty() ? "" : "  ") + shortest(p.coefficient) + " " + std::to_string(p.species->index);
  }
  if (!water.empty()) s += (s.empty() ? "" : "  ") + water;
  return s + "\n";
}

// The optional line comes first, and checkJob lets at most one of the two through. Pressures
// 1000:2000:500 between 300 and 600 C at ln K 0 give "1000 2000 500 300 600 0".
std::string searchRecords(const TeqSearch& s) {
  std::string r;
  if (s.pfrac) r += line({*s.pfrac});
  if (s.xco2) r += line({s.xco2->first, s.xco2->last, s.xco2->step});
  return r + line({s.P.first, s.P.last, s.P.step, s.tmin, s.tmax, s.lnK});
}

std::string pathRecords(const TablePath& path) {
  std::string r = std::to_string(static_cast<int>(path.kind)) + "\n";
  switch (path.kind) {
    case PathKind::Psat: return r + line({path.tinc});
    case PathKind::Points: return r;
    default: return r + line({path.P.first, path.P.last, path.P.step, path.T.first, path.T.last, path.T.step});
  }
}

}  // namespace

std::string checkedTitle(std::string title) {
  if (title.size() > 80) title.resize(80);
  if (title.find_first_of("\r\n") != std::string::npos) throw UsageError("the title must be one line");
  std::string head = title.substr(0, std::min<std::size_t>(8, title.size()));
  // Padding makes a bare "STOP" match, while "STOP AT 5" differs at column 6 and passes. Text
  // after column 8 plays no part.
  head.resize(8, ' ');
  if (head == "STOP    ") throw UsageError("a title \"STOP\" would end the run before the reaction");
  return title;
}

void checkJob(const Job& job) {
  const Equation& eq = job.equation;
  if (eq.minerals > kMaxMinerals) throw UsageError("a reaction has at most 10 minerals");
  if (eq.aqueous > kMaxAqueous) throw UsageError("a reaction has at most 10 aqueous species");
  if (eq.gases > kMaxGases) throw UsageError("a reaction has at most 5 gases");
  // Needed besides the class limits, which add up to 25 and leave out liquid water.
  if (eq.participants.size() > static_cast<std::size_t>(kMaxParticipants))
    throw UsageError("a reaction has at most 20 participants");
  const auto* s = std::get_if<TeqSearch>(&job.task);
  if (!s) return;
  if (s->pfrac && s->xco2) throw UsageError("--pfrac and --xco2 cannot be combined: choose one kind of search");
  if (s->pfrac && eq.gases != 1) throw UsageError("--pfrac needs a reaction with exactly one gas");
  if (s->pfrac && !(*s->pfrac > 0)) throw UsageError("--pfrac must be above 0");
  if (s->xco2) {
    if (eq.water) throw UsageError("--xco2 takes the water of the fluid as STEAM (1301), not liquid H2O");
    if (!hasGas(eq, 1305) || !hasGas(eq, 1301))
      throw UsageError("--xco2 needs both CO2 (1305) and steam (1301) among the gases (steam with coefficient 0 if it does not react)");
    // The series increases, so checking its two ends covers the values between them; 0 and 1
    // themselves are refused.
    if (s->xco2->first <= 0 || s->xco2->last >= 1) throw UsageError("--xco2: the values must lie between 0 and 1");
  }
}

std::string reactionFile(const Job& job) {
  std::string r = checkedTitle(job.title) + "\n" + countsRecord(job) + stoichiometryRecord(job.equation);
  if (const auto* s = std::get_if<TeqSearch>(&job.task)) return r + searchRecords(*s);
  return r + pathRecords(std::get<TablePath>(job.task));
}

// The single pair 1000,500 gives "1000 500" and then the end line "-1 0".
std::string keyboardAnswers(const Job& job) {
  const auto* path = std::get_if<TablePath>(&job.task);
  if (!path || path->kind != PathKind::Points) return "";
  std::string k;
  for (const auto& [P, T] : path->points) k += line({P, T});
  return k + "-1 0\n";
}

}  // namespace kw::cli
