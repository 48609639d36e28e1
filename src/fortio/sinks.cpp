// The sinks of records: report files and the console, every write checked.
#include "fortio/fortio.h"
#include "fortio/whole_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace kw::fio {

// ---- Sinks ---------------------------------------------------------------

std::string systemReason(int err, const char* fallback) {
  if (err == 0) return fallback;
  return std::error_code(err, std::generic_category()).message();
}

std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", u);
      out += code;
    }
  }
  return out;
}

namespace {

// The reason of a failed stream operation: errno was cleared before it.
[[noreturn]] void outputFailed(const std::string& name, int err) {
  throw OutputError(name + ": " + systemReason(err, "the write failed"));
}

}  // namespace

// Records with their line ends go to the stream in few writes: gathered in
// a buffer while they fit, flushed at record boundaries, and all written
// with the stopping signals deferred, so that a stop leaves whole records.
void RecordWriter::write(const std::vector<std::string>& records) {
  if (!os_) return;
  const StopSignalsDeferred whole;
  errno = 0;
  char buf[1024];
  std::size_t used = 0;
  for (const std::string& r : records) {
    if (used + r.size() + 2 > sizeof buf) {
      if (used > 0) {
        os_->write(buf, static_cast<std::streamsize>(used));
        os_->flush();
      }
      used = 0;
      if (r.size() + 2 > sizeof buf) {
        os_->write(r.data(), static_cast<std::streamsize>(r.size()));
        os_->write("\r\n", 2);
        os_->flush();
        continue;
      }
    }
    std::memcpy(buf + used, r.data(), r.size());
    used += r.size();
    buf[used++] = '\r';
    buf[used++] = '\n';
  }
  if (used > 0) os_->write(buf, static_cast<std::streamsize>(used));
  os_->flush();
  check();
}

void RecordWriter::record(std::string_view text) {
  if (!os_) return;
  errno = 0;
  const StopSignalsDeferred whole;
  os_->write(text.data(), static_cast<std::streamsize>(text.size()));
  os_->write("\r\n", 2);
  os_->flush();
  check();
}

void RecordWriter::flush() {
  if (!os_) return;
  errno = 0;
  os_->flush();
  check();
}

void RecordWriter::check() {
  if (os_->good()) return;
  const int err = errno;
  os_ = nullptr;
  outputFailed(name_, err);
}

void ConsoleWriter::write(const std::vector<std::string>& records) {
  if (!os_) return;
  for (const std::string& r : records) record(r);
}

// The program writes no '+' records; it is rendered as a carriage return.
// Any other first character counts as a blank and is dropped.
void ConsoleWriter::record(std::string_view text) {
  if (!os_) return;
  errno = 0;
  if (!text.empty()) {
    const char cc = text.front();
    text.remove_prefix(1);
    if (cc == '0')
      *os_ << "\r\n";
    else if (cc == '1')
      *os_ << '\f';
    else if (cc == '+')
      *os_ << '\r';
  }
  *os_ << text << "\r\n";
  os_->flush();
  check();
}

void ConsoleWriter::flush() {
  if (!os_) return;
  errno = 0;
  os_->flush();
  check();
}

void ConsoleWriter::check() {
  if (os_->good()) return;
  const int err = errno;
  os_ = nullptr;
  outputFailed(name_, err);
}

}  // namespace kw::fio
