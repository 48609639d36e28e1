// Where the notes of the models go.
#include <string>
#include <string_view>

#include "report/report.h"

namespace kw {

namespace {

// Keeps the order of the note's numbers, since the formats below consume them by position, and
// leaves integers as integers.
std::vector<fio::Value> values(const Note& n) {
  std::vector<fio::Value> v;
  v.reserve(n.values.size());
  for (const NoteValue& x : n.values) {
    if (const auto* i = std::get_if<std::int64_t>(&x))
      v.emplace_back(*i);
    else
      v.emplace_back(std::get<double>(x));
  }
  return v;
}

// A missing value reads as 0.0, so a data-limit note without a participant number gives I = 0 and
// is dropped by the range test below.
double num(const Note& n, std::size_t i) {
  if (i >= n.values.size()) return 0.0;
  if (const auto* d = std::get_if<double>(&n.values[i])) return *d;
  return static_cast<double>(std::get<std::int64_t>(n.values[i]));
}

}  // namespace

void ReportNotes::note(const Note& n) {
  switch (n.kind) {
    case NoteKind::Trace: {
      std::string rec = n.text;
      // Each value is formatted on its own and appended, so the whole trace is one console record.
      for (const fio::Value& v : values(n)) rec += fio::freeText({v});
      r_.console.record(rec);
      break;
    }
    case NoteKind::DensityNotConverged:
      // The note must carry temperature in K, pressure in bars and density, in that order.
      r_.report.write(fio::format(
          "('0',5X,'AT',F7.2,'K AND',F10.4,'BARS CONVERGENCE OF ','THE DENSITY WAS NOT ACHIEVED --'/10X,"
          "'THE DENSITY IS',F8.6)",
          values(n)));
      break;
    case NoteKind::SlopesCrossed:
      r_.report.write(fio::format("(/5X,50('X'),' CLAPYRON SLOPES HAVE CROSSED ',40('X'))", {}));
      break;
    case NoteKind::ThreeBoundaries:
      r_.report.write(fio::format(
          "(2X,20('X'),' PRESSURE INTEGRAL HAS CROSSED 3 TRANSITION BOUNDARIES -- COMPUTATION BELOW "
          "INCORRECT',15('X'))",
          {}));
      break;
    case NoteKind::FluidBelowRange:
      r_.console.record(" ***WARNING, CO2-H2O PROPERTIES NOT CALC.BELOW");
      r_.console.record(" 325 C. *** SET FUGACITY COEFFICIENTS TO 1.0");
      break;
    case NoteKind::FluidAboveRange:
      r_.console.record("******************WARNING******************");
      r_.console.record(" 1050 CELSIUS IS THE MAXIMUM T FOR CALCULATION");
      break;
    case NoteKind::AboveDataLimit: {
      const int I = static_cast<int>(num(n, 0));
      // The range test must precede warned_(I), which is indexed from 1 to MXPART. Without an
      // error stream, or before newReaction has set the reaction, the note is dropped and no flag
      // is set.
      if (!r_.errors || !reaction_ || I < 1 || I > MXPART || warned_(I)) break;
      // If participant 3 passes its limit at twenty points, only the first writes a line, until
      // newReaction clears the flags.
      warned_(I) = true;
      *r_.errors << "kwolan: " << dataLimitText(participantName(*reaction_, I), num(n, 1)) << "\n";
      break;
    }
  }
}

}  // namespace kw
