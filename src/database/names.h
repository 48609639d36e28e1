#pragma once
// Species named as users name them: by index number, by the database's name
// in any case, or by the short names CO2 and H2O. One resolver for every
// front end, with one wording for its errors.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "database/catalog.h"

namespace kw::db {

// A name that stands for no species, or for more than one: what() is one
// line saying which and offering the closest names (or the index numbers).
class NameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What H2O stands for where a name is resolved.
enum class WaterName {
  Liquid,  // liquid water, which is no record of the database (nullptr)
  Steam,   // the gas STEAM (1301)
};

// The species `name` stands for: an index number, a name of the catalog
// (ignoring case and the blanks around it), CO2 for CARBON DIOXIDE (1305),
// H2O as `water` says (nullptr for liquid water). NameError otherwise.
const Species* resolveName(const Catalog& catalog, std::string_view name, WaterName water = WaterName::Liquid);

// Up to `count` names of the catalog closest to `name` (fewest edits,
// ignoring case), closest first.
std::vector<std::string> closestNames(const Catalog& catalog, std::string_view name, std::size_t count = 3);

// `text` with every control character (and a backslash) written as an
// escape (\n, \t, \xNN), for messages of one line.
std::string escaped(std::string_view text);

}  // namespace kw::db
