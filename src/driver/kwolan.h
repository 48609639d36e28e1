#pragma once
// The program: start-up dialog, files, the loop over reactions.
#include <istream>
#include <optional>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include "driver/files.h"
#include "driver/run_state.h"

namespace kw {

struct RunOptions {
  // Where "c:\lib\magic.dat" and "c:/lib/magic.dat" are looked for, in order
  // (after "magic.dat" in the working directory).
  std::vector<std::string> libraryDirs;
  // Told of every table row and every search result, in order.
  RowObserver* observer = nullptr;
  // The start-up questions answered already: the reaction file `reaction`,
  // the report and the plot file under these names (the console shows
  // neither question nor answer).
  struct Startup {
    std::string report, plot, reaction;
  };
  std::optional<Startup> startup;
  // The database as read already (its name and text): not opened again.
  std::optional<std::pair<std::string, std::string>> database;
};

// The library directories of this installation: $KWOLAN_LIB when set, then
// the data directory the program was installed with.
RunOptions defaultRunOptions();

// One whole run. Returns the exit status: 0 after a normal end, 1 when a file
// cannot be opened at start-up, 2 for an error in the input, 3 for an internal
// error, 4 when a write, flush or close fails (the file and reason on `errors`).
int runKwolan(std::istream& keyboard, std::ostream& console, std::ostream& errors, FileSystem& fs,
              const RunOptions& options);

// The path generator of the dialog: asks for the path on its first call,
// then sets the next state point of the path, or IDONE = 1.
// Historical name: PTGET.
void nextTablePoint(RunState& rs, int& IDONE);

}  // namespace kw
