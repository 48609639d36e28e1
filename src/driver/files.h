#pragma once
// The file system as the program sees it: new files that must not exist yet,
// and existing files to read. Tests substitute an in-memory one.
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace kw {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A new file; nullptr when it exists already or cannot be created.
  virtual std::unique_ptr<std::ostream> createNew(const std::string& name) = 0;
  // An existing file opened for reading; nullptr when it cannot be opened.
  virtual std::unique_ptr<std::istream> openExisting(const std::string& name) = 0;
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
  // Contents written so far to a file created by the program.
  std::string contents(const std::string& name) const;

 private:
  std::map<std::string, std::shared_ptr<std::stringstream>> written_;
};

}  // namespace kw
