#pragma once
// What the report writes for each point and search, as values: for callers
// that want the numbers of a run beside (or instead of) its text.
#include <functional>

#include "core/properties.h"
#include "core/state.h"
#include "outcome/outcome.h"

namespace kw {

struct TableRow {
  StatePoint point;
  Properties props;
  bool logK = false;  // the K column holds log K (aqueous species take part)
  RowFate fate = RowFate::Written;
};

struct SearchRow {
  double P = 0;
  double xco2 = 0;    // the fluid kind only
  bool found = false;
  double T = 0;       // degrees C, when found
  Properties props;   // at the result (the last trial when none was found)
};

// Called for every table row and every search result of a run, in order.
struct RowObserver {
  std::function<void(const TableRow&)> onRow;
  std::function<void(const SearchRow&)> onSearch;
};

}  // namespace kw
