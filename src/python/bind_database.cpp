// kwolan.Database and kwolan.Species.
#include <pybind11/stl.h>

#include <filesystem>
#include <sstream>

#include "fortio/fortio.h"
#include "python/bindings.h"
#include "python/database_path.h"

namespace kw::python {

namespace {

// Asks Python where the package was loaded from. A failed import or a missing __file__ gives an
// empty string instead of an error, so openDefault() can still build its candidates.
std::string moduleFile() {
  try {
    return py::module_::import("kwolan").attr("__file__").cast<std::string>();
  } catch (const py::error_already_set&) {
    return "";
  }
}

// Both ways of opening a database end here. The error_code overload makes a missing path, a
// directory or a failed lookup all answer false, and each becomes FileNotFoundError.
std::shared_ptr<Database> load(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    // The Python error has to be set before the throw, because error_already_set picks up the
    // pending error when it is constructed.
    PyErr_SetString(PyExc_FileNotFoundError, (path + ": no such database file").c_str());
    throw py::error_already_set();
  }
  auto d = std::make_shared<Database>();
  {
    // Other Python threads may run while the file is read, so nothing in this block may touch a
    // Python object. The lock is taken back at the closing brace, also when load throws, before
    // the exception is turned into a Python one.
    py::gil_scoped_release unlocked;
    d->catalog = db::Catalog::load(path);
  }
  d->path = path;
  return d;
}

std::shared_ptr<Database> openDefault() {
  const std::vector<std::string> candidates = databaseCandidates(moduleFile());
  const std::string path = firstExisting(candidates);
  if (path.empty()) {
    std::string tried;
    for (const std::string& c : candidates) tried += (tried.empty() ? "" : ", ") + c;
    throw py::value_error("magic.dat not found (looked for " + tried +
                          "); name the file: kwolan.Database(\"path/magic.dat\")");
  }
  return load(path);
}

std::string speciesRepr(const db::Species& s) {
  std::ostringstream os;
  os << "Species(" << s.index << ", '" << s.name << "', '" << s.formula << "', '" << db::kindName(s.kind) << "')";
  return os.str();
}

std::string databaseRepr(const Database& d) {
  std::ostringstream os;
  os << "Database('" << d.path << "': " << d.catalog.count(db::Kind::Mineral) << " minerals, "
     << d.catalog.count(db::Kind::TransitionMineral) << " minerals with transitions, "
     << d.catalog.count(db::Kind::Aqueous) << " aqueous species, " << d.catalog.count(db::Kind::Gas) << " gases)";
  return os.str();
}

// append() converts an lvalue by copying it, so the list holds its own Species objects, which stay
// valid after the Database is gone.
py::list found(const Database& d, const std::string& text) {
  py::list out;
  for (const db::Species* s : d.catalog.search(text)) out.append(*s);
  return out;
}

}  // namespace

// Must not return: resolveSpecies() ends in a call to it without a return statement of its own.
void invalid(const std::string& text) { throw py::value_error(text); }

std::shared_ptr<Database> defaultDatabase() {
  static std::shared_ptr<Database> shipped;  // read at the first call
  // When openDefault() throws, nothing is assigned, so the next call searches again instead of
  // remembering the failure.
  if (!shipped) shipped = openDefault();  // under the interpreter lock
  return shipped;
}

// The reference leads into the catalog of d, so it must not be kept longer than d. The "species"
// method returns it by value, which hands Python a copy.
const db::Species& resolveSpecies(const Database& d, py::handle key) {
  // Python's bool is a subclass of int, so this test has to come before the int test; otherwise
  // True would be looked up as index 1.
  if (py::isinstance<py::bool_>(key)) invalid("a species is named by its name or its index number, not by a bool");
  if (py::isinstance<py::int_>(key)) {
    const long index = key.cast<long>();
    // The comparison with the long undoes the narrowing to int: where long has 64 bits, 4294967297
    // narrows to 1, but a species with index 1 does not equal it and the key is rejected.
    if (const db::Species* s = d.catalog.byIndex(static_cast<int>(index)); s && s->index == index) return *s;
    invalid("index number " + std::to_string(index) + " not found in " + d.path);
  }
  if (!py::isinstance<py::str>(key))
    invalid("a species is named by its name (str) or its index number (int), not by " +
            std::string(py::str(py::type::of(key).attr("__name__"))));
  const std::string name = key.cast<std::string>();
  if (const db::Species* s = d.catalog.byName(name)) return *s;
  std::string msg = "no species named \"" + name + "\" in " + d.path;
  const auto near = d.catalog.search(name);
  // At most five near names are added; with no match the message ends after the path.
  for (std::size_t i = 0; i < near.size() && i < 5; ++i) msg += (i == 0 ? "; names containing it: " : ", ") + near[i]->name;
  invalid(msg);
}

void bindDatabase(py::module_& m) {
  // Registered before Database so that the signatures in its docstrings can show the Python name
  // Species. Lookups hand out copies, so equality goes by index and name instead of identity; the
  // hash uses the index alone, which still gives equal objects equal hashes.
  py::class_<db::Species>(m, "Species", "A species of the database: index number, name, formula and kind.")
      .def_readonly("index", &db::Species::index)
      .def_readonly("name", &db::Species::name)
      .def_readonly("formula", &db::Species::formula)
      .def_property_readonly("kind", [](const db::Species& s) { return std::string(db::kindName(s.kind)); },
                             "\"mineral\", \"transition mineral\", \"aqueous\" or \"gas\"")
      .def_readonly("G", &db::Species::G, "cal/mol at 25 C and 1 bar")
      .def_readonly("H", &db::Species::H, "cal/mol at 25 C and 1 bar")
      .def_readonly("S", &db::Species::S, "cal/(mol K) at 25 C and 1 bar")
      .def_readonly("V", &db::Species::V, "cm3/mol at 25 C and 1 bar")
      .def_readonly("upper_limit_K", &db::Species::upperLimitK,
                    "the temperature (K) above which the data do not hold, or None")
      .def("__eq__", [](const db::Species& a, const db::Species& b) { return a.index == b.index && a.name == b.name; })
      .def("__hash__", [](const db::Species& s) { return std::hash<int>()(s.index); })
      .def("__repr__", &speciesRepr);

  // The shared_ptr holder matches what load() and defaultDatabase() return. Each Database()
  // therefore shares the one cached object, while Database(path) reads its file anew every time.
  py::class_<Database, std::shared_ptr<Database>>(m, "Database",
                                                   "A species database in the MAGIC.DAT layout.\n\n"
                                                   "Database() reads the shipped magic.dat ($KWOLAN_LIB/magic.dat "
                                                   "first when KWOLAN_LIB is set);\nDatabase(path) reads that file.")
      .def(py::init([](std::optional<std::string> path) {
             return path ? load(*path) : defaultDatabase();
           }),
           py::arg("path") = py::none())
      .def_readonly("path", &Database::path)
      .def(
          "species", [](const Database& d, py::handle key) { return resolveSpecies(d, key); }, py::arg("key"),
          "The species of this name (case and blanks ignored) or index number.")
      .def("find", &found, py::arg("text"),
           "Every species whose name or formula contains the text (case ignored), in file order.")
      .def("__len__", [](const Database& d) { return d.catalog.species().size(); })
      .def("__iter__", [](const Database& d) { return py::iter(found(d, "")); })
      .def("__repr__", &databaseRepr);
}

}  // namespace kw::python
