/*
 * Turns what a user typed into one species of a catalog, or into an error that helps to correct
 * it. The text is trimmed and upper-cased, then tried as the special names H2O and CO2, as an
 * index number, as a catalog name, and last as a dataset's abbreviation or full name. The first of
 * these that applies decides, so their order is part of the behaviour. When nothing matches, the
 * message offers species with that formula or, failing those, the names with the smallest edit
 * distance.
 */
#include "database/names.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "database/dataset_catalog.h"
#include "database/kinds.h"

namespace kw::db {

namespace {

constexpr int kSteam = kSteamIndex, kCarbonDioxide = kCarbonDioxideIndex;

std::string upper(std::string_view s) {
  std::string u(s);
  // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast to unsigned char.
  for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// upper(s) == key, without forming upper(s)
bool upperEquals(std::string_view s, std::string_view key) {
  // The key must already be in upper case, since only s is converted.
  if (s.size() != key.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (static_cast<char>(std::toupper(static_cast<unsigned char>(s[i]))) != key[i]) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  // Text of blanks alone gives an empty view; otherwise the result points into the caller's text
  // and lives no longer than it.
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::optional<int> asIndex(std::string_view s) {
  int v = 0;
  // Digits only, so "-5" and "1e3" are treated as names.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number too large for int is no index either, and goes on to be looked up as a name.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string unknownMessage(const Catalog& catalog, std::string_view name) {
  std::string msg = "no species is called \"" + escaped(name) + "\" in " + catalog.source();
  // A formula is a likely slip for a name, so species with that formula are offered first and the
  // closest names only when there are none.
  const std::string key = upper(trim(name));
  std::string byFormula;
  for (const auto& s : catalog.species())
    if (upper(s.formula) == key) byFormula += (byFormula.empty() ? "" : ", ") + s.name + " (" + std::to_string(s.index) + ")";
  if (!byFormula.empty()) return msg + "; it is the formula of " + byFormula;
  const auto near = closestNames(catalog, name);
  for (std::size_t i = 0; i < near.size(); ++i) msg += (i == 0 ? "; closest: " : ", ") + near[i];
  return msg;
}

}  // namespace

std::string escaped(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // The backslash is escaped as well, so that a typed \n and a real line break look different.
    // Other control bytes become two hex digits, 27 giving \x1b; bytes from 128 up pass unchanged,
    // which keeps UTF-8 text readable.
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\\') out += "\\\\";
    else if (c < 0x20 || c == 0x7f) out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
    else out += ch;
  }
  return out;
}

std::vector<std::string> closestNames(const Catalog& catalog, std::string_view name, std::size_t count) {
  const std::string key = upper(trim(name));
  std::vector<std::pair<std::size_t, std::string>> scored;
  for (const auto& s : catalog.species()) {
    // A name shared by several species is scored once, so it cannot fill more than one of the
    // count places.
    if (std::none_of(scored.begin(), scored.end(), [&](const auto& e) { return e.second == s.name; }))
      scored.emplace_back(editDistance(key, upper(s.name)), s.name);
  }
  // The stable sort leaves names at equal distance in catalog order.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < scored.size() && i < count; ++i) names.push_back(scored[i].second);
  return names;
}

const Species* resolveName(const Catalog& catalog, std::string_view name, WaterName water) {
  name = trim(name);
  const std::string key = upper(name);
  if (key == "H2O") {
    // a dataset's own H2O end-member (a registered model) is its water
    if (const Species* own = catalog.byName(name); own && own->model) return own;
    if (water == WaterName::Liquid) return nullptr;
    if (const Species* s = catalog.byIndex(kSteam)) return s;
  }
  // A species the catalog itself calls CO2 goes before the gas 1305.
  if (key == "CO2" && !catalog.byName(name))
    if (const Species* s = catalog.byIndex(kCarbonDioxide)) return s;
  // Digits are final: an index that is not in the catalog throws here and is not tried as a name.
  if (const auto index = asIndex(name)) {
    if (const Species* s = catalog.byIndex(*index)) return s;
    throw NameError("no species has the index number " + std::string(name) + " in " + catalog.source());
  }
  std::vector<const Species*> found;
  for (const auto& s : catalog.species())
    if (upperEquals(s.name, key)) found.push_back(&s);
  // names that differ only in case (a dataset's "sill" and "silL"): the one
  // spelt as given
  if (found.size() > 1) {
    auto spelt = [&](const Species* s) { return s->name == name; };
    if (std::count_if(found.begin(), found.end(), spelt) == 1) return *std::find_if(found.begin(), found.end(), spelt);
  }
  // a dataset's end-member also by its abbreviation or full name (Berman's
  // "Ky", "kyanite")
  if (found.empty())
    for (const auto& s : catalog.species())
      if (const datasets::EndMember* e = datasetEndMember(s);
          e && ((!e->abbreviation.empty() && upperEquals(e->abbreviation, key)) ||
                (!e->fullName.empty() && upperEquals(e->fullName, key))))
        found.push_back(&s);
  if (found.empty()) throw NameError(unknownMessage(catalog, name));
  // Reached by names and by abbreviations alike; the index number is the one form that tells such
  // species apart.
  if (found.size() > 1) {
    std::string msg = "\"" + escaped(name) + "\" names more than one species:";
    for (std::size_t i = 0; i < found.size(); ++i)
      msg += (i ? ", " : " ") + std::to_string(found[i]->index) + " (" + std::string(kindName(found[i]->kind)) + ")";
    throw NameError(msg + "; give the index number");
  }
  return found.front();
}

}  // namespace kw::db
