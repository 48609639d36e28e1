/*
 * Sums up whether a reaction conserves its elements and charge, as warning lines, and reads the
 * reactions of a file so that the same check can be run on them. An equation's participants become
 * formula terms; each is test-read first, and the terms are summed only when all of them can be
 * read. The file reader takes title, counts, stoichiometry and options in that order from one
 * source, since each read moves it on. Where it cannot follow a record it stops and returns the
 * reactions found so far.
 */
#include "cli/balance.h"

#include <variant>

#include "chem/formula.h"
#include "fortio/fortio.h"

namespace kw::cli {

namespace {

// Water is tested first because its participant may carry a null species. An aqueous species is
// known by its name, to be read as capitals.
chem::Term termOf(const Participant& p) {
  if (p.water()) return {p.coefficient, "H2O", false};
  const bool aqueous = p.species->kind == db::Kind::Aqueous;
  return {p.coefficient, aqueous ? p.species->name : p.species->formula, aqueous};
}

// Empty when the formula can be read, else why not.
std::string unreadable(const chem::Term& t) {
  // The parsed result is dropped; only whether reading throws matters here.
  try {
    if (t.capitals)
      chem::capitalReadings(t.formula);
    else
      chem::parseFormula(t.formula);
  } catch (const chem::FormulaError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

std::vector<std::string> balanceWarnings(const Equation& eq) {
  std::vector<chem::Term> terms;
  std::vector<std::string> warnings;
  for (const auto& p : eq.participants) {
    terms.push_back(termOf(p));
    if (const std::string why = unreadable(terms.back()); !why.empty())
      warnings.push_back("cannot check the balance: the formula of " + describe(p) + " cannot be read: " + why);
  }
  // Every unreadable participant has its warning by now. Summing would only throw on one of them
  // again.
  if (!warnings.empty()) return warnings;
  try {
    const std::string msg = chem::imbalanceMessage(chem::balance(terms));
    if (!msg.empty()) warnings.push_back(msg);
  } catch (const chem::FormulaError& e) {
    // Each formula has been read once already, so what is left to fail here is mainly a reaction
    // with more than 4096 combinations of readings.
    warnings.push_back(std::string("cannot check the balance: ") + e.what());
  }
  return warnings;
}

namespace {

// The records of one reaction after its counts, as the run reads them;
// false where the run would turn to the keyboard or refuse the record.
bool skipTail(fio::InputSource& src, int teq, int modeq) {
  // The values are thrown away; reading them moves the source to the next reaction's title.
  double v[6];
  if (teq == 2) {
    if (modeq == 2) fio::readFree(src, {{"PFRAC", &v[0]}}, "P(fluid)/P(total)");
    if (modeq == 3) fio::readFree(src, {{"XMIN", &v[0]}, {"XMAX", &v[1]}, {"XINC", &v[2]}}, "the XCO2 range");
    fio::readFree(src, {{"PMIN", &v[0]}, {"PMAX", &v[1]}, {"PINC", &v[2]}, {"TMIN", &v[3]}, {"TMAX", &v[4]}, {"LNK", &v[5]}},
                  "the search range");
    return true;
  }
  int icon = 0;
  fio::readFree(src, {{"ICON", &icon}}, "the path option");
  // Options 1, 2 and 5 have a record of six values, 4 has one value and 6 has no further record.
  // Any other option gives false.
  if (icon == 1 || icon == 2 || icon == 5)
    fio::readFree(src, {{"PMIN", &v[0]}, {"PMAX", &v[1]}, {"PINC", &v[2]}, {"TMIN", &v[3]}, {"TMAX", &v[4]}, {"TINC", &v[5]}},
                  "the path range");
  else if (icon == 4)
    fio::readFree(src, {{"TINC", &v[0]}}, "the path range");
  return icon == 1 || icon == 2 || icon == 4 || icon == 5 || icon == 6;
}

// One reaction's stoichiometry; false when it cannot be taken as the run takes it.
bool readParticipants(fio::InputSource& src, const int (&counts)[8], const db::Catalog& catalog, Equation& eq) {
  const int species = counts[0] + counts[1] + counts[2];
  // Checked before the sizes are cast to unsigned, where a negative total would become huge.
  // Twenty species and water make at most 21 pairs.
  if (species < 0 || species > 20 || counts[3] < 0 || counts[3] > 1) return false;
  const int total = species + counts[3];
  std::vector<double> coef(static_cast<std::size_t>(total));
  std::vector<int> index(static_cast<std::size_t>(total));
  // The fields point into coef and index, so neither vector may be resized before the read.
  std::vector<fio::FreeField> fields;
  for (int i = 0; i < total; ++i) {
    fields.push_back({"coefficient", &coef[static_cast<std::size_t>(i)]});
    fields.push_back({"index number", &index[static_cast<std::size_t>(i)]});
  }
  fio::readFree(src, fields, "the stoichiometry");
  for (int i = 0; i < total; ++i) {
    // Water is the last pair, and its index number is read but not looked up. With counts 2, 1, 0,
    // 1 the total is 4 and i = 3 is water.
    const bool water = counts[3] == 1 && i == total - 1;
    const db::Species* s = water ? nullptr : catalog.byIndex(index[static_cast<std::size_t>(i)]);
    if (!water && !s) return false;
    eq.participants.push_back({coef[static_cast<std::size_t>(i)], s});
  }
  eq.minerals = counts[0];
  eq.aqueous = counts[1];
  eq.gases = counts[2];
  eq.water = counts[3] == 1;
  return true;
}

}  // namespace

std::vector<FileReaction> reactionsOfFile(std::istream& in, const std::string& name, const db::Catalog& catalog) {
  std::vector<FileReaction> found;
  fio::InputSource src(&in, name);
  try {
    for (;;) {
      std::vector<fio::Value> v;
      if (!fio::readFixed(src, "(10A8)", v, "the reaction title")) return found;
      FileReaction r;
      for (const auto& w : v) r.title += std::get<std::string>(w.get());
      // Compared before the trailing blanks are cut, since the four blanks are part of the mark: a
      // title starting "STOPPING" is an ordinary one.
      if (r.title.compare(0, 8, "STOP    ") == 0) return found;
      int c[8] = {};
      fio::readFree(src,
                    {{"NMIN", &c[0]}, {"NAQ", &c[1]}, {"NGAS", &c[2]}, {"IWAT", &c[3]}, {"IP10", &c[4]},
                     {"tables or T(EQ)", &c[5]}, {"MODEQ", &c[6]}, {"IECHO", &c[7]}},
                    "the counts");
      if (!readParticipants(src, c, catalog, r.equation)) return found;
      const auto end = r.title.find_last_not_of(' ');
      r.title.erase(end == std::string::npos ? 0 : end + 1);
      // Kept before the tail is read, so a reaction with complete stoichiometry is still checked
      // when its options end the reading.
      found.push_back(std::move(r));
      if (!skipTail(src, c[5], c[6])) return found;
    }
  } catch (const InputError&) {
    return found;
  }
}

}  // namespace kw::cli
