/*
 * Turns option text into activities and uncertainties of ln a, and these into the numbers a fit or
 * a reaction needs. The parsers cut the text into name and value pairs, check them and report bad
 * input as an InputError that starts with the option's name. Their results then go to lnQuotient,
 * which sums over a reaction, or to makeAssemblage, which builds the lists of a fit. Names are
 * matched exactly, except where lnQuotient is asked to ignore case.
 */
#include "thermobarometry/activities.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kw::thermobarometry {

namespace {

// Empty pieces are kept: "a,,b" gives three and an empty text gives one. A trailing comma
// therefore reaches namedValues as an empty item and is refused there.
std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(by, start);
    out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

std::optional<double> number(std::string_view text) {
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The whole text must be used up, so "0.5x" and "0.5 " fail. The test for an empty string is
  // needed because strtod then stops at the terminator, just as after a good number. "nan" and the
  // overflowing "1e999" fail the finite test.
  if (s.empty() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "name=value" items, each name once.
std::vector<std::pair<std::string, double>> namedValues(std::string_view text, std::string_view option) {
  const std::string opt(option);
  std::vector<std::pair<std::string, double>> out;
  for (std::string_view item : split(text, ',')) {
    // Cuts at the first equals sign, so "a=b=1" fails on the value "b=1". Blanks are not trimmed:
    // in "x=1, y=1" the second name starts with a blank.
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos || eq == 0)
      throw InputError(opt + ": \"" + std::string(item) + "\" is not NAME=VALUE");
    const std::string name(item.substr(0, eq));
    const auto v = number(item.substr(eq + 1));
    if (!v) throw InputError(opt + ": the value of " + name + " \"" + std::string(item.substr(eq + 1)) + "\" is not a number");
    for (const auto& [n, _] : out)
      if (n == name) throw InputError(opt + ": " + name + " is given twice");
    out.emplace_back(name, *v);
  }
  return out;
}

}  // namespace

void checkActivity(const std::string& endMember, double a) {
  // Written as a negated range so that NaN, for which each comparison is false, is refused too.
  if (!(a > 0 && a <= 1))
    throw InputError("the activity of " + endMember + " (" + [&] {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", a);
      return std::string(buf);
    }() + ") is outside (0, 1]");
}

Activities parseActivities(std::string_view text, std::string_view option) {
  Activities out = namedValues(text, option);
  for (const auto& [name, a] : out) {
    // checkActivity knows only the end-member, so its message is caught here and thrown again with
    // the option in front.
    try {
      checkActivity(name, a);
    } catch (const InputError& e) {
      throw InputError(std::string(option) + ": " + e.what());
    }
  }
  return out;
}

// Needs a > 0. For a = 0.5 it gives 0.05 + 0.1 x 0.693 = 0.119, for a = 0.1 it gives 0.280.
double defaultSdLnActivity(double a) { return a == 1 ? 0.0 : 0.05 + 0.1 * std::fabs(std::log(a)); }

SdLnActivity parseSdLnActivity(std::string_view text, std::string_view option) {
  SdLnActivity out;
  // An equals sign anywhere selects the form by end-member; without one the whole text must be a
  // single number. Zero is accepted in both forms.
  if (text.find('=') == std::string_view::npos) {
    const auto v = number(text);
    if (!v || *v < 0) throw InputError(std::string(option) + ": \"" + std::string(text) + "\" is not a number >= 0");
    out.all = *v;
    return out;
  }
  out.byEndMember = namedValues(text, option);
  for (const auto& [name, v] : out.byEndMember)
    if (v < 0) throw InputError(std::string(option) + ": the sd(ln a) of " + name + " is negative");
  return out;
}

namespace {

bool sameName(const std::string& a, const std::string& b, bool ignoreCase) {
  if (!ignoreCase) return a == b;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// Loops over the activities, so a participant without one adds nothing, the same as ln 1 = 0. A
// coefficient of -3 with a = 0.5 adds 2.079. The inner loop runs on after a match, so a name
// listed twice among the participants counts with both coefficients. Activities must be positive;
// they are not checked here.
double lnQuotient(const std::vector<std::pair<std::string, double>>& participants, const Activities& activities,
                  bool ignoreCase) {
  double lnQ = 0;
  for (const auto& [name, a] : activities) {
    bool found = false;
    for (const auto& [participant, nu] : participants)
      if (sameName(participant, name, ignoreCase)) {
        lnQ += nu * std::log(a);
        found = true;
      }
    if (!found) throw InputError("an activity is given for " + name + ", which is not in the reaction");
  }
  return lnQ;
}

// Fills three parallel vectors, where index k means the same end-member in each. The activities
// are checked again because a caller can build the list without parseActivities.
Assemblage makeAssemblage(const Activities& activities, const SdLnActivity& sd) {
  Assemblage a;
  for (const auto& [name, value] : activities) {
    checkActivity(name, value);
    a.endMembers.push_back(name);
    a.lnActivity.push_back(std::log(value));
    // A common value skips pure phases, which keep 0.
    a.sdLnActivity.push_back(sd.all ? (value == 1 ? 0.0 : *sd.all) : defaultSdLnActivity(value));
  }
  // Runs after the vectors are filled, so a value given by name replaces the default or common
  // one, even for a pure phase.
  for (const auto& [name, v] : sd.byEndMember) {
    std::size_t k = 0;
    while (k < a.endMembers.size() && a.endMembers[k] != name) ++k;
    if (k == a.endMembers.size())
      throw InputError("sd(ln a) is given for " + name + ", which is not among the activities");
    a.sdLnActivity[k] = v;
  }
  return a;
}

}  // namespace kw::thermobarometry
