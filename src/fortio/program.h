#pragma once
// Parsed layouts, shared by the output of records and the fixed-column
// reads: a layout text is parsed into one array of items.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fortio/fortio.h"

namespace kw::fio::program {

// One item of a parsed layout. The items stand in one array: a group is
// followed by its items and an End, and the whole layout ends with an End.
struct Op {
  enum class Kind : std::uint8_t { Edit, Skip, Literal, Slash, Group, End };
  Kind kind = Kind::End;
  char edit = 0;  // 'I', 'F', 'E', 'A'
  bool hasWidth = false;
  int repeat = 1;           // Edit, Group
  int w = 0;                // Edit: width; Skip: count
  int d = 0;                // Edit: decimals
  std::uint32_t first = 0;  // Literal: offset in the text pool; Group: index of its End
  std::uint32_t size = 0;   // Literal: length
  bool single = false;      // Group: of one I, F, E or A item only (n(E12.4))
};

struct Program {
  std::vector<Op> ops;
  std::string pool;                     // literal texts, quotes undoubled
  std::size_t revert = 0;               // where values left over start again
  bool revertHasData = false;           // a field at or after `revert`
  std::size_t recordLength = 0;         // longest record when every field has a value (estimate)
  std::size_t recordCount = 1;          // records when every field has a value (estimate)
  const char* inputProblem = nullptr;   // first item that cannot be read
};

// Parses a well-formed layout text.
std::unique_ptr<Program> compile(const char* text);

// The parsed layout: from the cache for constant texts, else parsed into
// `local`.
const Program& programOf(Layout layout, std::unique_ptr<Program>& local);

// "F9.3", "I4", "A": the edit descriptor of an item, for messages.
std::string descriptor(const Op& op);

}  // namespace kw::fio::program
