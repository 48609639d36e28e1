/*
 * Builds an ordered list of paths where magic.dat may lie, then picks the first that is a regular
 * file. Candidates are listed without checking that they exist; that test waits for firstExisting.
 * Compile-time macros decide which sources take part, and the build-tree case returns before the
 * installed locations are added.
 */
#include "python/database_path.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef KWOLAN_DATADIR
#define KWOLAN_DATADIR "/usr/local/share/kwolan"
#endif

namespace kw::python {

#if defined(KWOLAN_MODULE_BUILD_DIR) && defined(KWOLAN_SOURCE_DATADIR)
namespace {

bool sameDirectory(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // The error_code overload returns false instead of throwing, so a build directory that no longer
  // exists counts as a different one.
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace
#endif

std::vector<std::string> databaseCandidates(const std::string& moduleFile) {
  std::vector<std::string> out;
  if (const char* lib = std::getenv("KWOLAN_LIB"); lib && *lib)
    out.push_back((std::filesystem::path(lib) / "magic.dat").string());
#if defined(KWOLAN_MODULE_BUILD_DIR) && defined(KWOLAN_SOURCE_DATADIR)
  if (sameDirectory(std::filesystem::path(moduleFile).parent_path(), KWOLAN_MODULE_BUILD_DIR)) {
    out.push_back(std::string(KWOLAN_SOURCE_DATADIR) + "/magic.dat");
    return out;
  }
#endif
#ifdef KWOLAN_DATADIR_FROM_MODULE
  // an installed module finds the installation's data beside it, wherever
  // the installation was put
  if (!moduleFile.empty()) {
    const std::filesystem::path beside =
        std::filesystem::path(moduleFile).parent_path() / KWOLAN_DATADIR_FROM_MODULE / "magic.dat";
    // Folding ".." as text lets the duplicate test below match: /opt/lib/../share becomes
    // /opt/share.
    out.push_back(beside.lexically_normal().string());
  }
#endif
  const std::string configured = std::string(KWOLAN_DATADIR) + "/magic.dat";
  if (std::find(out.begin(), out.end(), configured) == out.end()) out.push_back(configured);
  return out;
}

std::string firstExisting(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(c, ec)) return c;
  }
  return "";
}

}  // namespace kw::python
