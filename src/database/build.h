#pragma once
// A loaded reaction from the species catalog, without the dialog: the same
// participants, positions, scaling and options the reaction loader gives for
// the same index numbers and coefficients.
#include <string>
#include <utility>
#include <vector>

#include "core/reaction.h"
#include "database/catalog.h"

namespace kw {

struct ParticipantRequest {
  int index = 0;      // index number in the database
  double coef = 0;    // negative for reactants
};

struct ReactionRequest {
  std::string title;                       // up to 80 characters
  std::vector<ParticipantRequest> species; // minerals, aqueous species, gases in any order
  bool water = false;                      // liquid water takes part ...
  double waterCoef = 0;                    // ... with this coefficient
  bool highPressureWater = false;          // the note of the high-pressure water model (IP10)
  bool teq = false;                        // a T(EQ) search rather than tables
  SearchKind kind = SearchKind::Plain;     // what the search solves for
  WaterModelKind waterModel = WaterModelKind::Default;  // the water model of its evaluations
};

// The data of an aqueous species in the model's units, from the columns of
// its record and its G, H, S.
IonData ionData(const db::AqueousColumns& a, double G, double H, double S);

// Places species in a reaction one after the other, in the order of the
// positions (plain minerals, aqueous species, gases, transition minerals,
// species of registered kinds, each in database order): each species' name,
// index number, coefficient and data limit, its records and its slot. The
// reaction's counts are the caller's; the builder only counts what it placed.
class ReactionBuilder {
 public:
  // `source` names the database in messages.
  ReactionBuilder(Reaction& r, std::string source) : r_(r), source_(std::move(source)) { r_.trndat.NTR = 0; }

  // The species by its kind. InputError for a transition mineral without its
  // first transition temperature.
  void add(const db::Species& s, double coef);

  int participants() const { return im_; }
  int plainMinerals() const { return nplain_; }
  int aqueous() const { return naq_; }
  int gases() const { return ngas_; }
  int registered() const { return nreg_; }

 private:
  int append(const db::Species& s, double coef);
  void mineral(const db::Species& s, double coef, int K);
  void transition(const db::Species& s, double coef);

  Reaction& r_;
  std::string source_;
  int im_ = 0, nplain_ = 0, naq_ = 0, ngas_ = 0, nreg_ = 0;
};

// The error of a transition mineral without its first transition
// temperature, or nothing: `source` names the database.
void checkTransitionMineral(const db::Species& s, const std::string& source);

// Throws InputError with one line naming what is wrong: an index number not
// in the catalog, more species of a class than a reaction holds, a
// transition mineral without its first transition temperature.
Reaction buildReaction(const db::Catalog& catalog, const ReactionRequest& request);

}  // namespace kw
