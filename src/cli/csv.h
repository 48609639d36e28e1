#pragma once
// A job's outcomes as a CSV table: one header line with units, one line per
// table point or search result, numbers in the shortest form that reads
// back as the same double. Each line is written in one piece.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fortio/whole_lines.h"
#include "jobs/jobs.h"

namespace kw::cli {

class CsvTable : public jobs::Sink {
 public:
  // `limits`: the participants whose data hold up to a temperature (K);
  // `search`: the rows are T(EQ) results; `xco2`: with an XCO2 column.
  // `units`: of the energy columns (the header names them), converted from
  // the reaction's. A line that cannot be written throws OutputError naming
  // `name` and the reason.
  CsvTable(const Reaction& r, std::vector<std::pair<std::string, double>> limits, bool search, bool xco2,
           std::ostream& out, std::string name, EnergyUnit units = EnergyUnit::Calorie);
  void header();
  void point(const Reaction& r, const PointOutcome& o, PathOption path) override;
  void search(const Reaction& r, const jobs::SearchJob& job, const SearchPointOutcome& o) override;

 private:
  void properties(std::string& line, const Properties& p, bool waterColumn) const;
  std::size_t propertyColumns() const;
  // The data limits a point at TK lies above, for the note column.
  std::string limitNote(double TK) const;
  void put(const std::string& line);

  fio::WholeLines out_;
  std::string name_;
  std::string line_;  // the line being made, its capacity kept from line to line  // each record reaches the file whole
  bool search_, xco2_;
  bool logK_;                      // aqueous species take part
  bool water_;                     // a column of the water fugacity (tables with water, no gases)
  std::vector<std::string> gases_; // fugacity-coefficient columns, in the order of the report
  std::vector<std::pair<std::string, double>> limits_;
  std::string unit_;     // "cal" or "J"
  double scale_ = 1.0;   // from the reaction's energies to unit_
};

}  // namespace kw::cli
