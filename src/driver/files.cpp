#include "driver/files.h"

#include <cstdio>
#include <fstream>
#include <streambuf>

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
  int_type overflow(int_type ch) override {
    if (ch == traits_type::eof()) return traits_type::not_eof(ch);
    return std::fputc(ch, f_) == EOF ? traits_type::eof() : ch;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), f_));
  }
  int sync() override { return std::fflush(f_) == 0 ? 0 : -1; }

 private:
  std::FILE* f_;
};

class NewFileStream : public std::ostream {
 public:
  explicit NewFileStream(std::FILE* f) : std::ostream(nullptr), buf_(f) { rdbuf(&buf_); }
  ~NewFileStream() override { flush(); }

 private:
  CFileBuf buf_;
};

class HostFileSystem : public FileSystem {
 public:
  std::unique_ptr<std::ostream> createNew(const std::string& name) override {
    if (name.empty()) return nullptr;
    std::FILE* f = std::fopen(name.c_str(), "wbx");  // fails when the file exists
    if (!f) return nullptr;
    return std::make_unique<NewFileStream>(f);
  }
  std::unique_ptr<std::istream> openExisting(const std::string& name) override {
    if (name.empty()) return nullptr;
    auto in = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!in->is_open()) return nullptr;
    return in;
  }
};

// A stream that shares its buffer with the file system's record of the file.
class SharedStringStream : public std::iostream {
 public:
  explicit SharedStringStream(std::shared_ptr<std::stringstream> s) : std::iostream(s->rdbuf()), s_(std::move(s)) {}

 private:
  std::shared_ptr<std::stringstream> s_;
};

}  // namespace

std::unique_ptr<FileSystem> hostFileSystem() { return std::make_unique<HostFileSystem>(); }

std::unique_ptr<std::ostream> MemoryFileSystem::createNew(const std::string& name) {
  if (name.empty() || files.count(name) || written_.count(name)) return nullptr;
  auto s = std::make_shared<std::stringstream>();
  written_[name] = s;
  return std::make_unique<SharedStringStream>(s);
}

std::unique_ptr<std::istream> MemoryFileSystem::openExisting(const std::string& name) {
  auto it = files.find(name);
  if (it != files.end()) return std::make_unique<std::istringstream>(it->second);
  auto w = written_.find(name);
  if (w != written_.end()) return std::make_unique<std::istringstream>(w->second->str());
  return nullptr;
}

std::string MemoryFileSystem::contents(const std::string& name) const {
  auto w = written_.find(name);
  return w == written_.end() ? std::string() : w->second->str();
}

}  // namespace kw
