/*
 * Finds the data directory relative to the running program's own path, and returns an empty string
 * when that fails.
 */
#include "database/install_dir.h"

#include <filesystem>
#include <system_error>

#ifndef KWOLAN_DATADIR
#define KWOLAN_DATADIR "/usr/local/share/kwolan"
#endif
#ifndef KWOLAN_DATADIR_FROM_BINDIR
#define KWOLAN_DATADIR_FROM_BINDIR "../share/kwolan"
#endif

namespace kw {

std::string installedDataDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return "";
  const fs::path dir = (self.parent_path() / KWOLAN_DATADIR_FROM_BINDIR).lexically_normal();
  // The compiled-in directory also gives an empty string, so datasetDirectories() does not list it
  // twice.
  if (!fs::is_directory(dir, ec) || fs::equivalent(dir, KWOLAN_DATADIR, ec)) return "";
  return dir.string();
}

}  // namespace kw
