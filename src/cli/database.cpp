/*
 * Opens magic.dat under its bare name, then in the library directories in order, and collects
 * every failure's reason so that the final error lists them all.
 */
#include "cli/database.h"

namespace kw::cli {

db::Catalog findDatabase(FileSystem& fs, const RunOptions& options) {
  std::string name = "magic.dat";
  std::string tried;
  for (std::size_t i = 0;; ++i) {
    if (auto in = fs.openExisting(name)) return db::Catalog::read(*in, name);
    tried += (tried.empty() ? "" : "; ") + name + ": " + fs.lastFailure().reason;
    if (!fs.lastFailure().missing || i == options.libraryDirs.size())
      throw CannotOpen("cannot open the database: " + tried);
    name = options.libraryDirs[i] + "/magic.dat";
  }
}

}  // namespace kw::cli
