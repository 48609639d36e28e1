/*
 * Gives the program its files, on the host through POSIX calls and in memory for tests. An open
 * that fails returns a null pointer and leaves its reason in the base class; a later success does
 * not clear it, so lastFailure() is meaningful only right after a failure. Host output passes from
 * NewFileStream through CFileBuf to a C stream. In memory, given files are kept apart from written
 * ones, whose buffers outlive the streams handed out.
 */
#include "driver/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <streambuf>

#include "fortio/fortio.h"

namespace kw {

namespace {

// An output buffer on a C stream opened for exclusive creation.
class CFileBuf : public std::streambuf {
 public:
  explicit CFileBuf(std::FILE* f) : f_(f) {}
  ~CFileBuf() override {
    if (f_) std::fclose(f_);
  }

 protected:
  // No put area is set, so single characters come here one at a time and the C stream does the
  // buffering.
  int_type overflow(int_type ch) override {
    if (ch == traits_type::eof()) return traits_type::not_eof(ch);
    return std::fputc(ch, f_) == EOF ? traits_type::eof() : ch;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), f_));
  }
  int sync() override { return f_ && std::fflush(f_) == 0 ? 0 : -1; }

 public:
  // fclose flushes what is left; false (errno set) when that or the close fails
  bool close() {
    if (!f_) return true;
    const int r = std::fclose(f_);
    // fclose gives up the stream even when it fails, so the destructor must not close it again.
    f_ = nullptr;
    return r == 0;
  }

 private:
  std::FILE* f_;
};

class NewFileStream : public ClosableOutput {
 public:
  // The base starts with a null buffer because buf_ is built after it; rdbuf() then attaches buf_
  // and clears the error state that the null buffer set.
  explicit NewFileStream(std::FILE* f) : ClosableOutput(nullptr), buf_(f) { rdbuf(&buf_); }
  ~NewFileStream() override { buf_.close(); }
  bool close() override {
    flush();
    const bool flushed = good();
    // fclose may overwrite errno. The value from the flush is put back only when the close
    // succeeds; otherwise the close's own reason stands.
    const int err = errno;
    const bool closed = buf_.close();
    if (closed && !flushed) errno = err;
    return flushed && closed;
  }

 private:
  CFileBuf buf_;
};

// Regular files, pipes and terminals can be read as text; "" when the file
// is one, else the reason.
std::string unreadableKind(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return "";  // the open says why
  if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return kw::fio::systemReason(EISDIR);
  if (S_ISCHR(st.st_mode)) {
    // O_NONBLOCK keeps the open from waiting on the device, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return "";  // the open says why
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    if (terminal) return "";
  }
  return "not a regular file, a pipe or a terminal";
}

class HostFileSystem : public FileSystem {
 public:
  std::unique_ptr<std::ostream> createNew(const std::string& name) override {
    if (name.empty()) return failed("no file name"), nullptr;
    errno = 0;
    // The x makes the test and the creation one step, so a file made by another process in between
    // is not overwritten.
    std::FILE* f = std::fopen(name.c_str(), "wbx");  // fails when the file exists
    if (!f) return failed(fio::systemReason(errno, "cannot be created")), nullptr;
    return std::make_unique<NewFileStream>(f);
  }
  std::unique_ptr<std::istream> openExisting(const std::string& name) override {
    if (name.empty()) return failed("no file name", true), nullptr;
    if (const std::string bad = unreadableKind(name); !bad.empty()) return failed(bad), nullptr;
    errno = 0;
    auto in = std::make_unique<std::ifstream>(name, std::ios::binary);
    // Only ENOENT counts as missing here: openDatabase then goes on to the next directory, while
    // another reason stops its search.
    if (!in->is_open()) return failed(fio::systemReason(errno, "cannot be opened"), errno == ENOENT), nullptr;
    return in;
  }
  bool exists(const std::string& name) override {
    struct stat st {};
    // lstat does not follow links, so a link to nothing still occupies its name.
    return ::lstat(name.c_str(), &st) == 0;
  }
  bool rename(const std::string& from, const std::string& to, bool replace) override {
    errno = 0;
    if (replace) {
      if (::rename(from.c_str(), to.c_str()) == 0) return true;
      return failed(fio::systemReason(errno, "cannot be renamed")), false;
    }
    // a link fails when the name exists: nothing is replaced
    if (::link(from.c_str(), to.c_str()) != 0) return failed(fio::systemReason(errno, "cannot be renamed")), false;
    ::unlink(from.c_str());
    return true;
  }
  bool remove(const std::string& name) override { return ::unlink(name.c_str()) == 0; }
  OutputTarget outputTarget(const std::string& name) override {
    struct stat st {};
    // stat follows links, so a link to a device is written in place as well.
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return {name, true};
    struct stat link {};
    if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (char* real = ::realpath(name.c_str(), nullptr)) {
        std::string path = real;
        std::free(real);
        return {path, false};
      }
    }
    return {name, false};
  }
  std::unique_ptr<std::ostream> openInPlace(const std::string& name) override {
    errno = 0;
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return failed(fio::systemReason(errno, "cannot be opened")), nullptr;
    return std::make_unique<NewFileStream>(f);
  }
};

// A stream that shares its buffer with the file system's record of the file.
class SharedStringStream : public std::iostream {
 public:
  // The base is built before s_ takes the pointer, so s is still valid when its buffer is asked
  // for. Holding s_ keeps that buffer alive.
  explicit SharedStringStream(std::shared_ptr<std::stringstream> s) : std::iostream(s->rdbuf()), s_(std::move(s)) {}

 private:
  std::shared_ptr<std::stringstream> s_;
};

}  // namespace

std::unique_ptr<FileSystem> hostFileSystem() { return std::make_unique<HostFileSystem>(); }

std::unique_ptr<std::ostream> MemoryFileSystem::createNew(const std::string& name) {
  if (name.empty()) return failed("no file name"), nullptr;
  if (files.count(name) || written_.count(name)) return failed(fio::systemReason(EEXIST)), nullptr;
  auto s = std::make_shared<std::stringstream>();
  written_[name] = s;
  return std::make_unique<SharedStringStream>(s);
}

std::unique_ptr<std::istream> MemoryFileSystem::openExisting(const std::string& name) {
  auto it = files.find(name);
  if (it != files.end()) return std::make_unique<std::istringstream>(it->second);
  auto w = written_.find(name);
  if (w != written_.end()) return std::make_unique<std::istringstream>(w->second->str());
  failed(fio::systemReason(ENOENT), true);
  return nullptr;
}

bool FileSystem::exists(const std::string& name) {
  // An open that fails for another reason than a missing file still means that the name is taken.
  // A failed trial replaces the reason kept for lastFailure().
  if (openExisting(name)) return true;
  return !lastFailure().missing;
}

bool FileSystem::rename(const std::string&, const std::string&, bool) {
  failed("renaming is not supported here");
  return false;
}

bool FileSystem::remove(const std::string&) { return false; }

std::unique_ptr<std::ostream> FileSystem::openInPlace(const std::string&) {
  failed("writing in place is not supported here");
  return nullptr;
}

bool MemoryFileSystem::exists(const std::string& name) { return files.count(name) || written_.count(name); }

bool MemoryFileSystem::rename(const std::string& from, const std::string& to, bool replace) {
  auto w = written_.find(from);
  if (w == written_.end()) return failed(fio::systemReason(ENOENT)), false;
  if (!replace && exists(to)) return failed(fio::systemReason(EEXIST)), false;
  // openExisting looks in `files` first, so an old entry there would hide the renamed file.
  files.erase(to);
  // The pointer is copied before the erasure, which invalidates w. A stream still open shares the
  // buffer and goes on writing under the new name, and with `replace` a file renamed to itself is
  // kept.
  auto s = w->second;
  written_.erase(w);
  written_[to] = std::move(s);
  return true;
}

// The sum runs both erasures, where || would stop after the first success.
bool MemoryFileSystem::remove(const std::string& name) { return files.erase(name) + written_.erase(name) > 0; }

std::vector<std::string> MemoryFileSystem::names() const {
  std::vector<std::string> all;
  for (const auto& f : files) all.push_back(f.first);
  for (const auto& w : written_)
    if (!files.count(w.first)) all.push_back(w.first);
  return all;
}

std::string MemoryFileSystem::contents(const std::string& name) const {
  auto w = written_.find(name);
  return w == written_.end() ? std::string() : w->second->str();
}

}  // namespace kw
