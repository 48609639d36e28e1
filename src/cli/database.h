#pragma once
// The species database a run would use: read once, as text (for the dialog
// run of kwolan run) and as a catalog.
#include <optional>
#include <stdexcept>
#include <string>

#include "core/model_kind.h"
#include "database/catalog.h"
#include "driver/files.h"
#include "driver/kwolan.h"

namespace kw::cli {

// A file the job needs cannot be opened (no database, an output that
// exists): as at the dialog's start-up, status 1.
class CannotOpen : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Database {
  std::string name;  // as opened
  std::string text;
  db::Catalog catalog;
};

// `given` (--database FILE) or where the run looks: ./magic.dat, then
// magic.dat in each library directory; a file that is there but cannot be
// read ends the search. CannotOpen naming every place tried and KWOLAN_LIB
// when none opens; the catalog's InputError when the file cannot be read as
// a database.
Database findDatabase(FileSystem& fs, const RunOptions& options, const std::optional<std::string>& given = {});

// What the data of a run are: --database, --dataset and --water as given.
struct DataChoice {
  std::optional<std::string> database, dataset, water;
  // A dataset other than the shipped database (helgeson).
  bool isDataset() const { return dataset && *dataset != "helgeson"; }
  // The unit of the data's energies: J for a dataset.
  EnergyUnit unit() const { return isDataset() ? EnergyUnit::Joule : EnergyUnit::Calorie; }
};

// UsageError for an unknown dataset or water model, for --database with a
// dataset, and for --water without one.
void checkDataChoice(const DataChoice& c);

// The database, or the dataset read from datasets/ in the library
// directories (CannotOpen naming the file, line and column of a bad row, or
// the places tried).
Database findData(FileSystem& fs, const RunOptions& options, const DataChoice& c);

}  // namespace kw::cli
