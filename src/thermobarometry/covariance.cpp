/*
 * Reads a comma-separated table of covariances between named pairs into a Covariance and answers
 * lookups from it. The reader passes each accepted row to add; add and the lookup both put the two
 * names in the same order first, so (a, b) and (b, a) reach one stored value. A malformed row ends
 * the read with an InputError that gives the path and line number.
 */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "thermobarometry/source.h"

namespace kw::thermobarometry {

namespace {

std::pair<std::string, std::string> ordered(const std::string& a, const std::string& b) {
  return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

}  // namespace

// A later value for the same pair, in either order, replaces the earlier one.
void Covariance::add(const std::string& a, const std::string& b, double value) { values_[ordered(a, b)] = value; }

double Covariance::operator()(const std::string& a, const std::string& b) const {
  const auto it = values_.find(ordered(a, b));
  // A pair that was not stored reads as 0, that is, as uncorrelated.
  return it == values_.end() ? 0.0 : it->second;
}

Covariance readCovariance(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw InputError(path + ": cannot open: " + std::strerror(errno));
  Covariance c;
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& what) {
    throw InputError(path + ":" + std::to_string(number) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the '\r' of a CRLF file in place, and the header comparison below would then
    // fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line != "name_i,name_j,cov_H0_J2") fail("header is not \"name_i,name_j,cov_H0_J2\"");
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, ',')) fields.push_back(f);
    if (fields.size() != 3) fail("expected 3 fields (name_i,name_j,cov_H0_J2), found " + std::to_string(fields.size()));
    if (fields[0].empty()) fail("field name_i is empty");
    if (fields[1].empty()) fail("field name_j is empty");
    char* end = nullptr;
    const double v = std::strtod(fields[2].c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end on the x; an
    // overflow comes back infinite and is refused too.
    if (fields[2].empty() || *end != '\0' || !std::isfinite(v))
      fail("field cov_H0_J2 \"" + fields[2] + "\" is not a finite number");
    if (fields[0] == fields[1] && v < 0) fail("field cov_H0_J2: a variance is negative (" + fields[2] + ")");
    c.add(fields[0], fields[1], v);
  }
  if (in.bad()) throw InputError(path + ": read error");
  if (number == 0) throw InputError(path + ": empty file");
  return c;
}

}  // namespace kw::thermobarometry
