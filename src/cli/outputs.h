#pragma once
// The output files of a subcommand: checked before anything is written,
// written under a temporary name beside the file, and given their names only
// when complete, so that a failed run leaves nothing half-written. An
// existing file is replaced only with --force.
#include <memory>
#include <ostream>
#include <string>

#include "driver/files.h"

namespace kw::cli {

class NewOutput {
 public:
  // `what` names the file in messages ("the report", "the CSV file").
  NewOutput(FileSystem& fs, std::string name, std::string what, bool force);
  NewOutput(const NewOutput&) = delete;
  NewOutput& operator=(const NewOutput&) = delete;
  ~NewOutput();  // removes the temporary file of an output not committed

  const std::string& name() const { return name_; }
  // CannotOpen when the file exists (without --force).
  void check() const;
  // Creates the temporary file; CannotOpen with the reason when it cannot.
  std::ostream& open();
  std::ostream& stream() { return *stream_; }
  // Flushes and closes the temporary file and gives it its name: OutputError
  // naming the file and the reason when any of that fails.
  void commit();

 private:
  FileSystem& fs_;
  std::string name_;
  FileSystem::OutputTarget target_;  // a device or a pipe is written in place
  std::string temporary_, what_;
  bool force_;
  std::unique_ptr<std::ostream> stream_;
  bool committed_ = false;
};

// The temporary name a new file is written under: beside it, with this
// process's number, so that what a killed run left never stands in the way.
std::string temporaryName(const std::string& name);

// The name of file `name` in messages: quoted, control characters escaped.
std::string fileLabel(const std::string& name);

}  // namespace kw::cli
