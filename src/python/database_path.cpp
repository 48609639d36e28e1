/*
 * Lists the paths where the database file may lie, in order of preference, and picks the first
 * that is a regular file. An empty result means that none of them is.
 */
#include "python/database_path.h"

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
  // With an error code, a directory that does not exist gives false instead of an exception.
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace
#endif

std::vector<std::string> databaseCandidates(const std::string& moduleFile) {
  std::vector<std::string> out;
  // An empty KWOLAN_LIB counts as unset.
  if (const char* lib = std::getenv("KWOLAN_LIB"); lib && *lib)
    out.push_back((std::filesystem::path(lib) / "magic.dat").string());
#if defined(KWOLAN_MODULE_BUILD_DIR) && defined(KWOLAN_SOURCE_DATADIR)
  // A module run from its build directory takes the source data and never falls back to the
  // installed file.
  if (sameDirectory(std::filesystem::path(moduleFile).parent_path(), KWOLAN_MODULE_BUILD_DIR)) {
    out.push_back(std::string(KWOLAN_SOURCE_DATADIR) + "/magic.dat");
    return out;
  }
#endif
  out.push_back(std::string(KWOLAN_DATADIR) + "/magic.dat");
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
