// kwolan.diagram: the P-T phase diagram of a set of phases, as the command
// `kwolan diagram` computes it, in lists, dicts and numpy arrays.
#include <pybind11/stl.h>

#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "python/bindings.h"

#ifdef KWOLAN_HAVE_DIAGRAM
#include "diagram/model.h"
#endif

namespace kw::python {

namespace {

#ifdef KWOLAN_HAVE_DIAGRAM

// The phases as names: a list of names or index numbers, or one text with
// the names separated by commas (as --phases takes them).
std::vector<std::string> phaseNames(py::handle phases) {
  std::vector<std::string> out;
  // Only spaces are trimmed, so a tab stays part of the name. A piece that is empty or all spaces
  // is refused, which makes "KYANITE,,SILLIMANITE" or a trailing comma an error rather than a
  // skipped entry.
  auto add = [&](std::string name) {
    const std::size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
    if (a == std::string::npos) invalid("phases: an empty name");
    out.push_back(name.substr(a, b - a + 1));
  };
  // The text case has to come before the iterable test: a Python str is iterable too, and would
  // fall apart into one-letter phases.
  if (py::isinstance<py::str>(phases)) {
    const std::string text = phases.cast<std::string>();
    std::size_t start = 0;
    // Each pass takes the piece from start up to the next comma and moves start past it. For "A,B"
    // the comma at 1 yields "A" and start becomes 2; the loop then ends and "B" is left for the
    // line after it.
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
      add(text.substr(start, comma - start));
    add(text.substr(start));
    return out;
  }
  if (!py::isinstance<py::iterable>(phases))
    invalid("phases: a list of names or index numbers, or the names in one text separated by commas");
  for (py::handle p : phases) {
    // A Python bool is also an int, so without this test True would pass the next one and become
    // the phase "1".
    if (py::isinstance<py::bool_>(p)) invalid("phases: a phase is named by its name or its index number, not by a bool");
    // An index number travels as its decimal text, 1305 as "1305", so names and numbers share one
    // list of strings.
    if (py::isinstance<py::int_>(p)) {
      out.push_back(std::to_string(p.cast<long>()));
    } else if (py::isinstance<py::str>(p)) {
      add(p.cast<std::string>());
    } else {
      invalid("phases: a phase is named by its name (str) or its index number (int), not by " +
              std::string(py::str(py::type::of(p).attr("__name__"))));
    }
  }
  // Only an empty iterable gets this far with nothing collected; the text form either adds a name
  // or is refused above.
  if (out.empty()) invalid("phases: no phase named");
  return out;
}

// The numbers are positions in d.system.phases and are not checked, so they must come from the
// same diagram d.
py::list names(const diagram::Diagram& d, const std::vector<std::size_t>& phases) {
  py::list out;
  for (std::size_t k : phases) out.append(d.system.phases[k].name);
  return out;
}

// The second coordinate of the points: P, or in a T-XCO2 section the
// fraction (under 'XCO2', with 'P' the section's pressure).
void place(py::dict& out, const diagram::Diagram& d, double second) {
  // With an isobar of 2000 and a second coordinate of 0.3 the dict gets P 2000 and XCO2 0.3;
  // without an isobar the second coordinate is itself the pressure and no XCO2 key is written.
  out["P"] = d.isobar ? *d.isobar : second;
  if (d.isobar) out["XCO2"] = second;
}

// The array form of place. In a section the P array repeats the isobar once per point, so P, XCO2
// and the caller's other columns have equal lengths.
void placeAll(py::dict& out, const diagram::Diagram& d, const std::vector<double>& second) {
  const auto n = static_cast<py::ssize_t>(second.size());
  py::array_t<double> P(n);
  auto p = P.mutable_unchecked<1>();
  for (py::ssize_t i = 0; i < n; ++i) p(i) = d.isobar ? *d.isobar : second[static_cast<std::size_t>(i)];
  out["P"] = P;
  // Given no base object, array_t copies the buffer, so the result does not depend on the caller's
  // vector staying alive.
  if (d.isobar) out["XCO2"] = py::array_t<double>(n, second.data());
}

// Turns the finished diagram into Python objects, so it must run with the interpreter lock held.
// Curves, invariants and boundaries refer to reactions by position from 0, while 'number' counts
// from 1.
py::dict result(const diagram::Diagram& d) {
  py::list phases;
  for (const diagram::Phase& p : d.system.phases) phases.append(p.name);

  py::list reactions;
  for (std::size_t r = 0; r < d.reactions.size(); ++r) {
    py::dict coef;  // in the reaction's order: the left side (negative) first
    const diagram::UnivariantReaction& u = d.reactions[r];
    // Two passes over the same participants: the first keeps the negative coefficients, the second
    // the rest. Coefficients 1, -2, 1 are thus inserted as -2, 1, 1, and the dict keeps that
    // order.
    for (int side = 0; side < 2; ++side)
      for (std::size_t i = 0; i < u.phases.size(); ++i)
        if ((u.coef[i] < 0) == (side == 0)) coef[py::str(d.system.phases[u.phases[i]].name)] = u.coef[i];
    // reactionTexts runs parallel to reactions: entry r of one belongs to entry r of the other.
    reactions.append(py::dict(py::arg("number") = r + 1, py::arg("text") = d.reactionTexts[r], py::arg("phases") = coef));
  }

  py::list curves;
  for (const diagram::Curve& c : d.curves) {
    const auto n = static_cast<py::ssize_t>(c.points.size());
    std::vector<double> second;
    py::array_t<double> T(n);
    py::array_t<bool> stable(n), invariant(n);
    // The unchecked views write straight into the arrays without testing bounds, so i must stay
    // below the n they were created with.
    auto t = T.mutable_unchecked<1>();
    auto s = stable.mutable_unchecked<1>(), v = invariant.mutable_unchecked<1>();
    for (py::ssize_t i = 0; i < n; ++i) {
      const diagram::CurvePoint& q = c.points[static_cast<std::size_t>(i)];
      // q.P is the second coordinate of the diagram, which in a section is the CO2 fraction. It is
      // collected apart so that placeAll can file it under the right key.
      second.push_back(q.P), t(i) = q.T, s(i) = q.stable, v(i) = q.invariant;
    }
    py::dict curve(py::arg("reaction") = c.reaction);
    placeAll(curve, d, second);
    curve["T"] = T, curve["stable"] = stable, curve["invariant"] = invariant;
    curves.append(curve);
  }

  py::list invariants;
  for (std::size_t i = 0; i < d.invariants.size(); ++i) {
    const diagram::InvariantPoint& ip = d.invariants[i];
    py::dict point(py::arg("number") = i + 1);
    place(point, d, ip.P);
    point["T"] = ip.T, point["phases"] = names(d, ip.phases), point["reactions"] = ip.reactions,
    point["stable"] = ip.stable;
    invariants.append(point);
  }

  py::list fields;
  for (const diagram::Field& f : d.fields) {
    py::list assemblages;
    for (const auto& a : f.assemblages) assemblages.append(names(d, a));
    py::dict field;
    place(field, d, f.P);
    field["T"] = f.T, field["assemblages"] = assemblages;
    fields.append(field);
  }

  py::list boundaries;
  for (const diagram::ModelBoundary& b : d.boundaries) {
    // The pieces of a boundary are joined into one run of points, and where one piece ends is not
    // kept: pieces of 3 and 2 points give arrays of 5. Pushing both coordinates in one step keeps
    // the two vectors equally long.
    std::vector<double> second, T;
    for (const auto& piece : b.pieces)
      for (const diagram::PT& q : piece) second.push_back(q.P), T.push_back(q.T);
    py::dict boundary(py::arg("phase") = d.system.phases[b.phase].name, py::arg("reactions") = b.reactions);
    placeAll(boundary, d, second);
    boundary["T"] = py::array_t<double>(static_cast<py::ssize_t>(T.size()), T.data());
    boundary["text"] = diagram::boundaryText(d, b);
    boundaries.append(boundary);
  }

  // Both branches of the isobar value are wrapped in py::object because a conditional expression
  // needs one common type for the float and for None.
  return py::dict(py::arg("phases") = phases, py::arg("reactions") = reactions, py::arg("curves") = curves,
                  py::arg("invariants") = invariants, py::arg("fields") = fields, py::arg("boundaries") = boundaries,
                  py::arg("isobar") = d.isobar ? py::object(py::float_(*d.isobar)) : py::object(py::none()));
}

#endif

using Range = std::pair<double, double>;

// Checks the arguments, fills a window and the options, builds the diagram with the lock released
// and converts it. The type held by P picks the kind of diagram: one number means a section and
// needs a pair in xco2, a pair means a P-T diagram with either no xco2 or a single fraction.
py::dict diagramOf(py::handle phases, std::variant<double, Range> P, Range T,
                   std::optional<std::variant<double, Range>> xco2, std::shared_ptr<Database> database,
                   std::optional<int> grid, std::optional<std::string> waterModel,
                   std::optional<std::map<std::string, double>> activities) {
#ifndef KWOLAN_HAVE_DIAGRAM
  (void)phases, (void)P, (void)T, (void)xco2, (void)database, (void)grid, (void)waterModel, (void)activities;
  // The function exists with the same signature in such a build, so a call gets this reason
  // instead of a missing attribute.
  throw std::runtime_error(
      "this build of kwolan has no phase diagrams (it was built without GLPK or PLplot: Debian packages "
      "libglpk-dev, libplplot-dev)");
#else
  const std::vector<std::string> list = phaseNames(phases);
  // Both ends are allowed: 3 and 1001 pass, 2 and 1002 do not. None skips the test and leaves the
  // builder's own node counts.
  if (grid && (*grid < 3 || *grid > 1001)) invalid("grid: a whole number from 3 to 1001");
  if (waterModel && *waterModel != "default" && *waterModel != "iapws95")
    invalid("water_model: \"default\" or \"iapws95\", not \"" + *waterModel + "\"");
  // This local shared pointer keeps the catalog alive while the build below runs without the lock.
  const std::shared_ptr<Database> d = database ? std::move(database) : defaultDatabase();
  const bool section = std::holds_alternative<double>(P);
  const bool xrange = xco2 && std::holds_alternative<Range>(*xco2);
  // These two checks leave only matching combinations of P and xco2. The std::get calls below rely
  // on that, as they would otherwise read an empty optional or the wrong alternative.
  if (section && !xrange) invalid("P: one pressure draws a T-XCO2 section, which needs xco2=(XMIN, XMAX)");
  if (xrange && !section) invalid("xco2=(XMIN, XMAX) draws a T-XCO2 section at one pressure: P=pressure");
  diagram::Window window;
  if (section) {
    // In a section the P members of the window carry the limits of the fraction: xco2=(0, 0.5)
    // gives Pmin 0 and Pmax 0.5. The pressure itself is passed to buildSection separately.
    window.Pmin = std::get<Range>(*xco2).first, window.Pmax = std::get<Range>(*xco2).second;
  } else {
    window.Pmin = std::get<Range>(P).first, window.Pmax = std::get<Range>(P).second;
  }
  window.Tmin = T.first, window.Tmax = T.second;
  std::optional<double> x;
  // A single fraction goes to diagram::build only; for a section x stays empty.
  if (xco2 && !xrange) x = std::get<double>(*xco2);
  diagram::BuildOptions options;
  if (grid) options.nT = options.nP = *grid;
  if (waterModel && *waterModel == "iapws95") options.water = WaterModelKind::Iapws95;
  if (activities) {
    // ln a of each phase named (names as given, any case)
    options.lnActivity.assign(list.size(), 0.0);
    // tolower is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    const auto lower = [](std::string t) {
      for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return t;
    };
    // A phase not named here keeps the 0 it was assigned, which is ln 1 and so an activity of 1.
    for (const auto& [name, a] : *activities) {
      // Written as a negated condition so that NaN is refused as well. Zero is excluded because
      // its logarithm is not finite; 1 is allowed.
      if (!(a > 0 && a <= 1)) invalid("activities: the activity of " + name + " is outside (0, 1]");
      std::size_t k = 0;
      while (k < list.size() && lower(list[k]) != lower(name)) ++k;
      // The search compares with the phases as the caller wrote them, so a phase given as 1305 has
      // to be called "1305" here too. Reaching the end of the list means no match.
      if (k == list.size()) invalid("activities: " + name + " is not among the phases");
      options.lnActivity[k] = std::log(a);
    }
  }
  diagram::Diagram built;
  // Carries the builder's message out of the unlocked block, so that invalid is called with the
  // lock held again.
  std::string error;
  {
    // Nothing in this block may touch a Python object: the names, window, options and catalog are
    // all plain C++ data. The lock returns when the block ends, also if another exception leaves
    // it, and result needs it back.
    py::gil_scoped_release unlocked;
    try {
      built = section ? diagram::buildSection(d->catalog, list, std::get<double>(P), window, options)
                      : diagram::build(d->catalog, list, window, x, options);
    } catch (const diagram::DiagramError& e) {
      error = e.what();
    }
  }
  if (!error.empty()) invalid(error);
  return result(built);
#endif
}

}  // namespace

void bindDiagram(py::module_& m) {
#ifdef KWOLAN_HAVE_DIAGRAM
  m.attr("has_diagrams") = true;
#else
  m.attr("has_diagrams") = false;
#endif
  m.def("diagram", &diagramOf, py::arg("phases"), py::arg("P") = std::make_pair(1.0, 10000.0),
        py::arg("T") = std::make_pair(200.0, 1000.0), py::arg("xco2") = py::none(), py::arg("db") = py::none(),
        py::arg("grid") = py::none(), py::arg("water_model") = py::none(), py::arg("activities") = py::none(),
        "diagram(phases, P=(Pmin, Pmax), T=(Tmin, Tmax), xco2=None, db=None, grid=None, water_model=None,\n"
        "        activities=None) -> dict\n"
        "diagram(phases, P=pressure, T=(Tmin, Tmax), xco2=(XMIN, XMAX), ...) -> dict (a T-XCO2 section)\n\n"
        "The P-T phase diagram of the phases, as `kwolan diagram` computes it: every univariant reaction among\n"
        "them, the curve where each is at equilibrium inside the window (P in bar, T in deg C), where each\n"
        "curve is stable, the invariant points and the fields.\n\n"
        "phases: names (any case) or index numbers of the database db (the shipped one when None), or one\n"
        "text with the names separated by commas; H2O is water (liquid water or steam at P(H2O) = P), CO2 gas\n"
        "1305. With xco2, H2O and CO2 are the components of a CO2-H2O fluid of that CO2 fraction. grid: nodes\n"
        "along each axis on which the curves are traced (81 when None, 3 to 1001). water_model=\"iapws95\": water\n"
        "from IAPWS-95 (None or \"default\": the program's equation of state), as Reaction's water_model.\n"
        "activities: {name: a} of phases (each in (0, 1]): each G takes RT ln a, every reaction drawn at its\n"
        "activities.\n\n"
        "With one pressure P and xco2=(XMIN, XMAX) within 0 to 1, the isobaric T-XCO2 section: every point\n"
        "then has 'XCO2' (the fluid's CO2 fraction) beside 'P' (the section's pressure, also 'isobar').\n\n"
        "The result:\n"
        "  'phases'     the phases' names, in the order given\n"
        "  'reactions'  [{'number': 2, 'text': 'KYANITE = SILLIMANITE', 'phases': {'KYANITE': -1, 'SILLIMANITE': 1}},\n"
        "               ...]: smallest integer coefficients, negative on the left (low-temperature) side;\n"
        "               'number' as the console, the CSV and the figure number it (its position + 1)\n"
        "  'curves'     [{'reaction': i, 'P': array, 'T': array, 'stable': bool array, 'invariant': bool array}]:\n"
        "               the connected pieces of the curves, points in order along each piece, i the index\n"
        "               into 'reactions'; 'invariant' marks the invariant points put into the piece\n"
        "  'invariants' [{'number': n, 'P': bar, 'T': deg C, 'phases': [names], 'reactions': [i, ...],\n"
        "               'stable': bool}]: 'reactions' by position in 'reactions'; the figure marks it In\n"
        "  'fields'     [{'P': bar, 'T': deg C, 'assemblages': [[names], ...]}]: a point inside each field\n"
        "               and its stable assemblages\n"
        "  'boundaries' [{'phase': name, 'reactions': [i, ...], 'P': array, 'T': array, 'text': str}]: where the\n"
        "               model of a phase changes and the reactions' energies change sign there without an\n"
        "               equilibrium (never part of a curve)\n"
        "  'isobar'     the pressure of a T-XCO2 section, None for a P-T diagram\n\n"
        "What the program refuses (no reaction among the phases, more than 12 phases, an unknown name, a\n"
        "formula that cannot be read, a window that is no window) raises ValueError with its one line. The\n"
        "interpreter lock is released while the diagram is built. kwolan.has_diagrams is False when this\n"
        "build has no diagrams; diagram() then raises RuntimeError.\n\n"
        "Example:\n"
        "    >>> d = kwolan.diagram(\"KYANITE,ANDALUSITE,SILLIMANITE\", P=(1, 10000), T=(200, 1000))\n"
        "    >>> len(d[\"reactions\"]), [round(i[\"T\"], 1) for i in d[\"invariants\"]]   # deg C\n"
        "    (3, [501.2])\n");
}

}  // namespace kw::python
