#pragma once
// The property of the dataset readers under any input: a text read as each
// file layout is taken or refused with a DatasetError that names the file
// (and, for a bad row, its line and column); nothing else is thrown, and the
// end-members taken evaluate without a fault (NaN allowed).
#include <string>
#include <vector>

#include "datasets/dataset.h"

namespace kwfuzz {

inline std::string checkDatasetText(const std::string& text) {
  using namespace kw::datasets;
  const std::string name = "fuzz.csv";
  std::vector<EndMember> rows;
  auto refusedWell = [&](const DatasetError& e) {
    const std::string what = e.what();
    return what.rfind(name, 0) == 0 ? std::string() : "a refusal that does not name the file: " + what;
  };
  try {
    const CsvTable table = CsvTable::parse(text, name, {});
    for (auto reader : {readHollandPowellRows, readBermanRows}) {
      std::vector<EndMember> taken;
      try {
        reader(table, taken);
      } catch (const DatasetError& e) {
        if (const std::string bad = refusedWell(e); !bad.empty()) return bad;
      }
      rows.insert(rows.end(), taken.begin(), taken.end());
    }
    try {
      readCombinedMelts(table, rows);
    } catch (const DatasetError& e) {
      if (const std::string bad = refusedWell(e); !bad.empty()) return bad;
    }
    try {
      std::map<std::pair<std::string, std::string>, double> cov;
      readCovariance(table, cov);
    } catch (const DatasetError& e) {
      if (const std::string bad = refusedWell(e); !bad.empty()) return bad;
    }
  } catch (const DatasetError& e) {
    return refusedWell(e);
  } catch (const std::exception& e) {
    return std::string("an exception other than DatasetError: ") + e.what();
  }
  // the taken end-members at two points (a combined melt's recipe indexes
  // rows of its own table only)
  for (const EndMember& e : rows) {
    if (e.model == EndMemberModel::CombinedMelt) continue;
    for (const auto& [P, T] : {std::pair{1.0, 298.15}, {10000.0, 1000.0}}) {
      Properties p;
      switch (e.model) {
        case EndMemberModel::TaitSolid:
          p = taitSolidProperties(e.tait, P, T);
          if (e.ordering == Ordering::Landau) p = combine(p, 1, landauExcess(e.landau, P, T));
          if (e.ordering == Ordering::BraggWilliams) p = combine(p, 1, braggWilliamsExcess(e.braggWilliams, P, T));
          break;
        case EndMemberModel::TaitMelt: p = taitMeltProperties(e.tait, P, T); break;
        case EndMemberModel::BermanMineral: p = bermanProperties(e.berman, P, T); break;
        default: break;
      }
      (void)p;
    }
  }
  return "";
}

}  // namespace kwfuzz
