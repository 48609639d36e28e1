/*
 * Reads a whole table into memory and checks its shape before handing out any row. The first line
 * that is not empty becomes the header, and each later one is split, compared with the header's
 * field count and stored with its line number. Rows share one layout, through which they find a
 * column by name and word their errors. Numbers are converted only when asked for, so bad text in
 * a numeric column is refused at that point and not while reading.
 */
#include "datasets/csv_table.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kw::datasets {

namespace {

// Splits one line into fields; false for an unterminated quote.
bool splitFields(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  std::string field;
  bool quoted = false, wasQuoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char ch = line[i];
    if (quoted) {
      // A doubled quote inside quotes stands for one: "a""b" gives a"b.
      if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        field += ch;
      }
    } else if (ch == '"' && field.empty() && !wasQuoted) {
      // A quote opens a quoted field only as its first character; later in an unquoted field it is
      // ordinary text.
      quoted = wasQuoted = true;
    } else if (ch == ',') {
      fields.push_back(std::move(field));
      field.clear();
      wasQuoted = false;
    } else {
      field += ch;
    }
  }
  fields.push_back(std::move(field));
  return !quoted;
}

std::string where(const std::string& path, int line) { return path + ", line " + std::to_string(line); }

}  // namespace

// The index stays within fields_ because parse accepts no row whose field count differs from the
// header's.
const std::string& CsvRow::text(std::string_view column) const { return fields_[layout_->column(column)]; }

void CsvRow::refuse(std::string_view column, const std::string& what) const {
  throw DatasetError(where(layout_->path, line_) + ", column " + std::string(column) + ": " + what);
}

double CsvRow::number(std::string_view column) const {
  const std::string& s = text(column);
  if (s.empty()) refuse(column, "a number is needed here, the field is empty");
  double value = 0;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // from_chars takes no leading plus sign.
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // from_chars stops at the first character it cannot use, so "12x" is caught by end, and it reads
  // "inf" and "nan", which isfinite refuses.
  if (ec != std::errc() || end != last || !std::isfinite(value)) refuse(column, "not a number: \"" + s + "\"");
  return value;
}

double CsvRow::number(std::string_view column, double emptyValue) const {
  // The substitute covers an empty field alone; text that is no number is still refused.
  return empty(column) ? emptyValue : number(column);
}

bool CsvLayout::has(std::string_view name) const {
  for (const auto& h : header)
    if (h == name) return true;
  return false;
}

std::size_t CsvLayout::column(std::string_view name) const {
  for (std::size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return i;
  throw DatasetError(path + ", column " + std::string(name) + ": missing from the header");
}

CsvTable CsvTable::read(const std::string& path, const std::vector<std::string_view>& required) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DatasetError(path + ": cannot open: " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw DatasetError(path + ": cannot read: " + std::strerror(errno));
  return parse(text.str(), path, required);
}

CsvTable CsvTable::parse(const std::string& text, const std::string& path,
                         const std::vector<std::string_view>& required) {
  CsvTable t;
  t.layout_ = std::make_shared<CsvLayout>();
  t.layout_->path = path;
  auto& header = t.layout_->header;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  std::vector<std::string> fields;
  while (std::getline(in, line)) {
    // Counted before empty lines are skipped, so messages give the line as an editor shows it.
    ++number;
    // The file is opened in binary, so CRLF endings arrive with their \r.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (!splitFields(line, fields)) throw DatasetError(where(path, number) + ": a quote is not closed");
    if (header.empty()) {
      header = fields;
      for (auto column : required)
        if (!t.hasColumn(column))
          throw DatasetError(where(path, number) + ", column " + std::string(column) + ": missing from the header");
      continue;
    }
    if (fields.size() != header.size()) {
      const std::size_t n = std::min(fields.size(), header.size());
      // With too few fields the message names the first column left without one: 3 fields under 5
      // columns names the fourth.
      const std::string& column = fields.size() < header.size() ? header[n] : "(after " + header.back() + ")";
      throw DatasetError(where(path, number) + ", column " + column + ": the line has " +
                         std::to_string(fields.size()) + " fields, the header " + std::to_string(header.size()));
    }
    t.rows_.emplace_back(t.layout_, fields, number);
  }
  if (header.empty()) throw DatasetError(path + ": the file is empty");
  return t;
}

}  // namespace kw::datasets
