#pragma once
// The file system as the program sees it: new files that must not exist yet,
// and existing files to read. Tests substitute an in-memory one.
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kw {

// Why the last createNew or openExisting returned nullptr.
struct OpenFailure {
  std::string reason;    // the system's reason, e.g. "File exists", "Is a directory"
  bool missing = false;  // the file does not exist
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A new file; nullptr when it exists already or cannot be created.
  virtual std::unique_ptr<std::ostream> createNew(const std::string& name) = 0;
  // An existing file opened for reading; nullptr when it cannot be opened.
  // Only regular files, pipes and terminals are opened.
  virtual std::unique_ptr<std::istream> openExisting(const std::string& name) = 0;
  // True when something (a file, a directory, a link) has the name.
  virtual bool exists(const std::string& name);
  // Gives file `from` the name `to`: false (with the reason) when `to`
  // exists and `replace` is false, or when the rename fails.
  virtual bool rename(const std::string& from, const std::string& to, bool replace);
  // Removes the file; false when it cannot be removed.
  virtual bool remove(const std::string& name);
  // Where a new file of this name really goes. A symbolic link is followed:
  // the file it names is the one written (and replaced), the link stays. A
  // device or a pipe (/dev/null, /dev/stdout, a named pipe) is written in
  // place: never created, renamed over or removed.
  struct OutputTarget {
    std::string path;
    bool inPlace = false;
  };
  virtual OutputTarget outputTarget(const std::string& name) { return {name, false}; }
  // A device or a pipe opened for writing in place; nullptr (with the
  // reason) when it cannot be.
  virtual std::unique_ptr<std::ostream> openInPlace(const std::string& name);
  // The reason of the last failed open.
  const OpenFailure& lastFailure() const { return failure_; }

 protected:
  void failed(std::string reason, bool missing = false) { failure_ = {std::move(reason), missing}; }

 private:
  OpenFailure failure_;
};

// A new file whose close can fail: the data written may reach the disk only
// then. close() returns false with errno set; the stream is closed either way.
class ClosableOutput : public std::ostream {
 public:
  using std::ostream::ostream;
  virtual bool close() = 0;
};

// The host's file system (new files are created exclusively).
std::unique_ptr<FileSystem> hostFileSystem();

// Files held in memory, for tests: what the program writes stays readable
// under its name after the run.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;  // contents by name
  std::unique_ptr<std::ostream> createNew(const std::string& name) override;
  std::unique_ptr<std::istream> openExisting(const std::string& name) override;
  bool exists(const std::string& name) override;
  bool rename(const std::string& from, const std::string& to, bool replace) override;
  bool remove(const std::string& name) override;
  // The names of every file, given or written.
  std::vector<std::string> names() const;
  // Contents written so far to a file created by the program.
  std::string contents(const std::string& name) const;

 private:
  std::map<std::string, std::shared_ptr<std::stringstream>> written_;
};

}  // namespace kw
