#pragma once
// The exact linear algebra of the compositions, as the diagrams name it.
#include "chem/linalg.h"

namespace kw::diagram {

using chem::commonMultiplier;
using chem::IntColumns;
using chem::OverflowError;
using chem::rank;
using chem::uniqueRelation;

}  // namespace kw::diagram
