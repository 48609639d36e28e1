#pragma once
// Text that reaches its file in whole lines: a stop by a signal (SIGINT,
// SIGTERM, SIGHUP) between two writes never leaves part of a line.
#include <csignal>
#include <ostream>
#include <streambuf>
#include <string>

namespace kw::fio {

// While one lives, SIGINT, SIGTERM and SIGHUP that would end the program
// wait, and end it when the last one ends: what is written meanwhile is
// written whole, however many writes it takes. (Even one write to a file
// can be cut short at a page boundary by a signal that ends the program.)
// The first one installs a handler for those of the three still at their
// default action; outside a write they end the program at once, as before.
class StopSignalsDeferred {
 public:
  StopSignalsDeferred();
  ~StopSignalsDeferred();
  StopSignalsDeferred(const StopSignalsDeferred&) = delete;
  StopSignalsDeferred& operator=(const StopSignalsDeferred&) = delete;
  // Whether a stop now would wait.
  static bool active();
};

// An output stream over another that hands each completed line ('\n'
// ended) on in one write followed by a flush, with the stopping signals
// deferred, so that the file holds whole lines only. What is left without
// its '\n' goes on when the stream is flushed or destroyed. The target's
// state tells a failed write.
class WholeLines : public std::ostream {
 public:
  explicit WholeLines(std::ostream& target);
  ~WholeLines() override;
  std::ostream& target() { return buf_.target; }

 private:
  struct Buf : std::streambuf {
    explicit Buf(std::ostream& t) : target(t) {}
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;
    void deliver(std::size_t upto);
    std::ostream& target;
    std::string pending;
  };
  Buf buf_;
};

}  // namespace kw::fio
