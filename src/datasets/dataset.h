#pragma once
// An internally consistent dataset loaded from its files: its end-members by
// name, each with its formula and its model, their properties at P and T
// in joules, and the covariance of their enthalpies of formation.
//
// The Holland-Powell datasets (hp62, hp633, hp634, hp635, hp636) are in the
// Berman-Brown form, G = H - TS with the formation enthalpy and the
// third-law entropy; the Berman dataset's G is in the Benson-Helgeson form
// (plus 298.15 K x the entropy of the elements), the form of the shipped
// database, so its minerals take the shipped database's water.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chem/formula.h"
#include "datasets/berman.h"
#include "datasets/cork.h"
#include "datasets/csv_table.h"
#include "datasets/hp_ordering.h"
#include "datasets/hp_solids.h"
#include "datasets/properties.h"
#include "datasets/ps94.h"

namespace kw::datasets {

enum class EndMemberModel {
  TaitSolid,         // hp_tmt, with an optional Landau or Bragg-Williams term
  TaitMelt,          // hp_tmtL
  CombinedMelt,      // a sum of other end-members plus a linear correction
  CorkGas,           // corresponding-states CORK (or a 1-bar gas)
  PitzerSterner,     // H2O or CO2 by Pitzer-Sterner on the ideal-gas row
  Iapws95Water,      // H2O by IAPWS-95 in the dataset's convention
  SeedWater,         // H2O by the shipped database's water model (Berman)
  BermanMineral,
};

enum class Ordering { None, Landau, BraggWilliams };

// How H2O is computed. Default: IAPWS-95 on a Holland-Powell dataset, the
// shipped database's water model on Berman's. Pitzer-Sterner takes the
// Holland-Powell ideal-gas row, so Berman's data refuse it.
enum class WaterChoice { Default, Iapws95, PitzerSterner, Seed };

struct CombinedRecipe {
  std::vector<std::pair<double, std::size_t>> terms;  // coefficient, end-member index
  double dE = 0, dS = 0, dV = 0;                        // G += dE - T dS + P dV (P absolute)
};

struct EndMember {
  std::string name;      // as the dataset spells it ("ky", "sill"; Berman: "kyanite")
  std::string fullName;  // where the data have one ("" otherwise)
  std::string abbreviation;  // Berman's ("Ky")
  std::string formula;
  chem::Composition composition;
  EndMemberModel model = EndMemberModel::TaitSolid;
  TaitParameters tait;
  Ordering ordering = Ordering::None;
  LandauTransition landau;
  BraggWilliams braggWilliams;
  CorkGas cork;
  PitzerSternerFluid fluid;
  BermanParameters berman;
  CombinedRecipe recipe;
  std::string file;  // where its row is
  int line = 0;
};

enum class Convention { BermanBrown, BensonHelgeson };

class Dataset {
 public:
  const std::string& name() const { return name_; }
  Convention convention() const { return convention_; }
  std::span<const EndMember> endMembers() const { return endMembers_; }
  // The end-member of that name (as spelled), or else of that full name or
  // abbreviation; a name differing only in case when no other matches.
  // nullptr when there is none.
  const EndMember* find(std::string_view name) const;
  // The end-members whose name, full name or abbreviation holds `text`
  // (case ignored), in the dataset's order.
  std::vector<const EndMember*> search(std::string_view text) const;
  // G, H, S, V, Cp in J, J/K, J/bar at P bars and T kelvin.
  Properties properties(const EndMember& e, double P, double T) const;
  // Covariance of the H0 of two end-members (J^2); 0 when none is given.
  double enthalpyCovariance(std::string_view a, std::string_view b) const;
  bool hasCovariance() const { return !covariance_.empty(); }
  // The files it was read from.
  const std::vector<std::string>& files() const { return files_; }

 private:
  friend class DatasetBuilder;
  std::string name_;
  Convention convention_ = Convention::BermanBrown;
  std::vector<EndMember> endMembers_;
  std::map<std::pair<std::string, std::string>, double> covariance_;
  std::vector<std::string> files_;
};

struct DatasetOptions {
  WaterChoice water = WaterChoice::Default;
  // Directories holding the dataset files, searched in order; empty: the
  // installed ones (see datasetDirectories).
  std::vector<std::string> directories;
  bool covariance = true;  // read the covariance file where there is one
};

// The names loadDataset knows: hp62, hp633, hp634, hp635, hp636, berman.
std::vector<std::string> datasetNames();

// $KWOLAN_LIB/datasets when set, then the installed data directory.
std::vector<std::string> datasetDirectories();

// Reads a dataset by name. Throws DatasetError naming the file, line and
// column of the first bad row, or the unknown name with the known ones.
std::shared_ptr<const Dataset> loadDataset(std::string_view name, const DatasetOptions& options = {});

// Readers of one file layout each, for the builder and the tests: the rows
// appended to `into`.
void readHollandPowellRows(const CsvTable& table, std::vector<EndMember>& into);
void readBermanRows(const CsvTable& table, std::vector<EndMember>& into);
// Gases: the CORK rows of hp_fluids.csv with the ideal-gas rows of the
// dataset (`tag` "ds62" ...) from hp_ideal_gas_rows.csv.
void readCorkRows(const CsvTable& fluids, const CsvTable& idealGas, std::string_view tag,
                  std::vector<EndMember>& into);
PitzerSternerCoefficients readPitzerSterner(const CsvTable& table, std::string_view species);
// hp633_melt_combined.csv: its recipes name end-members already in `into`.
void readCombinedMelts(const CsvTable& table, std::vector<EndMember>& into);
void readCovariance(const CsvTable& table, std::map<std::pair<std::string, std::string>, double>& into);

}  // namespace kw::datasets

namespace kw::datasets {

// One participant of a reaction: its coefficient (negative for reactants).
struct ReactionTerm {
  double coefficient = 0;
  const EndMember* endMember = nullptr;
};

// The sums of coefficient x property over the terms (dG, dH, dS, dV, dCp).
Properties reactionProperties(const Dataset& set, std::span<const ReactionTerm> terms, double P, double T);

// The reaction as the balance check reads it: each term's coefficient and
// formula.
std::vector<chem::Term> balanceTerms(std::span<const ReactionTerm> terms);

}  // namespace kw::datasets
