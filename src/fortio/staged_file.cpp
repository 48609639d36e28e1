// New files put in place complete, and the standard descriptors at start.
#include "fortio/staged_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <new>

#include "fortio/fortio.h"

namespace kw::fio {

// Output is gathered in memory and reaches its name only once complete. What is printed to the
// stdio stream passes through the cookie callbacks into one byte string; commit closes the stream,
// normalizes dates in PDF data, writes a temporary file and renames it onto the target. Devices
// and pipes are written directly instead, and without a commit the target stays untouched.
// Separately, descriptors 0 to 2 that are closed get /dev/null, since a file opened later would
// otherwise take such a number and receive console text.
bool openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return false;
    // the lowest free number is fd itself, the ones below being open
    if (opened != fd) {
      ::close(opened);
      return false;
    }
  }
  return true;
}

namespace {

[[noreturn]] void fail(const std::string& name, int err) { throw OutputError(name + ": " + systemReason(err)); }

// A failed stat counts as absent, whatever its errno. False is returned only after a successful
// stat, so callers may then read st to tell a directory from a device.
bool regularOrAbsent(const std::string& name, struct stat& st, bool& exists) {
  exists = ::stat(name.c_str(), &st) == 0;
  return !exists || S_ISREG(st.st_mode);
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened as
// a directory name.
std::string directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a newly created file gets: 0666 less the process's umask.
mode_t newFileMode() {
  // The umask can only be read by setting it, so it is put back at once. A umask of 027 gives mode
  // 0640.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// All of `bytes` to fd; the errno of the first failure, else 0.
int writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write that makes no progress is reported as a full device; continuing would loop forever.
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// A device or a pipe named as the output: written in place.
void writeInPlace(const std::string& name, const std::string& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) fail(name, errno);
  if (const int err = writeAll(fd, bytes)) {
    ::close(fd);
    fail(name, err);
  }
  if (::close(fd) != 0 && errno != EINTR) fail(name, errno);
}

// Moves `from` to `to`; without `replace`, never over an existing file.
int renameTo(const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two errors mean that the exclusive rename is unsupported; others, EEXIST among
  // them, go to the caller.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // a file system without the exclusive rename: a new link fails on an existing name
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

StagedFile::StagedFile(std::string target, Existing existing) : target_(std::move(target)), existing_(existing) {
  if (target_.empty()) throw OutputError("no file name given");
  struct stat st {};
  bool exists = false;
  if (!regularOrAbsent(target_, st, exists)) {
    if (S_ISDIR(st.st_mode)) fail(target_, EISDIR);
    return;  // a device or a pipe
  }
  if (exists && existing_ == Existing::Refuse)
    throw OutputError(target_ + ": " + systemReason(EEXIST) + " (--force replaces it)");
  // The directory must be writable because commit creates its temporary file there. Checking now
  // reports the problem before any output is produced; commit repeats the checks on the target
  // itself, which may have changed by then.
  const std::string dir = directoryOf(target_);
  if (::access(dir.c_str(), W_OK | X_OK) != 0) fail(target_, errno);
}

StagedFile::~StagedFile() { closeStream(); }

struct StagedFileCookie {
  static ssize_t write(void* cookie, const char* buf, size_t size) {
    auto* f = static_cast<StagedFile*>(cookie);
    try {
      f->bytes_.append(buf, size);
    } catch (const std::bad_alloc&) {
      // The exception must not pass through the C library's stream code. The flag keeps the
      // failure for commit even if the code that printed ignored the stream's error.
      f->streamFailed_ = true;
      errno = ENOMEM;
      return -1;
    }
    return static_cast<ssize_t>(size);
  }
  static int close(void* cookie) {
    // Records a close made by whoever holds the stream, so that closeStream does not close it a
    // second time.
    static_cast<StagedFile*>(cookie)->streamClosed_ = true;
    return 0;
  }
};

std::FILE* StagedFile::stream() {
  if (!stream_) {
    cookie_io_functions_t io{};
    io.write = &StagedFileCookie::write;
    io.close = &StagedFileCookie::close;
    // The stream keeps this object's address as its cookie, so the object must stay where it is
    // while the stream is open.
    stream_ = ::fopencookie(this, "w", io);
    if (!stream_) fail(target_, errno);
  }
  return stream_;
}

void StagedFile::closeStream() {
  if (stream_ && !streamClosed_) {
    if (std::fclose(stream_) != 0) streamFailed_ = true;
  }
  stream_ = nullptr;
}

const std::string& StagedFile::bytes() {
  // Text still in the stdio buffer has not reached bytes_ until the flush.
  if (stream_ && !streamClosed_ && std::fflush(stream_) != 0) streamFailed_ = true;
  return bytes_;
}

void StagedFile::commit() {
  if (committed_) return;
  // Closing pushes the last buffered text into bytes_ and may set streamFailed_, so it comes
  // before both are looked at.
  closeStream();
  if (streamFailed_) fail(target_, ENOMEM);
  if (bytes_.starts_with("%PDF")) reproducibleDates(bytes_);
  committed_ = true;

  struct stat st {};
  bool exists = false;
  if (!regularOrAbsent(target_, st, exists)) {
    if (S_ISDIR(st.st_mode)) fail(target_, EISDIR);
    return writeInPlace(target_, bytes_);
  }
  if (exists && existing_ == Existing::Refuse)
    throw OutputError(target_ + ": " + systemReason(EEXIST) + " (--force replaces it)");
  // through a symbolic link: the file it names is replaced
  std::string real = target_;
  if (exists) {
    if (char* r = ::realpath(target_.c_str(), nullptr)) {
      real = r;
      std::free(r);
    }
  }
  // The temporary file stands in the directory of the real file because a rename cannot cross file
  // systems: "out/a.pdf" is staged as "out/.a.pdf." plus six characters chosen by mkstemp.
  std::string temp = directoryOf(real) + "/." + baseOf(real) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) fail(target_, errno);
  // The error arrives by value, so close and unlink cannot overwrite the errno being reported.
  auto abandon = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    fail(target_, err);
  };
  // mkstemp creates the file with mode 0600; a replaced file's permissions carry over, and a new
  // one gets the usual mode.
  if (::fchmod(fd, exists ? (st.st_mode & 07777) : newFileMode()) != 0) abandon(errno);
  if (const int err = writeAll(fd, bytes_)) abandon(err);
  // The data is synced before the rename, so that the name does not come to stand for unwritten
  // contents after a crash. EINVAL and EROFS mean that the file does not support syncing.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) abandon(errno);
  struct stat written {};
  if (::fstat(fd, &written) != 0) abandon(errno);
  if (static_cast<std::size_t>(written.st_size) != bytes_.size()) abandon(EIO);
  if (::close(fd) != 0 && errno != EINTR) {
    const int err = errno;
    ::unlink(temp.c_str());
    fail(target_, err);
  }
  if (const int err = renameTo(temp, real, existing_ == Existing::Replace)) {
    ::unlink(temp.c_str());
    if (err == EEXIST) throw OutputError(target_ + ": " + systemReason(EEXIST) + " (--force replaces it)");
    fail(target_, err);
  }
}

namespace {

// "D:YYYYMMDDHHMMSSZ" of SOURCE_DATE_EPOCH; empty when it is not set or not
// a number of seconds.
std::string sourceDate() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return "";
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return "";
  // strtoll reports overflow only through errno, which it leaves alone on success. A value of
  // 86400 yields "D:19700102000000Z".
  errno = 0;
  const long long seconds = std::strtoll(text, nullptr, 10);
  if (errno != 0) return "";
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // A later year would need five digits and break the fixed layout of the date.
  if (!::gmtime_r(&t, &utc) || utc.tm_year + 1900 > 9999) return "";
  char buf[32];
  std::strftime(buf, sizeof buf, "D:%Y%m%d%H%M%SZ", &utc);
  return buf;
}

}  // namespace

void reproducibleDates(std::string& pdf) {
  const std::string date = sourceDate();
  for (const std::string key : {"/CreationDate", "/ModDate"}) {
    for (std::size_t at = pdf.find(key + " ("); at != std::string::npos; at = pdf.find(key + " (", at + 1)) {
      const std::size_t close = pdf.find(')', at);
      if (close == std::string::npos || close - at > 64) break;
      const std::size_t length = close + 1 - at;
      std::string entry = date.empty() ? "" : key + " (" + date + ")";
      if (entry.size() > length) entry.clear();
      // The entry keeps its exact length because a PDF's cross-reference table holds byte offsets.
      // A 39-character creation date entry with a zone offset becomes 33 characters and 6 blanks;
      // without a usable date it becomes all blanks.
      entry.resize(length, ' ');
      pdf.replace(at, length, entry);
    }
  }
}

}  // namespace kw::fio
