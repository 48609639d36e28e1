#pragma once
// The comma-separated tables of the dataset files: a header line naming the
// columns, then one record per line; a field may be quoted ("a,b"). Fields
// are looked up by column name, and every refusal names the file, the line
// and the column.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kw::datasets {

// A data file that cannot be used; one line: "FILE, line N, column NAME: why".
class DatasetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's name and its columns, shared by its rows.
struct CsvLayout {
  std::string path;
  std::vector<std::string> header;
  std::size_t column(std::string_view name) const;  // throws DatasetError when not there
  bool has(std::string_view name) const;
};

class CsvRow {
 public:
  CsvRow(std::shared_ptr<const CsvLayout> layout, std::vector<std::string> fields, int line)
      : layout_(std::move(layout)), fields_(std::move(fields)), line_(line) {}
  // The text of a column (as written, quotes removed).
  const std::string& text(std::string_view column) const;
  // The number in a column; refused when it is not a finite number, or
  // when it is empty unless `emptyValue` is given.
  double number(std::string_view column) const;
  double number(std::string_view column, double emptyValue) const;
  bool empty(std::string_view column) const { return text(column).empty(); }
  int line() const { return line_; }
  // "FILE, line N, column NAME: what" as an error.
  [[noreturn]] void refuse(std::string_view column, const std::string& what) const;

 private:
  std::shared_ptr<const CsvLayout> layout_;
  std::vector<std::string> fields_;
  int line_;
};

class CsvTable {
 public:
  // Reads the whole file; refuses a missing file, a row with a field count
  // other than the header's, an unterminated quote. `required` columns must
  // all be in the header.
  static CsvTable read(const std::string& path, const std::vector<std::string_view>& required);
  // The same from text in memory, `path` naming it in messages.
  static CsvTable parse(const std::string& text, const std::string& path,
                        const std::vector<std::string_view>& required);
  const std::vector<CsvRow>& rows() const { return rows_; }
  const std::string& path() const { return layout_->path; }
  bool hasColumn(std::string_view column) const { return layout_->has(column); }

 private:
  std::shared_ptr<CsvLayout> layout_;
  std::vector<CsvRow> rows_;
};

}  // namespace kw::datasets
