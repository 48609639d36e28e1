#pragma once
// A run's rows as a CSV table: one header line with units, one line per
// table point or search result, numbers in the shortest form that reads
// back as the same double.
#include <ostream>
#include <string>
#include <vector>

#include "cli/equation.h"
#include "fortio/whole_lines.h"
#include "report/rows.h"

namespace kw::cli {

class CsvTable {
 public:
  // `search`: the rows are T(EQ) results; `xco2`: with an XCO2 column.
  CsvTable(const Equation& eq, bool search, bool xco2, std::ostream& out);
  void header();
  void row(const TableRow& r);
  void result(const SearchRow& r);

 private:
  void properties(const Properties& p, bool logK, bool waterColumn);
  void empties(std::size_t n);
  std::size_t propertyColumns() const;
  // The data limits a point at TK lies above, for the note column.
  std::string limitNote(double TK) const;

  fio::WholeLines out_;  // each record reaches the file whole
  bool search_, xco2_;
  bool logK_;                      // aqueous species take part
  bool water_;                     // a column of the water fugacity (tables with water, no gases)
  std::vector<std::string> gases_; // fugacity-coefficient columns, in database order
  std::vector<std::pair<std::string, double>> limits_;  // species whose data hold up to a temperature (K)
};

}  // namespace kw::cli
