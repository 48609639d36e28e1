#pragma once
// The species database a run would use, as a catalog.
#include <stdexcept>
#include <string>

#include "database/catalog.h"
#include "driver/files.h"
#include "driver/kwolan.h"

namespace kw::cli {

// A file the job needs cannot be opened (no database, a CSV file that
// exists): as at the dialog's start-up, status 1.
class CannotOpen : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Looks where the run looks: ./magic.dat, then magic.dat in each library
// directory; a file that is there but cannot be read ends the search.
// CannotOpen when none opens; the catalog's InputError when the file
// cannot be read as a database.
db::Catalog findDatabase(FileSystem& fs, const RunOptions& options);

}  // namespace kw::cli
