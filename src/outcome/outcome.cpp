/*
 * Turns one evaluated point or one search result into the values, the verdict and the words that
 * are shown. tableOutcome and searchOutcome copy the properties and take K from shownK and the
 * finite test from rowFinite, so the K that is shown is also the K that is tested. For a table
 * point, crossed recomputes the transition temperatures at the point's own pressure and compares
 * them with the two temperatures. The remaining functions turn fates, search results and notes
 * into text, with numbers written through shortestText. No state is kept between calls.
 */
#include "outcome/outcome.h"

#include <charconv>
#include <cmath>

#include "core/single.h"
#include "minerals/transitions.h"

namespace kw {

namespace {

// A value the note does not carry comes back as NaN, so a short note still yields a text. Whatever
// is not a double is read as std::int64_t, and std::get throws if it holds another type.
double value(const Note& n, std::size_t i) {
  if (i >= n.values.size()) return std::nan("");
  if (const auto* d = std::get_if<double>(&n.values[i])) return *d;
  return static_cast<double>(std::get<std::int64_t>(n.values[i]));
}

// The transition boundaries of the reaction's minerals crossed between
// previousTK and at.TK (DOTZ).
std::vector<int> crossed(const Reaction& r, const StatePoint& at, std::optional<double> previousTK, const Notes& tr) {
  tr.enter("DOTZ");
  std::vector<int> lines;
  const TrnDat& td = r.trndat;
  // A missing or negative previous temperature, ITEQ equal to 1 or data without transition
  // minerals gives an empty list.
  if (previousTK && !(*previousTK < 0) && r.modes.ITEQ != 1 && td.NTR != 0) {
    // Both counts are capped at the array limits MXTRM and MXTRAN, which bounds the indices N and
    // L.
    const int ntr = std::min(td.NTR, MXTRM);
    for (int N = 1; N <= ntr; ++N) {
      const int NT = std::min(td.NTRAN(N), MXTRAN);
      for (int L = 1; L <= NT; ++L) {
        const double TTP = transitionTemperature(td, at.P, N, L, tr);
        // Only a rising temperature counts: from 800 K to 850 K a boundary at 846 K is listed,
        // from 850 K back to 800 K it is not. Two minerals crossing their first transition in the
        // same step give L = 1 twice.
        if (*previousTK < TTP && at.TK > TTP) lines.push_back(L);
      }
    }
  }
  tr.line("      EXITING DOTZ");
  return lines;
}

}  // namespace

// No terminating null is written, so the text ends only at the returned pointer. Negative zero is
// kept from the integer branch because the cast to int would lose its sign; NaN and the infinities
// fail the range test and also go to the general form.
char* writeShortest(char* first, double v) {
  // A whole number of at most five digits is its digits (the exponent form
  // is never shorter below 10^5), and an integer is written far faster.
  if (v >= -99999.0 && v <= 99999.0 && v == std::trunc(v) && !(v == 0.0 && std::signbit(v)))
    return std::to_chars(first, first + 32, static_cast<int>(v)).ptr;
  return std::to_chars(first, first + 32, v).ptr;
}

std::string shortestText(double v) {
  char buf[32];
  return std::string(buf, writeShortest(buf, v));
}

double shownK(const Reaction& r, const Properties& p) { return r.rxn.NAQ != 0 ? logK(p.lnK) : p.lnK; }

bool rowFinite(const Reaction& r, const StatePoint& at, const Properties& p, bool gases, bool water) {
  bool finite = std::isfinite(at.P) && std::isfinite(at.T) && p.finite() && std::isfinite(shownK(r, p));
  // FUGC counts gases from 1; with NGAS = 0 the loop does nothing.
  if (gases)
    for (int K = 1; K <= r.rxn.NGAS; ++K) finite = finite && std::isfinite(p.FUGC(K));
  if (water) finite = finite && std::isfinite(p.waterFugacity);
  return finite;
}

PointOutcome tableOutcome(const Reaction& r, const StatePoint& at, const Properties& p,
                          std::optional<double> previousTK, const Notes& notes) {
  PointOutcome o;
  o.point = at;
  o.props = p;
  o.logK = r.rxn.NAQ != 0;
  o.K = shownK(r, p);
  o.transitionsCrossed = crossed(r, at, previousTK, notes);
  const bool gases = r.rxn.NGAS != 0;
  // The order decides which reason is reported: high-pressure water comes before a near
  // transition, and both before a value that is not finite. The first two apply only to reactions
  // with gases, so a row without gases is either written or not finite. Water's fugacity is tested
  // only when no gas takes part.
  if (gases && p.highPressureWater) o.fate = RowFate::HighPressureWater;
  else if (gases && p.nearTransition) o.fate = RowFate::NearTransition;
  else if (!rowFinite(r, at, p, gases, !gases && r.hasWater())) o.fate = RowFate::NotFinite;
  return o;
}

SearchPointOutcome searchOutcome(const Reaction& r, double P, double xco2, const SearchResult& s, const StatePoint& at,
                                 const Properties& p) {
  SearchPointOutcome o;
  o.P = P;
  o.xco2 = xco2;
  o.search = s;
  o.at = at;
  o.props = p;
  o.K = shownK(r, p);
  o.finite = rowFinite(r, at, p, true, false);
  return o;
}

std::string fateText(RowFate fate) {
  switch (fate) {
    case RowFate::Written: return "";
    case RowFate::NotFinite: return "no finite result at this point";
    case RowFate::NearTransition:
      return "within 25 K of a transition temperature of a mineral: the tables leave out rows with gases there";
    case RowFate::HighPressureWater:
      return "water from the high-pressure model: the tables leave out rows with gases there";
  }
  // Reached only by a value outside the enumerators, since every case above returns.
  return "";
}

std::string searchFailureText(const SearchResult& s, double lnK) {
  switch (s.outcome) {
    case SearchOutcome::Found: return "";
    case SearchOutcome::NotFinite: return "ln K is not finite at " + shortestText(s.trialT) + " degrees C";
    case SearchOutcome::NotBracketed:
      return "ln K of " + shortestText(lnK) + " not between " + shortestText(s.TLO) + " and " + shortestText(s.THI) +
             " degrees C (ln K " + shortestText(s.Y1) + " and " + shortestText(s.Y2) + ")";
    case SearchOutcome::EndOnTarget: return "an end of the temperature range lies on the target";
  }
  return "";
}

std::string participantName(const Reaction& r, int I) {
  if (I < 1 || I > MXPART) return "participant " + std::to_string(I);
  std::string name = r.SPEC.SNAME(I);
  // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // name is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string dataLimitText(const std::string& name, double limitK) {
  return name + ": data hold up to " + shortestText(limitK) + " K; points above it extrapolate";
}

std::string noteText(const Reaction& r, const Note& n) {
  switch (n.kind) {
    case NoteKind::Trace: return "";
    case NoteKind::DensityNotConverged:
      return "the density of water did not converge (T = " + shortestText(value(n, 0)) + " K, P = " +
             shortestText(value(n, 1)) + " bars, density " + shortestText(value(n, 2)) + ")";
    case NoteKind::SlopesCrossed: return "two transition boundaries of a mineral have crossed at this pressure";
    case NoteKind::ThreeBoundaries:
      return "the pressure integral of a mineral would cross a third transition boundary back";
    case NoteKind::FluidBelowRange: return "the CO2-H2O fluid is not computed at or below 600 K";
    case NoteKind::FluidAboveRange: return "the CO2-H2O fluid is not computed above 1050 degrees C";
    case NoteKind::AboveDataLimit:
      // Value 0 of this note is the participant's position, value 1 the temperature limit in K.
      return dataLimitText(participantName(r, static_cast<int>(value(n, 0))), value(n, 1));
  }
  return "";
}

}  // namespace kw
