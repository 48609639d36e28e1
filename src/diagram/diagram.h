#pragma once
// A P-T phase diagram of a chemical system: every univariant reaction among
// its phases, the curves where each is at equilibrium inside a window, where
// each curve is stable, the invariant points where curves cross, and the
// fields with the phases stable in them.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "diagram/contour.h"
#include "diagram/energies.h"
#include "diagram/reactions.h"
#include "core/model_kind.h"
#include "diagram/system.h"

namespace kw::diagram {

struct CurvePoint {
  double P = 0, T = 0;
  bool stable = false;
  bool invariant = false;  // an invariant point put into the curve
};

// One connected piece of the equilibrium curve of a reaction.
struct Curve {
  std::size_t reaction = 0;
  std::vector<CurvePoint> points;
};

struct InvariantPoint {
  double P = 0, T = 0;
  std::vector<std::size_t> phases;     // the phases that coexist there
  std::vector<std::size_t> reactions;  // every reaction among those phases
  bool stable = false;                 // all the phases coexist at the lowest Gibbs energy
};

// A field: a connected region with the same stable assemblages (the
// largest sets of phases that coexist at the lowest Gibbs energy of their
// summed composition), with a point inside it for its label.
struct Field {
  double P = 0, T = 0;
  std::vector<std::vector<std::size_t>> assemblages;
  // Places for the label inside the field, the roomiest first (P, T there)
  // with the distance to the nearest other field or the frame, as a
  // fraction of the window.
  struct Spot {
    PT at;
    double room = 0;
  };
  std::vector<Spot> spots;
};

// A line where the model of one phase changes (a fluid model switching, a
// limit of the water model): the Gibbs energy of the phase jumps there, and
// the energies of the reactions that hold it change sign across it without
// an equilibrium. Never a curve of a reaction.
struct ModelBoundary {
  std::size_t phase = 0;               // the phase whose energy jumps
  std::vector<std::size_t> reactions;  // whose sign changes there without a zero
  std::vector<std::vector<PT>> pieces; // where the sign changes, piece by piece
  enum class Along { T, P, Line } along = Along::Line;  // at a constant T, a constant P, or neither
  double at = 0;                       // that T (C) or P (bar)
};

struct Diagram {
  ChemicalSystem system;
  Window window;
  // Each written with its low-temperature side on the left (the products
  // have the larger entropy in the middle of the window).
  std::vector<UnivariantReaction> reactions;
  std::vector<std::string> reactionTexts;
  std::vector<Curve> curves;
  std::vector<InvariantPoint> invariants;
  std::vector<Field> fields;
  std::vector<ModelBoundary> boundaries;
  // A T-XCO2 section at this pressure (bar): the P of every point, of the
  // window, of the fields and the boundaries is then the CO2 fraction of
  // the fluid.
  std::optional<double> isobar;
};

struct BuildOptions {
  int nT = 81, nP = 81;        // grid nodes on which the curves are traced
  ContourTolerance tolerance;  // bisection of each crossing; |dG| (cal) below tolerance.zero on a curve
  int fieldSamples = 240;      // pixels per axis of the raster the fields are found on
  double stableTolerance = 1e-2;  // cal: an assemblage within this of the minimum is stable
  // An isobaric T-XCO2 section at this pressure (bar): the energies take
  // the CO2 fraction where they take P, the window's P range is that of
  // the fraction (0 to 1), the bisection along it ends at 1e-7.
  std::optional<double> isobar;
  // The water model of the program's reactions (the species database's).
  WaterModelKind water = WaterModelKind::Default;
  // ln a of each phase in the order named, each G taking RT ln a (the
  // multi-equilibrium picture of an assemblage); empty: every phase pure.
  std::vector<double> lnActivity;
};

// A diagram that cannot be drawn: no reaction among the phases, a window
// that is no window, too many phases. The message is one line.
class DiagramError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Throws DiagramError.
Diagram build(ChemicalSystem system, PhaseEnergies& energies, const Window& window, const BuildOptions& options = {});

// "the model of H2O changes at 326.85 C (600 K), 5437.5 to 6000 bar: no
// equilibrium of reaction 1 crosses it" (reactions numbered from 1).
std::string boundaryText(const Diagram& d, const ModelBoundary& b);

// Sum over the reaction of coefficient x G at (P, T).
double reactionGibbs(const UnivariantReaction& r, PhaseEnergies& energies, double P, double T);

}  // namespace kw::diagram
