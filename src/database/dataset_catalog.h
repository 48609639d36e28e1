#pragma once
// The end-members of an internally consistent dataset as a species catalog
// of registered model kinds, so that the reaction builder, the evaluator and
// every front end take them as they take the shipped database's species.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/catalog.h"
#include "datasets/dataset.h"

namespace kw::db {

// Every end-member in the dataset's order, index numbers 1, 2, ...; names
// and formulas as the dataset spells them; G, H, S, V those at 25 C and
// 1 bar (J, J/K, cm3). Water computed by the shipped
// database's model (Berman's H2O) is left out: the reaction takes it as its
// water.
Catalog datasetCatalog(std::shared_ptr<const datasets::Dataset> set);

// Where the dataset files are looked for: datasets/ in $KWOLAN_LIB, beside
// the installed program, in the installed data directory.
std::vector<std::string> datasetDirectories();

// The dataset of that name from those directories. Throws
// datasets::DatasetError.
std::shared_ptr<const datasets::Dataset> openDataset(std::string_view name,
                                                     datasets::WaterChoice water = datasets::WaterChoice::Default);

// The end-member behind a species of such a catalog, or nullptr.
const datasets::EndMember* datasetEndMember(const Species& s);

}  // namespace kw::db
