#pragma once
// What one point of a table or one search result comes to, made once: the
// properties, the K the tables show, whether the tables write the row and
// why not, the transition boundaries crossed since the point before. The
// report, the CSV, the Python module and the diagrams only format it; the
// texts that explain a left-out row or a note are here too, in one place.
#include <optional>
#include <string>
#include <vector>

#include "core/notes.h"
#include "core/properties.h"
#include "core/reaction.h"
#include "core/state.h"
#include "teqsearch/search.h"

namespace kw {

enum class RowFate {
  Written,            // a row of the report and a line of the plot file
  NotFinite,          // a model gives no finite value: "NO FINITE RESULT AT THIS POINT -- ROW SKIPPED"
  NearTransition,     // a gas row within 25 K of a mineral's transition: left out
  HighPressureWater,  // a gas row with water from the high-pressure model: left out
};

struct PointOutcome {
  StatePoint point;
  Properties props;
  double K = 0;        // the K column: log K when aqueous species take part, ln K otherwise
  bool logK = false;
  RowFate fate = RowFate::Written;
  // The transitions (their numbers L) whose boundary lies between the
  // point before and this one, in the order the report lists them.
  std::vector<int> transitionsCrossed;
  // What the models said at the point, in words, each once (not the trace,
  // nor the data limits, which have their own wording in each front end).
  std::vector<std::string> notes;
  bool written() const { return fate == RowFate::Written; }
};

// The outcome of a table point evaluated to `p`. `previousTK` is the
// temperature (K) of the point before on the same path, or nothing where no
// transition lines are written (pairs given one by one, a path's first
// point). The boundary computation writes its trace to `notes`.
PointOutcome tableOutcome(const Reaction& r, const StatePoint& at, const Properties& p,
                          std::optional<double> previousTK, const Notes& notes = {});

// The outcome of one search: its result and the reaction evaluated at it.
struct SearchPointOutcome {
  double P = 0;
  double xco2 = 0;             // the fluid kind only
  SearchResult search;
  StatePoint at;               // where the properties were evaluated
  Properties props;
  double K = 0;
  bool finite = false;         // the row of properties is finite
  bool found() const { return search.outcome == SearchOutcome::Found; }
};

// The outcome of a search at P (and xco2) whose properties were evaluated
// at `at` to `p`.
SearchPointOutcome searchOutcome(const Reaction& r, double P, double xco2, const SearchResult& s, const StatePoint& at,
                                 const Properties& p);

// True when the row of values the tables write for `p` at `at` is finite:
// P, T, the properties, the K shown and, with gases, their fugacity
// coefficients (with liquid water and no gas, water's fugacity when `water`).
bool rowFinite(const Reaction& r, const StatePoint& at, const Properties& p, bool gases, bool water);

// The K the tables show: log K when aqueous species take part.
double shownK(const Reaction& r, const Properties& p);

// Why a row is left out, in words; empty for a written row.
std::string fateText(RowFate fate);
// Why a search found no temperature, in words (lnK the target); empty when found.
std::string searchFailureText(const SearchResult& s, double lnK);
// The note in words; empty for the trace.
std::string noteText(const Reaction& r, const Note& n);
// "NAME: data hold up to LIMIT K; points above it extrapolate".
std::string dataLimitText(const std::string& name, double limitK);
// The trimmed name of participant I of a reaction.
std::string participantName(const Reaction& r, int I);
// The shortest text that reads back as the same double.
std::string shortestText(double value);
// The same written at `first` (32 characters are room enough); returns the
// end of the text.
char* writeShortest(char* first, double value);

}  // namespace kw
