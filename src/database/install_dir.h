#pragma once
// Where an installed program finds the installation's data: relative to the
// program's own file, so that an installation under any prefix, or one
// moved, finds its databases.
#include <string>

namespace kw {

// <directory of the running program>/../share/kwolan (as installed) when
// that directory exists and is not the configured data directory; an empty
// string otherwise (the build tree, an installation at its configured
// prefix, a program path that cannot be read).
std::string installedDataDir();

}  // namespace kw
