/*
 * Finds and loads the thermodynamic data of a run, either a database file or a named dataset, and
 * returns both as a Database with a catalog. checkDataChoice tests the options without opening
 * anything and must run before findData, which relies on its checks. Files that cannot be opened
 * or read, and datasets that fail to load, end in CannotOpen.
 */
#include "cli/database.h"

#include <algorithm>
#include <sstream>

#include "cli/options.h"
#include "database/dataset_catalog.h"
#include "database/names.h"

namespace kw::cli {

namespace {

// An empty result means the file did not open, and the caller then reads the reason from
// lastFailure(). A failure while reading throws at once.
std::optional<Database> readFrom(FileSystem& fs, const std::string& name) {
  auto in = fs.openExisting(name);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in->rdbuf();
  if (in->bad()) throw CannotOpen("cannot read the database \"" + db::escaped(name) + "\"");
  Database d{name, std::move(text).str(), {}};
  std::istringstream parse(d.text);
  d.catalog = db::Catalog::read(parse, name);
  return d;
}

}  // namespace

Database findDatabase(FileSystem& fs, const RunOptions& options, const std::optional<std::string>& given) {
  // A file named by the user is the only one tried; there is no fallback to the library
  // directories.
  if (given) {
    if (auto d = readFrom(fs, *given)) return std::move(*d);
    throw CannotOpen("cannot open the database \"" + db::escaped(*given) + "\": " + fs.lastFailure().reason);
  }
  std::string name = "magic.dat";
  std::string tried;
  for (std::size_t i = 0;; ++i) {
    if (auto d = readFrom(fs, name)) return std::move(*d);
    tried += (tried.empty() ? "" : "; ") + db::escaped(name) + ": " + fs.lastFailure().reason;
    // The search moves on only when the file is missing; one that exists but will not open ends
    // it. With two library directories up to three names are tried, the current directory first.
    if (!fs.lastFailure().missing || i == options.libraryDirs.size())
      throw CannotOpen("cannot open the database (tried " + tried +
                       "); set KWOLAN_LIB to the directory that holds magic.dat, or give --database FILE");
    name = options.libraryDirs[i] + "/magic.dat";
  }
}

void checkDataChoice(const DataChoice& c) {
  if (!c.isDataset()) return;  // --water: the run's water model
  const auto names = datasets::datasetNames();
  if (std::find(names.begin(), names.end(), *c.dataset) == names.end()) {
    std::string known = "helgeson";
    for (const auto& n : names) known += ", " + n;
    throw UsageError("--dataset: unknown dataset \"" + db::escaped(*c.dataset) + "\" (known: " + known + ")");
  }
  if (c.database) throw UsageError("--database names the shipped layout's file: it does not go with --dataset " + *c.dataset);
  if (c.water && *c.water != "default" && *c.water != "iapws95" && *c.water != "ps94" && *c.water != "seed")
    throw UsageError("--water with --dataset: iapws95, ps94 or seed, not \"" + db::escaped(*c.water) + "\"");
}

Database findData(FileSystem& fs, const RunOptions& options, const DataChoice& c) {
  if (!c.isDataset()) return findDatabase(fs, options, c.database);
  datasets::DatasetOptions o;
  for (const std::string& dir : options.libraryDirs) o.directories.push_back(dir + "/datasets");
  if (c.water && *c.water != "default") {
    // The last branch takes whatever is left as IAPWS-95, so it depends on checkDataChoice having
    // refused unknown names.
    o.water = *c.water == "ps94"      ? datasets::WaterChoice::PitzerSterner
              : *c.water == "seed"    ? datasets::WaterChoice::Seed
                                      : datasets::WaterChoice::Iapws95;
  }
  try {
    const auto set = datasets::loadDataset(*c.dataset, o);
    // A dataset has no single source file, so the text stays empty and the name says "dataset"
    // instead of giving a path.
    return Database{"dataset " + *c.dataset, "", db::datasetCatalog(set)};
  } catch (const datasets::DatasetError& e) {
    throw CannotOpen(e.what());
  }
}

}  // namespace kw::cli
