#include "cli/database.h"

#include <sstream>

#include "database/names.h"

namespace kw::cli {

namespace {

std::optional<Database> readFrom(FileSystem& fs, const std::string& name) {
  auto in = fs.openExisting(name);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in->rdbuf();
  if (in->bad()) throw CannotOpen("cannot read the database \"" + db::escaped(name) + "\"");
  Database d{name, text.str(), {}};
  std::istringstream parse(d.text);
  d.catalog = db::Catalog::read(parse, name);
  return d;
}

}  // namespace

Database findDatabase(FileSystem& fs, const RunOptions& options, const std::optional<std::string>& given) {
  if (given) {
    if (auto d = readFrom(fs, *given)) return std::move(*d);
    throw CannotOpen("cannot open the database \"" + db::escaped(*given) + "\": " + fs.lastFailure().reason);
  }
  std::string name = "magic.dat";
  std::string tried;
  for (std::size_t i = 0;; ++i) {
    if (auto d = readFrom(fs, name)) return std::move(*d);
    tried += (tried.empty() ? "" : "; ") + db::escaped(name) + ": " + fs.lastFailure().reason;
    if (!fs.lastFailure().missing || i == options.libraryDirs.size())
      throw CannotOpen("cannot open the database (tried " + tried +
                       "); set KWOLAN_LIB to the directory that holds magic.dat, or give --database FILE");
    name = options.libraryDirs[i] + "/magic.dat";
  }
}

}  // namespace kw::cli
