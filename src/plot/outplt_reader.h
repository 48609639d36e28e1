// Reader of the plot file "outplt" that kwolan writes next to its report.
//
// The file holds one block per reaction:
//   an empty line, the heading " N title" (N = the path option digit),
//   then either the column heading of a table and one line per point
//   (1X,2F7.1,11(E12.4)), or a T(EQ) heading and one line per result
//   (F7.1,3X,F7.1), (F6.0,3X,F6.0) or (F6.0,3X,F4.2).
// Lines end with CR LF (a bare LF is accepted as well).
//
// This reader knows nothing of drawing; kwolan-plot builds its figures
// from what it returns.
#pragma once

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kw::plot {

// A line of the file that does not fit its place. what() reads
// "FILE:LINE: message" (or "FILE: message" when no line applies).
class ParseError : public std::runtime_error {
 public:
  ParseError(const std::string& file, int line, const std::string& message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }  // 1-based; 0 when no line applies
  const std::string& message() const { return message_; }

 private:
  std::string file_;
  int line_;
  std::string message_;
};

enum class BlockKind {
  Empty,         // heading only (the run wrote nothing after it)
  Table,         // table rows, one per P-T point
  TeqPressure,   // T(EQ) results against pressure ("T(C)   P(bars)")
  TeqXco2,       // T(EQ) results against X(CO2) ("T(C)   X(CO2)")
};

// One point of a table. Values that did not fit their field (asterisks)
// are NaN.
struct TableRow {
  int line = 0;
  double P = 0.0;    // bars
  double T = 0.0;    // degrees C
  double dCp = 0.0;  // cal/(mol K)
  double dH = 0.0;   // cal
  double dS = 0.0;   // cal/(mol K)
  double dG = 0.0;   // cal
  double K = 0.0;    // ln K or log K, as the block's heading says
  double dV = 0.0;   // cm3/mol
  // The water fugacity (one value) or the gas fugacity coefficients
  // (one to five values), when the row carries them.
  std::vector<double> extra;
};

// One T(EQ) result: the equilibrium temperature and the pressure
// (layouts 1 and 2) or the CO2 mole fraction (layout 3).
struct TeqRow {
  int line = 0;
  double T = 0.0;      // degrees C
  double value = 0.0;  // P in bars, or X(CO2)
};

struct Block {
  int line = 0;       // line number of the heading " N title"
  int icon = -1;      // the digit of the heading; -1 when not a digit
  std::string title;  // the reaction title, trailing blanks removed
  BlockKind kind = BlockKind::Empty;
  bool logK = false;  // tables: the heading says logK (else lnK)
  // T(EQ) blocks: 1 = (F7.1,3X,F7.1), 2 = (F6.0,3X,F6.0),
  // 3 = (F6.0,3X,F4.2); 0 before the first result line.
  int teqLayout = 0;
  std::vector<TableRow> rows;
  std::vector<TeqRow> teq;

  std::size_t pointCount() const { return kind == BlockKind::Table ? rows.size() : teq.size(); }
};

struct PlotFile {
  std::string name;  // the file name used in messages
  std::vector<Block> blocks;
  std::vector<std::string> notes;  // what was read otherwise than written ("FILE:LINE: ...")
};

// Titles longer than this are shortened (kwolan writes at most 80
// characters; the plotting library cannot draw much more than a thousand).
inline constexpr std::size_t kMaxTitleLength = 200;

// Reads a whole "outplt" text. `name` is used in error messages.
// Throws ParseError on the first line that does not fit.
PlotFile readOutplt(std::istream& in, const std::string& name);
PlotFile readOutpltText(std::string_view text, const std::string& name);
// Opens and reads the file; a file that cannot be opened is a ParseError
// with line 0.
PlotFile readOutpltFile(const std::string& path);

// One numeric field as written by a fixed-point or exponent edit
// descriptor (".1234E+02", "-.5", "1000.0", ".1234+100"). Asterisks
// (an overflowed field), NaN and Inf give NaN. Returns nothing when the
// field is blank or not a number.
std::optional<double> parseFortranField(std::string_view field);

}  // namespace kw::plot
