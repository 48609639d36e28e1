#pragma once
// The pieces of a subcommand's command line: numbers, ranges, lists, and the
// error that ends a command line that cannot be used.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kw::cli {

// A command line that cannot be used: one line saying what is wrong; the
// program ends with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The shortest text that reads back as the same double.
std::string shortest(double value);

// A finite number, in the forms strtod takes ("1000", "-2.5e3", ".5");
// UsageError naming `what` otherwise.
double parseNumber(std::string_view text, std::string_view what);

// The values of a series option: "FIRST:LAST:STEP" (FIRST + i STEP up to
// LAST, LAST itself when it lies within a millionth of a step; decimal
// numbers give the decimal values, 0.15 and not 0.15000000000000002), one
// value, or a list "a,b,c,..." of any values and series ("1,500:10000:500"). The step must be positive and
// resolvable at the size of the values, the range not empty, and the values
// at most `maxCount`. `what` names the option in messages.
std::vector<double> parseValues(std::string_view text, std::string_view what, std::size_t maxCount = 100000);

// "a:b": two numbers, a below b.
std::pair<double, double> parseBracket(std::string_view text, std::string_view what);

// "P,T": a pressure and a temperature.
std::pair<double, double> parsePair(std::string_view text, std::string_view what);

// The arguments of a subcommand, taken one by one.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> args) : args_(std::move(args)) {}
  bool done() const { return next_ >= args_.size(); }
  const std::string& peek() const { return args_[next_]; }
  std::string take() { return args_[next_++]; }
  // The value of option `name`: "--name VALUE" or "--name=VALUE" (the
  // option itself already taken as `arg`).
  std::string value(const std::string& arg, const std::string& name);
  // True when `arg` is --name or --name=...
  static bool is(const std::string& arg, const std::string& name);

 private:
  std::vector<std::string> args_;
  std::size_t next_ = 0;
};

// A value given at most once.
template <class T>
void setOnce(std::optional<T>& slot, T value, std::string_view option) {
  if (slot) throw UsageError("option " + std::string(option) + " is given twice");
  slot = std::move(value);
}

}  // namespace kw::cli
