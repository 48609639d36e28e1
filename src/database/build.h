#pragma once
// A loaded reaction from the species catalog, without the dialog: the same
// participants, positions, scaling and options the reaction loader gives for
// the same index numbers and coefficients.
#include <string>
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
};

// The data of an aqueous species in the model's units, from the columns of
// its record and its G, H, S.
IonData ionData(const db::AqueousColumns& a, double G, double H, double S);

// Throws InputError with one line naming what is wrong: an index number not
// in the catalog, more species of a class than a reaction holds, a
// transition mineral without its first transition temperature.
Reaction buildReaction(const db::Catalog& catalog, const ReactionRequest& request);

}  // namespace kw
