#pragma once
// Files as the programs leave them: the standard descriptors made safe at
// start, and new files that appear under their name complete or not at all.
#include <cstdio>
#include <string>
#include <string_view>

namespace kw::fio {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file opened later takes its number (a report opened as descriptor
// 1 would receive the console's lines). False when that fails.
bool openClosedStandardDescriptors();

// Whether an existing regular file may be replaced (the --force of the
// programs).
enum class Existing { Refuse, Replace };

// A file written in memory and put in place by commit(): its bytes go to a
// temporary file beside the target, every write, the flush to the disk, the
// close and the final size are checked, and only then is it renamed to the
// target. A symbolic link keeps pointing where it did (the file it names is
// the one replaced); a device or a pipe (/dev/stdout, /dev/full) is written
// directly, every write checked. Whatever fails is thrown as an OutputError
// naming the target and the system's reason; the target is then as it was
// and no temporary file is left.
class StagedFile {
 public:
  // Refuses at once (OutputError) an empty name, a directory, and an
  // existing file that may not be replaced, before anything is written.
  StagedFile(std::string target, Existing existing);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const std::string& target() const { return target_; }
  // A C stream of this file for a library that writes to one; it may close
  // it itself. Valid until commit().
  std::FILE* stream();
  void write(std::string_view bytes) { bytes_.append(bytes); }
  // The bytes written so far (a closed stream's included).
  const std::string& bytes();
  void commit();

 private:
  void closeStream();

  std::string target_;
  Existing existing_;
  std::string bytes_;
  std::FILE* stream_ = nullptr;
  bool streamClosed_ = false;
  bool streamFailed_ = false;
  bool committed_ = false;
  friend struct StagedFileCookie;
};

// The creation and modification dates of a PDF document made reproducible
// in place (its cross-reference offsets stay valid): the time of
// SOURCE_DATE_EPOCH when it is set (seconds since 1970, UTC), else blanks.
// Other bytes are left as they are.
void reproducibleDates(std::string& pdf);

}  // namespace kw::fio
