#pragma once
// Where the module finds the shipped database when none is named:
// $KWOLAN_LIB/magic.dat, then the installation's share/kwolan/magic.dat
// found from the module's own file (so an installation moved or installed
// under another prefix finds its data), then the configured prefix's; for the
// module of the build tree, the source tree's data/magic.dat in their place.
#include <string>
#include <vector>

namespace kw::python {

// The candidates in order; `moduleFile` is the path of the loaded module.
std::vector<std::string> databaseCandidates(const std::string& moduleFile);

// The first candidate that exists; an empty string when none does.
std::string firstExisting(const std::vector<std::string>& candidates);

}  // namespace kw::python
