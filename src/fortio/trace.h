#pragma once
// The debug trace: after a title "DEBUG" every routine writes its entry and
// exit lines to the console. A default Trace is off and writes nothing.
#include <initializer_list>
#include <string_view>

#include "fortio/fortio.h"

namespace kw {

class Trace {
 public:
  Trace() = default;
  explicit Trace(fio::ConsoleWriter* console) : console_(console) {}
  bool on() const { return console_ != nullptr; }
  // " ENTERING NAME"
  void enter(std::string_view name) const;
  // One console record as given (its first character is carriage control).
  void line(std::string_view text) const;
  // A record made of the text followed by the values in free format.
  void line(std::string_view text, std::initializer_list<fio::Value> values) const;

 private:
  fio::ConsoleWriter* console_ = nullptr;
};

}  // namespace kw
