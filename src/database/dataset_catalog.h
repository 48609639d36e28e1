#pragma once
// The end-members of an internally consistent dataset as a species catalog
// of registered model kinds, so that the reaction builder, the evaluator and
// every front end take them as they take the shipped database's species.
#include <memory>

#include "database/catalog.h"
#include "datasets/dataset.h"

namespace kw::db {

// Every end-member in the dataset's order, index numbers 1, 2, ...; names
// and formulas as the dataset spells them. Water computed by the shipped
// database's model (Berman's H2O) is left out: the reaction takes it as its
// water.
Catalog datasetCatalog(std::shared_ptr<const datasets::Dataset> set);

// The end-member behind a species of such a catalog, or nullptr.
const datasets::EndMember* datasetEndMember(const Species& s);

}  // namespace kw::db
