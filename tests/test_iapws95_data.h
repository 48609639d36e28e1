#pragma once
// The IAPWS-95 data files of tests/data/iapws95/, read as rows of named
// fields, and the helpers the IAPWS-95 tests share.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kw::iapws95test {

using CsvRow = std::map<std::string, std::string>;

// The fields of one CSV line; double quotes enclose fields with commas.
inline std::vector<std::string> splitCsvLine(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      out.emplace_back();
    } else if (c != '\r') {
      out.back() += c;
    }
  }
  return out;
}

// Every row of tests/data/iapws95/<name>, keyed by the header's names. A
// missing file or a row of the wrong width throws (the test binary then
// fails at start, naming the file).
inline std::vector<CsvRow> readCsv(const std::string& name) {
  const std::string path = std::string(KWOLAN_SOURCE_DIR) + "/tests/data/iapws95/" + name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = splitCsvLine(line);
  std::vector<CsvRow> rows;
  int lineNo = 1;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty()) continue;
    const std::vector<std::string> f = splitCsvLine(line);
    if (f.size() != header.size()) throw std::runtime_error(path + ", line " + std::to_string(lineNo) + ": wrong number of fields");
    CsvRow r;
    for (std::size_t i = 0; i < f.size(); ++i) r[header[i]] = f[i];
    rows.push_back(r);
  }
  return rows;
}

inline double number(const CsvRow& r, const std::string& key) {
  const auto it = r.find(key);
  if (it == r.end()) throw std::runtime_error("no field " + key);
  return std::strtod(it->second.c_str(), nullptr);
}

// Half a unit in the last decimal place written in s ("999.843" -> 0.0005,
// "0.00514" -> 0.000005, "3905.2" -> 0.05, "13" -> 0.5).
inline double halfUnitOfLastDigit(const std::string& s) {
  const std::size_t dot = s.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(s.size() - dot - 1);
  return 0.5 * std::pow(10.0, -decimals);
}

// A test-case name from free text: letters and digits kept, runs of
// anything else turned into one underscore.
inline std::string caseName(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum) out += c;
    else if (!out.empty() && out.back() != '_') out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

}  // namespace kw::iapws95test
