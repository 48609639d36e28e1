// kwolan.Reaction: participants by name or index number, properties at
// points, equilibrium temperatures, the balance of elements and charge.
#include <pybind11/stl.h>

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

#include "chem/formula.h"
#include "cli/balance.h"
#include "cli/equation.h"
#include "cli/options.h"
#include "core/reaction.h"
#include "core/state.h"
#include "database/build.h"
#include "evaluator/evaluate.h"
#include "python/bindings.h"
#include "thermobarometry/activities.h"
#include "database/kinds.h"

namespace kw::python {

namespace {

// The species pointer is not owned; it points into the catalog of a Database, which must outlive
// the participant. The coefficient is negative for a reactant and positive for a product.
struct Participant {
  const db::Species* species;
  double coef;
};

std::string coefText(double c) {
  std::ostringstream os;
  os << std::fabs(c);
  return os.str() == "1" ? "" : os.str() + " ";
}

// "KYANITE = SILLIMANITE", "BRUCITE = PERICLASE + H2O".
std::string equation(const std::vector<Participant>& parts, std::optional<double> water) {
  std::string left, right;
  auto add = [&](double c, const std::string& name) {
    // The sign picks the side, and the reference lets one statement append to either. A " + " goes
    // in only when that side already has a term.
    std::string& side = c < 0 ? left : right;
    side += (side.empty() ? "" : " + ") + coefText(c) + name;
  };
  for (const auto& p : parts)
    if (p.coef != 0) add(p.coef, p.species->name);
  // Water comes after the species, so it is the last term on its side. Like a species with
  // coefficient 0, water with coefficient 0 is left out of the text.
  if (water && *water != 0) add(*water, "H2O");
  return left + " = " + right;
}

// One reaction as Python sees it. The constructor settles the participants, water, title and water
// model, and nothing changes them afterwards, so the tables built from them stay valid. properties
// reads tables_; teq builds search tables on demand and replaces the stored notes, which is why it
// is not const.
class PyReaction {
 public:
  // The order of the steps matters: the participants have to be complete before the title is
  // composed, and the title and water model have to be set before build copies them into its
  // request.
  PyReaction(py::handle species, std::optional<double> water, std::shared_ptr<Database> database,
             std::optional<std::string> title, std::optional<std::string> waterModel = std::nullopt)
      : db_(database ? std::move(database) : defaultDatabase()), water_(water) {
    if (waterModel && *waterModel == "iapws95")
      waterModel_ = WaterModelKind::Iapws95;
    else if (waterModel && *waterModel != "default")
      invalid("water_model: \"default\" or \"iapws95\", not \"" + *waterModel + "\"");
    if (py::isinstance<py::str>(species)) {
      // At this point water_ can only hold the keyword argument, so even water=0 beside an
      // equation is refused.
      if (water_) invalid("an equation names its water itself (H2O): water= goes with a dict of species");
      fromEquation(species.cast<std::string>());
    } else if (py::isinstance(species, py::module_::import("collections.abc").attr("Mapping"))) {
      // Going through items() accepts any Mapping, not just a dict, and hands the pairs to add in
      // the mapping's own order.
      for (auto item : species.attr("items")()) add(item[py::int_(0)], item[py::int_(1)]);
    } else {
      throw py::type_error("a reaction is an equation (str) such as \"KYANITE = SILLIMANITE\", or a dict of "
                           "{name or index number: coefficient}, not a " +
                           std::string(py::str(py::type::of(species).attr("__name__"))));
    }
    // Water alone is enough for a reaction; only the absence of both species and water is refused.
    if (parts_.empty() && !water_) invalid("a reaction needs at least one participant");
    if (water_ && !std::isfinite(*water_)) invalid("the coefficient of water is not a finite number");
    // A Holland-Powell dataset's water is its own H2O end-member.
    if (water_ && db_->dataset && db_->dataset->convention() == datasets::Convention::BermanBrown) {
      // add looks H2O up in the dataset's catalog like any other species, and refuses it if the
      // caller's dict already named it.
      add(py::str("H2O"), py::float_(*water_));
      // Emptying water_ keeps the water from being counted twice. From here on it is an ordinary
      // participant: the water property gives None and the species list contains H2O.
      water_.reset();
    }
    title_ = title ? *title : equation(parts_, water_);
    if (title_.size() > 80) title_.resize(80);
    // These are the tables for evaluating points, not for a T(EQ) search. The search functions
    // also read them for the number of gases and the aqueous species.
    tables_ = build(false, SearchKind::Plain);
    // Comes last because the warning uses the title, and because a filter that turns warnings into
    // errors makes the constructor fail here.
    warnIfUnbalanced();
  }

  // Evaluates in the unit of the reaction's data, adds the activity term to dG and only then
  // converts. Unit, threads and activities are read first, so a wrong argument fails before any
  // point is computed and while the lock is still held.
  PropertiesResult properties(py::handle T, py::handle P, py::handle threadsArg, bool progress,
                              std::optional<std::string> units, py::handle activities) const {
    const double scale = energyScale(units);
    const std::size_t threads = threadCount(threadsArg);
    const double lnQ = lnQuotient(activities);
    // Column 0 is T and column 1 is P, but evaluatePoints takes P before T, hence the swapped
    // indices in the call.
    Inputs in = broadcastInputs({{"T", T}, {"P", P}});
    checkPoints(in.data(0), in.data(1), in.size);
    PointTable t;
    {
      py::gil_scoped_release unlocked;
      t = evaluatePoints(tables_, in.data(1), in.data(0), in.size, threads, progress);
    }
    // at the activities: dG + RT ln Q, ln K as it is
    if (lnQ != 0)
      for (std::size_t i = 0; i < in.size; ++i)
        t.dG[i] += gasConstant(tables_) * StatePoint::at(in.data(1)[i], in.data(0)[i]).TK * lnQ;
    // Has to follow the activity term, which is in the native unit like dG itself; converting
    // first would add calories to joules. lnK, logK and dV are not energies and stay as they are.
    for (auto* c : {&t.dCp, &t.dH, &t.dS, &t.dG})
      for (double& v : *c) v *= scale;
    PropertiesResult out = result(std::move(t), in);
    out.units = units ? *units : nativeUnits();
    return out;
  }

  // "cal" or "J": the unit of the reaction's data.
  std::string nativeUnits() const { return tables_.unit == EnergyUnit::Joule ? "J" : "cal"; }

  // The factor from the reaction's energies to the asked unit.
  double energyScale(const std::optional<std::string>& units) const {
    // Asking for the native unit gives exactly 1, so the values come out unchanged.
    if (!units || *units == nativeUnits()) return 1.0;
    constexpr double kJoulesPerCalorie = 4.184;
    // The native unit was dealt with above, so a request for J here means data in calories: 100
    // cal becomes 418.4 J. The next case is the reverse, and any other text is refused.
    if (*units == "J") return kJoulesPerCalorie;
    if (*units == "cal") return 1 / kJoulesPerCalorie;
    invalid("units: \"cal\" or \"J\", not \"" + *units + "\"");
  }

  // Finds T(EQ) for every broadcast combination of P, lnK and xco2. Activities are not passed to
  // the search; they only replace the target ln K by ln Q.
  py::array teq(py::handle P, const std::pair<double, double>& range, py::handle lnK, py::handle xco2,
                std::optional<double> pfrac, py::handle threadsArg, bool progress, py::handle activities) {
    const std::size_t threads = threadCount(threadsArg);
    const SearchSpec wanted = searchSpec(range, xco2, pfrac);
    // lnK is a handle and owns nothing. target holds the reference that keeps the object alive
    // until the inputs are broadcast, above all the new float made for activities.
    py::object target = py::reinterpret_borrow<py::object>(lnK);
    // lnK counts as not given only while it is the float 0.0, its default. An int 0 or an array
    // beside activities is therefore refused.
    if (!activities.is_none()) {
      // at the activities: T(EQ) where ln K = ln Q
      if (!(py::isinstance<py::float_>(lnK) && lnK.cast<double>() == 0.0))
        invalid("lnK and activities: give one (the activities make the target ln K ln Q)");
      if (wanted.kind != SearchKind::Plain) invalid("activities: only for searches without xco2 or pfrac");
      target = py::float_(lnQuotient(activities));
    }
    lnK = target;
    // The tables are built here, while the lock is held. The reference stays valid during the
    // search because a filled slot is not built again.
    const Reaction& r = searchReaction(wanted.kind);
    // Without xco2 a column of 1.0 fills its place, so there are three columns whatever the
    // search. Being a scalar it does not change the broadcast shape.
    Inputs in = broadcastInputs({{"P", P}, {"lnK", lnK}, {"xco2", xco2.is_none() ? py::float_(1.0) : xco2}});
    checkSearchPoints(r, wanted, in);
    std::vector<PointNote> notes;
    std::vector<double> T;
    {
      py::gil_scoped_release unlocked;
      // searchPoints takes P, xco2 and lnK in that order, while the columns were broadcast as P,
      // lnK, xco2; hence the indices 0, 2, 1.
      T = searchPoints(r, wanted, in.data(0), in.data(2), in.data(1), in.size, threads, notes, progress);
    }
    // Stored only once the search has finished, so a call that raises leaves the notes of the
    // previous one in place.
    searchNotes_ = noteList(notes, in.shape);
    return column(std::move(T), in.shape);
  }

  py::dict balance() const {
    std::vector<chem::Term> terms;
    for (const auto& p : parts_)
      terms.push_back({p.coef, p.species->formula, p.species->kind == db::Kind::Aqueous});
    // Liquid water is not in parts_, so it needs a term of its own, with its formula written out
    // and not marked as aqueous.
    if (water_) terms.push_back({*water_, "H2O", false});
    const chem::Imbalance im = chem::balance(terms);
    py::dict out;
    for (const auto& e : im.elements) out[py::str(e.symbol)] = e.count;
    // A charge of zero gets no key; otherwise a balanced reaction could not give an empty dict.
    if (im.charge != 0) out["charge"] = im.charge;
    return out;
  }

  // Liquid water held in water_ does not appear here; water that was moved to a dataset's H2O
  // end-member does.
  py::list species() const {
    py::list out;
    for (const auto& p : parts_) out.append(py::make_tuple(*p.species, p.coef));
    return out;
  }

  // The gases in the order of the fugacity coefficients.
  py::list gases() const {
    py::list out;
    // The table numbers are inclusive: with NLAQ 2 and NLGAS 4 the gases are entries 3 and 4, and
    // with equal values the list is empty. result walks the same range, which keeps the gas names
    // in step with the columns. Each index is expected to be in the catalog, as the lookup is
    // dereferenced directly.
    for (int I = tables_.rxn.NLAQ + 1; I <= tables_.rxn.NLGAS; ++I)
      out.append(*db_->catalog.byIndex(tables_.SPEC.IDX(I)));
    return out;
  }

  std::optional<double> water() const { return water_; }
  const std::string& title() const { return title_; }
  std::shared_ptr<Database> database() const { return db_; }
  bool showsLogK() const { return tables_.rxn.NAQ > 0; }
  const py::list& searchNotes() const { return searchNotes_; }

 private:
  // ln Q of a dict {name: activity} over the participants (names in any
  // case, H2O for water); 0 for None.
  double lnQuotient(py::handle activities) const {
    // 0 is ln 1, so callers can add or compare the value without treating missing activities as a
    // special case.
    if (activities.is_none()) return 0;
    if (!py::isinstance<py::dict>(activities)) throw py::type_error("activities: a dict {name: activity}");
    thermobarometry::Activities given;
    std::vector<std::pair<std::string, double>> participants;
    for (const auto& p : parts_) participants.emplace_back(p.species->name, p.coef);
    // Water joins under the name H2O, so that an activity given for "H2O" finds it.
    if (water_) participants.emplace_back("H2O", *water_);
    try {
      for (const auto& [k, v] : activities.cast<py::dict>()) {
        given.emplace_back(py::str(k).cast<std::string>(), v.cast<double>());
        // Each value is checked as soon as it is read, so that the first bad entry is the one
        // reported.
        thermobarometry::checkActivity(given.back().first, given.back().second);
      }
      // ln Q is the sum of coefficient times ln a. For KYANITE = SILLIMANITE with a = 0.5 for
      // SILLIMANITE it is 1 * ln 0.5, about -0.693.
      return thermobarometry::lnQuotient(participants, given, true);
    } catch (const thermobarometry::InputError& e) {
      invalid(std::string("activities: ") + e.what());
    }
  }

  // "2 ANDALUSITE = 2 KYANITE", "BRUCITE = PERICLASE + H2O": read as the
  // command line reads an equation.
  void fromEquation(const std::string& text) {
    cli::Equation eq;
    try {
      eq = cli::parseEquation(text, db_->catalog);
    } catch (const cli::UsageError& e) {
      invalid(e.what());
    }
    for (const cli::Participant& p : eq.participants) {
      // Water terms are added up into one coefficient, so -1 on the left and 2 on the right leave
      // 1. Even a sum of 0 leaves water_ set, which still counts as water taking part.
      if (p.water())
        water_ = water_.value_or(0.0) + p.coefficient;
      else
        parts_.push_back({p.species, p.coefficient});
    }
  }

  // The command line's warnings of the balance check, through `warnings`.
  void warnIfUnbalanced() const {
    // The balance check works on the command line's equation type, so the participants are copied
    // back into one; water goes in with a null species.
    cli::Equation eq;
    for (const auto& p : parts_) eq.participants.push_back({p.coef, p.species});
    if (water_) eq.participants.push_back({*water_, nullptr});
    const std::vector<std::string> lines = cli::balanceWarnings(eq);
    if (lines.empty()) return;
    py::object category = py::module_::import("kwolan").attr("BalanceWarning");
    for (const std::string& line : lines) {
      // PyErr_WarnEx returns nonzero when a warning filter has turned the warning into an
      // exception. The Python error is then already set and has to be passed on at once.
      if (PyErr_WarnEx(category.ptr(), (title_ + ": " + line).c_str(), 2) != 0) throw py::error_already_set();
    }
  }

  // Adds one entry of the dict form after checking the key and then the coefficient. parts_ grows
  // only when both have passed.
  void add(py::handle key, py::handle value) {
    if (py::isinstance<py::str>(key)) {
      const std::string name = py::str(key).attr("strip")().attr("upper")().cast<std::string>();
      // The names are refused only when the catalog has no species called so; a dataset with its
      // own H2O end-member accepts the key "H2O".
      if ((name == "H2O" || name == "WATER") && !db_->catalog.byName(name))
        invalid("liquid water takes part as water=COEFFICIENT, not among the species");
    }
    // False equals 0 in Python, so bools are kept out of this comparison and go on to
    // resolveSpecies.
    if (py::isinstance<py::int_>(key) && !py::isinstance<py::bool_>(key) && key.equal(py::int_(0)))
      invalid("liquid water takes part as water=COEFFICIENT, not as index number 0");
    // The reference is to the catalog's own entry. Its address serves below as the identity of the
    // species.
    const db::Species& s = resolveSpecies(*db_, key);
    double coef = 0;
    // bool counts as a numbers.Real in Python and needs its own test. Going by Real admits ints,
    // floats, fractions and numpy's real scalars, but not numeric text.
    if (py::isinstance<py::bool_>(value) || !py::isinstance(value, py::module_::import("numbers").attr("Real")))
      throw py::type_error("the coefficient of " + s.name + " is not a number but a " +
                           std::string(py::str(py::type::of(value).attr("__name__"))));
    coef = value.cast<double>();
    if (!std::isfinite(coef)) invalid("the coefficient of " + s.name + " is not a finite number");
    // Comparing addresses also catches one species given once by name and once by index number.
    for (const auto& p : parts_)
      if (p.species == &s) invalid(s.name + " (" + std::to_string(s.index) + ") appears twice in the reaction");
    parts_.push_back({&s, coef});
  }

  // Makes tables from the settled participants, either for evaluating points or for one kind of
  // T(EQ) search.
  Reaction build(bool teq, SearchKind kind) const {
    ReactionRequest q;
    q.title = title_;
    for (const auto& p : parts_) q.species.push_back({p.species->index, p.coef});
    // Presence and coefficient are passed apart, so water with coefficient 0 still takes part.
    q.water = water_.has_value();
    q.waterCoef = water_.value_or(0.0);
    q.teq = teq;
    q.kind = kind;
    q.waterModel = waterModel_;
    return buildReaction(db_->catalog, q);
  }

  // Builds the tables of a search kind at its first use and returns the same ones afterwards. The
  // index relies on the enumerators running from 1 to 3, one for each slot.
  const Reaction& searchReaction(SearchKind kind) {
    auto& slot = searches_[static_cast<std::size_t>(kind) - 1];
    if (!slot) slot = build(true, kind);
    return *slot;
  }

  // 1 to maxThreads(); TypeError for what is not an int.
  static std::size_t threadCount(py::handle threads) {
    // bool is a subclass of int, so threads=True has to be refused explicitly.
    if (py::isinstance<py::bool_>(threads) || !py::isinstance<py::int_>(threads))
      throw py::type_error("threads must be an int, not " + std::string(py::str(py::type::of(threads).attr("__name__"))));
    const std::string shown = py::str(threads);
    const std::size_t limit = maxThreads();
    // The limits are compared as Python ints before the cast, so a number too large for size_t,
    // such as 10**30, still gets the message about the range.
    if (threads < py::int_(1)) invalid("threads must be 1 or more, not " + shown);
    if (threads > py::int_(limit))
      invalid("threads must be at most " + std::to_string(limit) +
              " (4 times the processors, at least 64), not " + shown);
    return threads.cast<std::size_t>();
  }

  static void checkPoints(const double* T, const double* P, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      // Negated comparisons refuse NaN along with the values out of range. -273.15 itself is
      // refused, while a pressure of 0 is accepted here, unlike in a search.
      if (!(T[i] > -273.15)) invalid("T: a temperature must lie above -273.15 degrees C");
      if (!(P[i] >= 0.0)) invalid("P: a pressure must not be negative");
    }
  }

  // Goes by index number alone, so a gas listed with coefficient 0 counts as present.
  bool hasGas(int index) const {
    for (const auto& p : parts_)
      if (p.species->index == index) return true;
    return false;
  }

  // Checks the range and picks the kind of search: Fluid with xco2, Gas with pfrac, otherwise the
  // kind a new SearchSpec starts with.
  SearchSpec searchSpec(const std::pair<double, double>& range, py::handle xco2, std::optional<double> pfrac) const {
    SearchSpec wanted;
    wanted.TLO = range.first;
    wanted.THI = range.second;
    if (!std::isfinite(wanted.TLO) || !std::isfinite(wanted.THI)) invalid("T_range: the ends must be finite numbers");
    // The range must have some width: (500, 500) is refused.
    if (!(wanted.THI > wanted.TLO)) invalid("T_range: TMAX must be above TMIN");
    if (!(wanted.TLO > -273.15)) invalid("T_range: TMIN must lie above -273.15 degrees C");
    if (!xco2.is_none() && pfrac) invalid("xco2 and pfrac cannot be combined: choose one kind of search");
    if (!xco2.is_none()) {
      // Needed because the fluid search looks for its water among the gases, where liquid water
      // from water_ is not listed.
      if (water_) invalid("xco2 takes the water of the fluid as STEAM (1301), not liquid water");
      if (!hasGas(db::kCarbonDioxideIndex) || !hasGas(db::kSteamIndex))
        invalid("xco2 needs both CO2 (1305) and steam (1301) among the gases (steam with coefficient 0 if it "
                "does not react)");
      wanted.kind = SearchKind::Fluid;
    } else if (pfrac) {
      if (tables_.rxn.NGAS != 1) invalid("pfrac needs a reaction with exactly one gas");
      // The negated test refuses NaN together with zero and negative values. A ratio above 1 is
      // accepted.
      if (!(*pfrac > 0.0) || !std::isfinite(*pfrac)) invalid("pfrac: P(fluid)/P(total) must be positive");
      wanted.kind = SearchKind::Gas;
      wanted.PFRAC = *pfrac;
    }
    return wanted;
  }

  static void checkSearchPoints(const Reaction& /*r*/, const SearchSpec& wanted, const Inputs& in) {
    for (std::size_t i = 0; i < in.size; ++i) {
      if (!(in.data(0)[i] > 0.0)) invalid("P: a pressure must be positive");
      // In the other searches the xco2 column may hold only the filler 1.0, which the test below
      // would refuse.
      if (wanted.kind != SearchKind::Fluid) continue;
      const double x = in.data(2)[i];
      // Both ends are excluded: 0 and 1 are refused, and so is NaN.
      if (!(x > 0.0 && x < 1.0)) invalid("xco2: the values must lie between 0 and 1, not " + cli::shortest(x));
    }
  }

  // Names and shapes the computed columns and fills in what the CSV output needs. The table's
  // vectors are moved out one by one, so t must not be used by the caller afterwards.
  PropertiesResult result(PointTable&& t, const Inputs& in) const {
    PropertiesResult out;
    auto put = [&](const char* name, std::vector<double>&& v) { out.columns.emplace_back(name, column(std::move(v), in.shape)); };
    out.columns.emplace_back("T", in.arrays[0]);
    out.columns.emplace_back("P", in.arrays[1]);
    put("dCp", std::move(t.dCp));
    put("dH", std::move(t.dH));
    put("dS", std::move(t.dS));
    put("dG", std::move(t.dG));
    put("lnK", std::move(t.lnK));
    put("logK", std::move(t.logK));
    put("dV", std::move(t.dV));
    if (water_) put("water_fugacity", std::move(t.waterFugacity));
    // The fugacity coefficients form one block with t.ngas values per point, so the column gets an
    // extra dimension.
    if (t.ngas > 0)
      out.columns.emplace_back("fugacity_coefficients", column(std::move(t.fugacity), in.shape, t.ngas));
    out.notes = noteList(t.notes, in.shape);
    out.csv.logK = showsLogK();
    // The CSV shows the water column only for a reaction without gases, although water_fugacity is
    // in the result whenever liquid water takes part.
    out.csv.waterColumn = water_.has_value() && t.ngas == 0;
    for (int I = tables_.rxn.NLAQ + 1; I <= tables_.rxn.NLGAS; ++I) {
      // Characters other than letters and digits become underscores to give a plain column name: a
      // gas called "A-B" would be headed phi_A_B.
      std::string c = "phi_";
      for (char ch : db_->catalog.byIndex(tables_.SPEC.IDX(I))->name)
        c += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      out.csv.gasColumns.push_back(c);
    }
    // Has to come after noteList, which still reads the notes above.
    out.csv.notes = std::move(t.notes);
    return out;
  }

  // Keeps alive the catalog that the pointers in parts_ lead into.
  std::shared_ptr<Database> db_;
  std::vector<Participant> parts_;
  // Empty means no liquid water; 0 means water is present but does not react. Code that asks about
  // presence tests the optional, not the number.
  std::optional<double> water_;
  WaterModelKind waterModel_ = WaterModelKind::Default;  // the water model of its evaluations
  std::string title_;
  Reaction tables_;
  // One slot for each kind of search, empty until teq first needs it.
  std::array<std::optional<Reaction>, 3> searches_;
  py::list searchNotes_;
};

}  // namespace

void bindReaction(py::module_& m) {
  py::class_<PyReaction>(m, "Reaction", R"(A reaction among the species of a database.

Reaction(equation, *, db=None, title=None)
Reaction({name or index number: coefficient, ...}, *, water=None, db=None, title=None)

The equation is written as on the command line: "KYANITE = SILLIMANITE",
"BRUCITE = PERICLASE + H2O", "2 ANDALUSITE = 2 KYANITE", species by their
database name (any case) or index number, H2O for liquid water; an unknown
name is a ValueError naming the closest ones. In the dict form coefficients
are negative for reactants and water=COEF adds liquid water. Species come
from db (a Database, or what Database() takes: "hp62", a path; the shipped
magic.dat when None); dataset= is the same argument. A reaction that does
not conserve its elements and charge warns with kwolan.BalanceWarning (see
balance()). water_model="iapws95" evaluates liquid water, steam's fugacity
and the dielectric constant of the aqueous species with IAPWS-95 (Wagner and
Pruss 2002) at every pressure, on the default model's reference state at
25 C and 1 bar (None or "default": the program's own equation of state).

Example:
    >>> r = kwolan.Reaction("KYANITE = SILLIMANITE")
    >>> round(float(r.properties(T=500, P=2000)["dG"]), 1)   # cal
    -248.9
)")
      .def(py::init([](py::object species, std::optional<double> water, py::object db, py::object dataset,
                       std::optional<std::string> title, std::optional<std::string> waterModel) {
             // a Database, or what Database() takes (a dataset's name, a path)
             auto open = [](py::object given) -> std::shared_ptr<Database> {
               // A null pointer leaves the choice to the constructor, which then takes the default
               // database.
               if (given.is_none()) return nullptr;
               if (py::isinstance<Database>(given)) return given.cast<std::shared_ptr<Database>>();
               // Anything else goes through the Python class, so a name or path is understood here
               // just as Database() itself understands it.
               return py::module_::import("kwolan").attr("Database")(given).cast<std::shared_ptr<Database>>();
             };
             if (!db.is_none() && !dataset.is_none()) invalid("db and dataset name the same argument: give one");
             // When db is None the dataset argument is opened, and that may be None as well. The
             // object is returned by value; its species pointers stay good because they lead into
             // the shared Database, not into the object.
             return PyReaction(species, water, db.is_none() ? open(dataset) : open(db), title, waterModel);
           }),
           py::arg("species"), py::kw_only(), py::arg("water") = py::none(), py::arg("db") = py::none(),
           py::arg("dataset") = py::none(), py::arg("title") = py::none(), py::arg("water_model") = py::none())
      .def("properties", &PyReaction::properties, py::arg("T"), py::arg("P"), py::kw_only(), py::arg("threads") = 1,
           py::arg("progress") = false, py::arg("units") = py::none(), py::arg("activities") = py::none(),
           R"(The reaction's properties at T (deg C) and P (bar), broadcast as numpy does.

Returns a read-only mapping of float64 arrays: T, P, dCp (cal/K), dH (cal),
dS (cal/K), dG (cal), lnK, logK (ln K / 2.303), dV (cm3/mol), and
water_fugacity (bars) with liquid water, fugacity_coefficients (one column
per gas, in the order of .gases) with gases; .notes says why a point is NaN.
units="J" or "cal" chooses the unit of the energies (None: the database's,
J for a dataset's reaction); the result's .units says which.
Each point is evaluated as the program evaluates P-T pairs given one by one,
in the order given. threads=N (1 to 4 times the processors, at least 64
allowed) computes N contiguous parts in parallel, bit for bit the serial
numbers. progress=True shows how far a call is, on standard error when it
is a terminal, once it has taken 2 s (10^7 points take about 5 s serially).
.to_csv(path) and .to_pandas() give the command line's table.
activities={name: a} (each in (0, 1], H2O relative to the pure fluid; a = 1
for the others) gives dG at those activities, dG + RT ln Q; ln K as it is.

Example:
    >>> b = kwolan.Reaction("BRUCITE = PERICLASE + H2O")
    >>> p = b.properties(T=[300, 500], P=1000)
    >>> p["dG"].shape, p["water_fugacity"].shape
    ((2,), (2,))
)")
      .def("teq", &PyReaction::teq, py::arg("P"), py::kw_only(), py::arg("T_range"), py::arg("lnK") = 0.0,
           py::arg("xco2") = py::none(), py::arg("pfrac") = py::none(), py::arg("threads") = 1,
           py::arg("progress") = false, py::arg("activities") = py::none(),
           R"(The equilibrium temperature T(EQ) in deg C at each P (bar), between the ends of T_range (deg C).

lnK (default 0) is the target ln K; with xco2 (0 < XCO2 < 1; CO2 1305 and
steam 1301 among the gases) the T-XCO2 search of a CO2-H2O fluid, with
pfrac the search with one gas at P(gas) = pfrac * P. P, lnK and xco2
broadcast; NaN where the range holds no T(EQ), the reasons in .teq_notes.
threads and progress as for properties. activities={name: a}: T(EQ) at those
activities, where ln K = ln Q (not with lnK, xco2 or pfrac).

Example:
    >>> b = kwolan.Reaction("BRUCITE = PERICLASE + H2O")
    >>> [round(float(t), 1) for t in b.teq(P=[1, 1000], T_range=(100, 1200))]
    [276.6, 616.8]
)")
      .def("balance", &PyReaction::balance,
           R"(What the reaction leaves over: {element: excess, 'charge': excess}; {} when balanced.

Example:
    >>> kwolan.Reaction({"BRUCITE": -1, "PERICLASE": 1}).balance()   # warns with BalanceWarning
    {'O': -1.0, 'H': -2.0}
)")
      .def_property_readonly("species", &PyReaction::species, "[(Species, coefficient), ...] in the order given")
      .def_property_readonly("gases", &PyReaction::gases, "the gases (Species) in the order of fugacity_coefficients")
      .def_property_readonly("water", &PyReaction::water, "the coefficient of liquid water, or None")
      .def_property_readonly("units", &PyReaction::nativeUnits, "the unit of its data's energies: \"cal\" (the shipped database) or \"J\" (a dataset)")
      .def_property_readonly("title", &PyReaction::title, "the title (at most 80 characters): the equation unless given")
      .def_property_readonly("db", &PyReaction::database, "the Database the species come from")
      .def_property_readonly("shows_logK", &PyReaction::showsLogK,
                             "True when aqueous species take part (the program's tables then show log K)")
      .def_property_readonly("teq_notes", &PyReaction::searchNotes,
                             "[(index, text), ...]: the reasons of the NaNs of the last teq call")
      .def("__repr__", [](const PyReaction& r) { return "Reaction('" + r.title() + "')"; });
}

}  // namespace kw::python
