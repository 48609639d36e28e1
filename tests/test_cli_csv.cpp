// CSV tables of table and teq: every value equal to the report's field at
// the report's precision, a note where the report has no row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "cli_helper.h"

namespace {

// Empty cells count, also at the end of a line, so that a row has as many cells as the header
// whether or not its note is filled.
std::vector<std::string> splitOn(const std::string& line, char sep) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, sep)) cells.push_back(cell);
  // getline yields nothing after a last separator. "a,b," would give two cells without this line
  // and gives three with it; an empty line still gives none.
  if (!line.empty() && line.back() == sep) cells.push_back("");
  return cells;
}

// The whole string must be consumed, so "12x" is refused. An empty string needs its own test
// because strtod stops at its terminating zero as well.
bool isNumber(const std::string& s) {
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return !s.empty() && *end == 0;
}

// The rows of a report: lines of numbers only; a line of one number after
// a row is that row's next fugacity coefficient.
std::vector<std::vector<std::string>> reportRows(const std::string& report) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(report);
  std::string line;
  // True from a row until a line of text or of another count of numbers. Blank lines leave it as
  // it is, so a coefficient may follow a row after a gap.
  bool afterRow = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    // all_of is true for an empty range, so a blank line has to be excluded first.
    const bool numbers = !w.empty() && std::all_of(w.begin(), w.end(), isNumber);
    // Eight is the least a row can have: P, T, four reaction properties, K and dV. Shorter lines
    // of numbers are not taken for rows.
    if (numbers && w.size() >= 8) {
      rows.push_back(w);
      afterRow = true;
    } else if (numbers && w.size() == 1 && afterRow) {
      // Brings the row to the width of the CSV line. With three gases, eight properties and three
      // coefficients make eleven fields, however many lines they are printed on.
      rows.back().push_back(w[0]);
    } else if (!w.empty()) {
      afterRow = false;
    }
  }
  return rows;
}

// Half a unit in the last place the field shows.
double halfUnit(const std::string& field) {
  // Traced through: "123.45" has two decimals and no exponent, giving 0.005; "1.234E-05" has three
  // decimals and exponent -5, giving 0.5 * 10^-8.
  const auto e = field.find_first_of("Ee");
  const auto point = field.find('.');
  const int decimals = static_cast<int>((e == std::string::npos ? field.size() : e) - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(field.c_str() + e + 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

::testing::AssertionResult sameAtReportPrecision(const std::string& csv, const std::string& field) {
  // The report rounds and the CSV need not, so a field of 12.35 accepts values from 12.345 to
  // 12.355. The small factor lets a tie through when binary rounding puts it just outside. An
  // empty cell reads as 0 and so matches only a field that shows zero.
  const double v = std::strtod(csv.c_str(), nullptr), shown = std::strtod(field.c_str(), nullptr);
  if (std::fabs(v - shown) <= halfUnit(field) * (1 + 1e-9)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << csv << " is not " << field;
}

// The header is compared as a whole, so the names, units and order of the columns are part of what
// each case fixes.
struct CsvCase {
  const char* name;
  const char* database;
  std::vector<std::string> args;
  const char* header;
  int skipped;  // rows with a note
};

// The case by its name in test output (not its bytes).
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

// The columns depend on the reaction and the subcommand: aqueous species turn lnK into logK, table
// adds fH2O_bar for water while teq does not, and a gas with coefficient 0 still gets its phi
// column. The phi columns need not follow the reaction's order, as the case of three gases shows.
const CsvCase kCases[] = {
    {"minerals", "data/magic.dat",
     {"table", "KYANITE = SILLIMANITE", "--isobars", "1000:5000:2000", "--T", "400:800:100"},
     "P_bar,T_C,dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal,lnK,dV_cm3,note", 0},
    {"water", "data/magic.dat",
     {"table", "BRUCITE = PERICLASE + H2O", "--grid", "--P", "1000:3000:1000", "--T", "300:500:100"},
     "P_bar,T_C,dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal,lnK,dV_cm3,fH2O_bar,note", 0},
    {"water_above_10_kbar", "data/magic.dat",
     {"table", "BRUCITE = PERICLASE + H2O", "--isobars", "5000:20000:5000", "--T", "600:800:200"},
     "P_bar,T_C,dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal,lnK,dV_cm3,fH2O_bar,note", 0},
    {"three_gases", "data/magic.dat",
     {"table", "GRAPHITE + OXYGEN = CARBON DIOXIDE + 0 HYDROGEN", "--isotherms", "400:600:200", "--P", "1000:2000:1000"},
     "P_bar,T_C,dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal,lnK,dV_cm3,phi_OXYGEN,phi_HYDROGEN,phi_CARBON_DIOXIDE,note",
     0},
    {"gas_rows_near_a_transition", "data/magic.dat",
     {"table", "CALCITE + QUARTZ = WOLLASTONITE + CARBON DIOXIDE", "--isobars", "1000", "--T", "500:600:50"},
     "P_bar,T_C,dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal,lnK,dV_cm3,phi_CARBON_DIOXIDE,note", 1},
    {"aqueous", "data/magic-ions.dat", {"table", "HALITE = NA+ + CL-", "--points", "1000,25", "1000,225", "7000,425"},
     "P_bar,T_C,dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal,logK,dV_cm3,note", 0},
    {"teq", "data/magic.dat", {"teq", "BRUCITE = PERICLASE + H2O", "--P", "1:10000:1000", "--T", "100:1200"},
     "P_bar,TEQ_C,dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal,lnK,dV_cm3,note", 0},
    {"teq_xco2", "data/magic.dat",
     {"teq", "CALCITE + QUARTZ = WOLLASTONITE + CARBON DIOXIDE + 0 STEAM", "--P", "1000:2000:1000", "--T", "400:1000",
      "--xco2", "0.1:0.9:0.2"},
     "P_bar,XCO2,TEQ_C,dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal,lnK,dV_cm3,phi_STEAM,phi_CARBON_DIOXIDE,note", 0},
};

class CliCsv : public ::testing::TestWithParam<CsvCase> {};

// One run writes both files, and the CSV lines are then matched with the report's rows in order. A
// line with a note uses up no row.
TEST_P(CliCsv, ValuesAreTheReportsFields) {
  const CsvCase& c = GetParam();
  auto fs = kwtest::withDatabase(c.database);
  auto args = c.args;
  // The report has to be asked for, since a run with --csv writes none by itself.
  args.insert(args.end(), {"--csv", "t.csv", "--report", "t.report", "--quiet"});
  const auto r = kwtest::runCli(args, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string csv = fs.contents("t.csv");
  auto lines = splitOn(csv, '\n');
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), c.header);
  const std::size_t columns = splitOn(lines.front(), ',').size();
  const auto rows = reportRows(fs.contents("t.report"));
  const bool search = c.args.front() == "teq";
  std::size_t next = 0;
  int skipped = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // The text ends in a newline, so splitOn returns a last empty line that is not a row.
    if (lines[i].empty()) continue;
    const auto cells = splitOn(lines[i], ',');
    ASSERT_EQ(cells.size(), columns) << lines[i];
    if (!cells.back().empty()) {  // a note: no row in the report, no value here
      ++skipped;
      // Starts at the third cell because the first two may hold the point itself, P and T or P and
      // XCO2. The last cell is the note.
      for (std::size_t k = 2; k + 1 < cells.size(); ++k) EXPECT_EQ(cells[k], "") << lines[i];
      continue;
    }
    ASSERT_LT(next, rows.size()) << lines[i];
    const auto& row = rows[next++];
    // the report's row: P, T, dCp, dH, dS, dG, K, dV, then the fugacity or coefficients;
    // the CSV of a search: P, (XCO2,) T(EQ), then the same properties
    std::vector<std::string> values(cells.begin(), cells.end() - 1);
    if (search) {
      // With XCO2 the line has eleven values and the row ten, so the second value is dropped and
      // T(EQ) moves up beside P. A search without XCO2 has eight of each and stays as it is.
      if (values.size() > row.size()) values.erase(values.begin() + 1);  // XCO2 is not on the row
    }
    ASSERT_EQ(values.size(), row.size()) << lines[i];
    for (std::size_t k = 0; k < row.size(); ++k) EXPECT_TRUE(sameAtReportPrecision(values[k], row[k])) << lines[i];
  }
  // Together with the bound checked inside the loop, this makes the match one to one: no row of
  // the report is missing from the CSV.
  EXPECT_EQ(next, rows.size());
  EXPECT_EQ(skipped, c.skipped);
}

INSTANTIATE_TEST_SUITE_P(Tables, CliCsv, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A search without a root between its bounds is a result and not an error: status 0, the pressure
// in the first cell, the reason in the last and the others empty.
TEST(CliCsvNotes, NoEquilibriumTemperatureIsANoteAndStandardOutputHoldsOnlyTheTable) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  const auto r = kwtest::runCli({"teq", "KYANITE = SILLIMANITE", "--P", "1000:3000:2000", "--T", "100:200", "--csv", "-"}, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  // Compared as a whole, so any console line mixed into the table would fail the test.
  EXPECT_EQ(r.out,
            "P_bar,TEQ_C,dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal,lnK,dV_cm3,note\n"
            "1000,,,,,,,,no T(EQ) between the temperature bounds\n"
            "3000,,,,,,,,no T(EQ) between the temperature bounds\n");
  // neither report nor plot file without --report or --plot
  EXPECT_EQ(fs.contents("kwolan.report"), "");
  EXPECT_EQ(fs.contents("outplt"), "");
}

// The range 500:800:150 gives 500, 650 and 800 C, or about 773, 923 and 1073 K. Only the last lies
// above the limits of 965 and 1000 K, and it lies above both, so its note must name both species.
TEST(CliCsvNotes, PointsAboveADataLimitNameItInTheNoteAndOnceOnTheErrors) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  const auto r = kwtest::runCli({"table", "GaS = InS", "--isobars", "1", "--T", "500:800:150", "--csv", "-"}, fs);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> notes;
  std::istringstream in(r.out);
  // The note is whatever follows the last comma. This works because two limits in one note are
  // joined by a semicolon.
  for (std::string line; std::getline(in, line);) notes.push_back(line.substr(line.rfind(',') + 1));
  ASSERT_EQ(notes.size(), 4u) << r.out;  // header and 773, 923, 1073 K
  EXPECT_EQ(notes[1], "");
  EXPECT_EQ(notes[2], "");  // 923 K: below both limits
  EXPECT_EQ(notes[3], "GaS: data hold up to 1000 K; InS: data hold up to 965 K");
  EXPECT_NE(r.err.find("kwolan: GaS: data hold up to 1000 K; points above it extrapolate\n"), std::string::npos);
  // First and last occurrence coincide only if there is just one. The check before it is needed
  // too, since both searches would also agree on a text that never occurs.
  EXPECT_EQ(r.err.find("GaS: data hold"), r.err.rfind("GaS: data hold")) << "once per reaction and species";
}

// The CSV file is protected like the report: status 1, a message on the error stream and the old
// content untouched.
TEST(CliCsvNotes, TheCsvFileIsNeverOverwritten) {
  auto fs = kwtest::withDatabase("data/magic.dat");
  fs.files["t.csv"] = "old";
  const auto r = kwtest::runCli({"table", "KYANITE = SILLIMANITE", "--isobars", "1000", "--T", "400", "--csv", "t.csv"}, fs);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot create the CSV file \"t.csv\""), std::string::npos);
  EXPECT_EQ(fs.files["t.csv"], "old");
}

}  // namespace
