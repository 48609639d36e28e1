/*
 * Presents the end-members of a dataset as catalog species that carry their own model.
 * datasetCatalog() wraps each one and fills in its reference values, and datasetEndMember() leads
 * back from such a species to its end-member. openDataset() loads a dataset by name from the
 * directories that datasetDirectories() lists.
 */
#include "database/dataset_catalog.h"

#include <cstdlib>

#include "database/install_dir.h"
#include "datasets/standard_state_model.h"

#ifndef KWOLAN_DATADIR
#define KWOLAN_DATADIR "/usr/local/share/kwolan"
#endif

namespace kw::db {

namespace {

Kind listedKind(const datasets::EndMember& e) {
  using datasets::EndMemberModel;
  switch (e.model) {
    case EndMemberModel::CorkGas:
    case EndMemberModel::PitzerSterner:
    case EndMemberModel::Iapws95Water:
    case EndMemberModel::SeedWater:
      return Kind::Gas;
    // Any model not named above is listed as a mineral, so a new fluid model needs a case of its
    // own.
    default:
      return Kind::Mineral;
  }
}

}  // namespace

Catalog datasetCatalog(std::shared_ptr<const datasets::Dataset> set) {
  Catalog c = Catalog::empty("dataset " + set->name());
  int index = 0;
  for (const datasets::EndMember& e : set->endMembers()) {
    // Counts before the skip below, so numbers follow the place in the dataset: if the third
    // end-member is left out, the catalog has 1, 2, 4.
    ++index;
    if (e.model == datasets::EndMemberModel::SeedWater) continue;
    Species s;
    s.index = index;
    s.kind = listedKind(e);
    s.name = e.name;
    s.formula = e.formula;
    s.line = e.line;
    s.model = std::make_shared<datasets::DatasetEndMember>(set, e);
    // its values at 25 C and 1 bar, in the dataset's units (J, J/K; V in cm3)
    try {
      // A throw leaves before the first assignment, so the four fields are set together or not at
      // all.
      const SpeciesProps at = s.model->at(datasets::kReferenceP, datasets::kReferenceT);
      s.G = at.G, s.H = at.H, s.S = at.S, s.V = at.V;
    } catch (const datasets::DatasetError&) {
      // a water model that has no state there: the fields stay 0
    }
    c.add(std::move(s));
  }
  return c;
}

std::vector<std::string> datasetDirectories() {
  std::vector<std::string> dirs;
  // An empty variable counts as unset. Directories are listed without testing that they exist.
  if (const char* lib = std::getenv("KWOLAN_LIB"); lib && *lib) dirs.push_back(std::string(lib) + "/datasets");
  if (const std::string beside = installedDataDir(); !beside.empty()) dirs.push_back(beside + "/datasets");
  dirs.push_back(KWOLAN_DATADIR "/datasets");
  return dirs;
}

std::shared_ptr<const datasets::Dataset> openDataset(std::string_view name, datasets::WaterChoice water) {
  datasets::DatasetOptions options;
  options.directories = datasetDirectories();
  options.water = water;
  return datasets::loadDataset(name, options);
}

const datasets::EndMember* datasetEndMember(const Species& s) {
  const auto* m = dynamic_cast<const datasets::DatasetEndMember*>(s.model.get());
  return m ? &m->endMember() : nullptr;
}

}  // namespace kw::db
