#pragma once
// Runs a job through the dialog run, in this process: the start-up answers
// are typed for the user, the reaction file may be held in memory, and the
// report and "outplt" go where the command line says.
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "driver/files.h"
#include "driver/kwolan.h"

namespace kw::cli {

// Where an output goes: a file of the host (created new, as the dialog
// creates it) or, with an empty path, memory.
struct Target {
  std::string path;
  bool inMemory() const { return path.empty(); }
};

struct RunRequest {
  std::string reactionName;                // as typed at "FILENAME FOR INPUT??"
  std::optional<std::string> reactionText; // the file's contents, when held in memory
  Target report, plot;
  std::string keyboard;                    // the answers after the start-up questions
  std::istream* moreKeyboard = nullptr;    // read when `keyboard` is used up
  std::ostream* console = nullptr;         // nullptr: the console text is dropped
};

struct RunOutcome {
  int status = 0;
  std::string report, plot;  // the outputs held in memory
};

// Runs the dialog with the answers "1", the report name and the reaction
// name. The console shows what the dialog run shows, without its three
// start-up questions.
RunOutcome runThroughDialog(const RunRequest& request, FileSystem& host, std::ostream& errors,
                            const RunOptions& options);

// The default plot file: "outplt" in the directory of the report.
std::string plotBeside(const std::string& report);

}  // namespace kw::cli
