// kwolan.Reaction: participants by name or index number, properties at
// points, equilibrium temperatures, the balance of elements and charge.
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <optional>
#include <sstream>

#include "chem/formula.h"
#include "core/reaction.h"
#include "database/build.h"
#include "python/bindings.h"

namespace kw::python {

namespace {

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
    std::string& side = c < 0 ? left : right;
    side += (side.empty() ? "" : " + ") + coefText(c) + name;
  };
  for (const auto& p : parts)
    if (p.coef != 0) add(p.coef, p.species->name);
  if (water && *water != 0) add(*water, "H2O");
  return left + " = " + right;
}

class PyReaction {
 public:
  PyReaction(const py::dict& species, std::optional<double> water, std::shared_ptr<Database> database,
             std::optional<std::string> title)
      : db_(database ? std::move(database) : defaultDatabase()), water_(water) {
    for (auto [key, value] : species) add(key, value);
    if (parts_.empty() && !water_) invalid("a reaction needs at least one participant");
    if (water_ && !std::isfinite(*water_)) invalid("the coefficient of water is not a finite number");
    title_ = title ? *title : equation(parts_, water_);
    if (title_.size() > 80) title_.resize(80);
    tables_ = build(false, SearchKind::Plain);
  }

  PropertiesResult properties(py::handle T, py::handle P, py::handle threadsArg) const {
    const std::size_t threads = threadCount(threadsArg);
    Inputs in = broadcastInputs({{"T", T}, {"P", P}});
    checkPoints(in.data(0), in.data(1), in.size);
    PointTable t;
    {
      py::gil_scoped_release unlocked;
      t = evaluatePoints(tables_, in.data(1), in.data(0), in.size, threads);
    }
    return result(std::move(t), in);
  }

  py::array teq(py::handle P, const std::pair<double, double>& range, py::handle lnK, py::handle xco2,
                std::optional<double> pfrac, py::handle threadsArg) {
    const std::size_t threads = threadCount(threadsArg);
    const SearchSpec wanted = searchSpec(range, xco2, pfrac);
    const Reaction& r = searchReaction(wanted.kind);
    Inputs in = broadcastInputs({{"P", P}, {"lnK", lnK}, {"xco2", xco2.is_none() ? py::float_(1.0) : xco2}});
    checkSearchPoints(r, wanted, in);
    std::vector<PointNote> notes;
    std::vector<double> T;
    {
      py::gil_scoped_release unlocked;
      T = searchPoints(r, wanted, in.data(0), in.data(2), in.data(1), in.size, threads, notes);
    }
    searchNotes_ = noteList(notes, in.shape);
    return column(std::move(T), in.shape);
  }

  py::dict balance() const {
    std::vector<chem::Term> terms;
    for (const auto& p : parts_)
      terms.push_back({p.coef, p.species->formula, p.species->kind == db::Kind::Aqueous});
    if (water_) terms.push_back({*water_, "H2O", false});
    const chem::Imbalance im = chem::balance(terms);
    py::dict out;
    for (const auto& e : im.elements) out[py::str(e.symbol)] = e.count;
    if (im.charge != 0) out["charge"] = im.charge;
    return out;
  }

  py::list species() const {
    py::list out;
    for (const auto& p : parts_) out.append(py::make_tuple(*p.species, p.coef));
    return out;
  }

  // The gases in the order of the fugacity coefficients.
  py::list gases() const {
    py::list out;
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
  void add(py::handle key, py::handle value) {
    if (py::isinstance<py::str>(key)) {
      const std::string name = py::str(key).attr("strip")().attr("upper")().cast<std::string>();
      if ((name == "H2O" || name == "WATER") && !db_->catalog.byName(name))
        invalid("liquid water takes part as water=COEFFICIENT, not among the species");
    }
    if (py::isinstance<py::int_>(key) && !py::isinstance<py::bool_>(key) && key.cast<long>() == 0)
      invalid("liquid water takes part as water=COEFFICIENT, not as index number 0");
    const db::Species& s = resolveSpecies(*db_, key);
    double coef = 0;
    try {
      coef = value.cast<double>();
    } catch (const py::cast_error&) {
      invalid("the coefficient of " + s.name + " is not a number");
    }
    if (!std::isfinite(coef)) invalid("the coefficient of " + s.name + " is not a finite number");
    for (const auto& p : parts_)
      if (p.species == &s) invalid(s.name + " (" + std::to_string(s.index) + ") appears twice in the reaction");
    parts_.push_back({&s, coef});
  }

  Reaction build(bool teq, SearchKind kind) const {
    ReactionRequest q;
    q.title = title_;
    for (const auto& p : parts_) q.species.push_back({p.species->index, p.coef});
    q.water = water_.has_value();
    q.waterCoef = water_.value_or(0.0);
    q.teq = teq;
    q.kind = kind;
    return buildReaction(db_->catalog, q);
  }

  const Reaction& searchReaction(SearchKind kind) {
    auto& slot = searches_[static_cast<std::size_t>(kind) - 1];
    if (!slot) slot = build(true, kind);
    return *slot;
  }

  // 1 to maxThreads(); TypeError for what is not an int.
  static std::size_t threadCount(py::handle threads) {
    if (py::isinstance<py::bool_>(threads) || !py::isinstance<py::int_>(threads))
      throw py::type_error("threads must be an int, not " + std::string(py::str(py::type::of(threads).attr("__name__"))));
    const std::string shown = py::str(threads);
    const std::size_t limit = maxThreads();
    if (threads < py::int_(1)) invalid("threads must be 1 or more, not " + shown);
    if (threads > py::int_(limit))
      invalid("threads must be at most " + std::to_string(limit) +
              " (4 times the processors, at least 64), not " + shown);
    return threads.cast<std::size_t>();
  }

  static void checkPoints(const double* T, const double* P, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!(T[i] > -273.15)) invalid("T: a temperature must lie above -273.15 degrees C");
      if (!(P[i] >= 0.0)) invalid("P: a pressure must not be negative");
    }
  }

  bool hasGas(int index) const {
    for (const auto& p : parts_)
      if (p.species->index == index) return true;
    return false;
  }

  SearchSpec searchSpec(const std::pair<double, double>& range, py::handle xco2, std::optional<double> pfrac) const {
    SearchSpec wanted;
    wanted.TLO = range.first;
    wanted.THI = range.second;
    if (!std::isfinite(wanted.TLO) || !std::isfinite(wanted.THI)) invalid("T_range: the ends must be finite numbers");
    if (!(wanted.THI > wanted.TLO)) invalid("T_range: TMAX must be above TMIN");
    if (!(wanted.TLO > -273.15)) invalid("T_range: TMIN must lie above -273.15 degrees C");
    if (!xco2.is_none() && pfrac) invalid("xco2 and pfrac cannot be combined: choose one kind of search");
    if (!xco2.is_none()) {
      if (!hasGas(1305) && !hasGas(1301)) invalid("xco2 needs CO2 (1305) or steam (1301) among the gases");
      wanted.kind = SearchKind::Fluid;
    } else if (pfrac) {
      if (tables_.rxn.NGAS != 1) invalid("pfrac needs a reaction with exactly one gas");
      if (!(*pfrac > 0.0) || !std::isfinite(*pfrac)) invalid("pfrac: P(fluid)/P(total) must be positive");
      wanted.kind = SearchKind::Gas;
      wanted.PFRAC = *pfrac;
    }
    return wanted;
  }

  static void checkSearchPoints(const Reaction& r, const SearchSpec& wanted, const Inputs& in) {
    for (std::size_t i = 0; i < in.size; ++i) {
      if (!(in.data(0)[i] > 0.0)) invalid("P: a pressure must be positive");
      if (wanted.kind != SearchKind::Fluid) continue;
      const double x = in.data(2)[i];
      if (!(x >= 0.0 && x <= 1.0)) invalid("xco2: XCO2 must lie between 0 and 1");
      if (r.modes.CGAS != 0.0 && !(x > 0.0)) invalid("xco2: XCO2 must be above 0 when CO2 takes part");
      if (r.modes.CSTM != 0.0 && !(x < 1.0)) invalid("xco2: XCO2 must be below 1 when steam takes part");
    }
  }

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
    if (t.ngas > 0)
      out.columns.emplace_back("fugacity_coefficients", column(std::move(t.fugacity), in.shape, t.ngas));
    out.notes = noteList(t.notes, in.shape);
    return out;
  }

  std::shared_ptr<Database> db_;
  std::vector<Participant> parts_;
  std::optional<double> water_;
  std::string title_;
  Reaction tables_;
  std::array<std::optional<Reaction>, 3> searches_;
  py::list searchNotes_;
};

}  // namespace

void bindReaction(py::module_& m) {
  py::class_<PyReaction>(m, "Reaction",
                         "A reaction: Reaction({name or index: coefficient, ...}, water=None, db=None).\n\n"
                         "Coefficients are negative for reactants; water=COEF adds liquid water. Species come "
                         "from db (the shipped database when None).")
      .def(py::init<const py::dict&, std::optional<double>, std::shared_ptr<Database>, std::optional<std::string>>(),
           py::arg("species"), py::kw_only(), py::arg("water") = py::none(), py::arg("db") = py::none(),
           py::arg("title") = py::none())
      .def("properties", &PyReaction::properties, py::arg("T"), py::arg("P"), py::kw_only(), py::arg("threads") = 1,
           "dCp, dH, dS, dG, lnK, logK, dV (and water_fugacity, fugacity_coefficients) at T (deg C) and P (bar), "
           "broadcast as numpy does; each point is evaluated as the program evaluates P-T pairs given one by "
           "one, `threads` contiguous parts of the points in parallel.")
      .def("teq", &PyReaction::teq, py::arg("P"), py::kw_only(), py::arg("T_range"), py::arg("lnK") = 0.0,
           py::arg("xco2") = py::none(), py::arg("pfrac") = py::none(), py::arg("threads") = 1,
           "T(EQ) in deg C at each P (bar) between the ends of T_range, NaN where there is none; with xco2 the "
           "T-XCO2 search of a CO2-H2O fluid, with pfrac the search with one gas at P(gas) = pfrac * P. The "
           "reasons of the NaNs are in .teq_notes afterwards.")
      .def("balance", &PyReaction::balance,
           "What the reaction leaves over, element: excess (and 'charge'); empty when balanced.")
      .def_property_readonly("species", &PyReaction::species, "(Species, coefficient) in the order given")
      .def_property_readonly("gases", &PyReaction::gases, "the gases in the order of fugacity_coefficients")
      .def_property_readonly("water", &PyReaction::water)
      .def_property_readonly("title", &PyReaction::title)
      .def_property_readonly("db", &PyReaction::database)
      .def_property_readonly("shows_logK", &PyReaction::showsLogK,
                             "True when aqueous species take part (the program's tables then show log K)")
      .def_property_readonly("teq_notes", &PyReaction::searchNotes, "(index, text) of the last teq call")
      .def("__repr__", [](const PyReaction& r) { return "Reaction('" + r.title() + "')"; });
}

}  // namespace kw::python
