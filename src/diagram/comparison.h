#pragma once
// The figure of several datasets' diagrams of one system (drawComparison).
#include <string>
#include <vector>

#include "diagram/output.h"

class plstream;

namespace kw::diagram {

// Draws the diagrams on the stream's page (1200 x 820 pixels).
void paintComparison(plstream& pls, const std::vector<DatasetDiagram>& diagrams, const std::string& note);

}  // namespace kw::diagram
