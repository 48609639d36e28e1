// kwolan.Database and kwolan.Species.
#include <pybind11/stl.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "cli/equation.h"
#include "cli/options.h"
#include "database/dataset_catalog.h"
#include "fortio/fortio.h"
#include "database/names.h"
#include "python/bindings.h"
#include "python/database_path.h"

namespace kw::python {

namespace {

// A failed import or a missing __file__ gives an empty string instead of a Python error, so the
// search for the database goes on with whatever candidates need no module path.
std::string moduleFile() {
  try {
    return py::module_::import("kwolan").attr("__file__").cast<std::string>();
  } catch (const py::error_already_set&) {
    return "";
  }
}

// The Python error must be set first, because error_already_set takes over the pending error when
// it is constructed. This way the exact exception type reaches the caller.
[[noreturn]] void fileError(PyObject* type, const std::string& text) {
  PyErr_SetString(type, text.c_str());
  throw py::error_already_set();
}

// FileNotFoundError, IsADirectoryError or ValueError (a device, a pipe)
// saying why the file cannot be a database; PermissionError when it cannot
// be read.
void checkDatabaseFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The overload with an error code does not throw, so each failure can be given its own Python
  // exception below.
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    // A missing file may show as this error code or only as a status of type not_found; both end
    // in FileNotFoundError. Other failures, such as a parent directory that may not be searched,
    // become OSError with the system's text.
    if (ec && ec != std::errc::no_such_file_or_directory)
      fileError(PyExc_OSError, path + ": " + ec.message());
    fileError(PyExc_FileNotFoundError, path + ": no such file");
  }
  // Tested before the general check for regular files, which would otherwise turn a directory into
  // a ValueError.
  if (fs::is_directory(st)) fileError(PyExc_IsADirectoryError, path + ": a directory, not a database file");
  if (!fs::is_regular_file(st)) {
    const char* kind = fs::is_character_file(st) ? "a character device"
                       : fs::is_block_file(st)  ? "a block device"
                       : fs::is_fifo(st)        ? "a pipe"
                       : fs::is_socket(st)      ? "a socket"
                                                : "not a regular file";
    fileError(PyExc_ValueError, path + ": " + kind + ", not a database file");
  }
  // Comes last, so that a directory or pipe without read permission is reported for what it is and
  // not as a PermissionError.
  if (::access(path.c_str(), R_OK) != 0) fileError(PyExc_PermissionError, path + ": " + std::strerror(errno));
}

// The check runs while the interpreter lock is held, since it raises Python errors; only the
// parsing after it runs unlocked.
std::shared_ptr<Database> load(const std::string& path) {
  checkDatabaseFile(path);
  auto d = std::make_shared<Database>();
  {
    // Lets other Python threads run during the read, so nothing in this block may touch a Python
    // object. The lock is taken back at the closing brace, also when load throws.
    py::gil_scoped_release unlocked;
    d->catalog = db::Catalog::load(path);
  }
  d->path = path;
  return d;
}

// Takes the first candidate that exists. When there is none, the error lists every place tried,
// separated by commas, so the user sees where the file was expected.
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

// The comparison is exact, case included: "HP62" does not match "hp62", and the Database
// constructor then treats it as a path.
bool isDatasetName(const std::string& name) {
  for (const std::string& n : datasets::datasetNames())
    if (n == name) return true;
  return false;
}

// A dataset by name; water: None (its default), "iapws95", "ps94" or "seed".
std::shared_ptr<Database> loadDataset(const std::string& name, std::optional<std::string> water) {
  // Each candidate's file name is replaced by "datasets": /usr/share/kwolan/magic.dat adds the
  // directory /usr/share/kwolan/datasets. The magic.dat itself need not exist for that.
  datasets::DatasetOptions options;
  // beside each place the shipped database is looked for
  for (const std::string& c : databaseCandidates(moduleFile()))
    options.directories.push_back((std::filesystem::path(c).parent_path() / "datasets").string());
  // Without a water argument options.water keeps its initial value, which leaves the choice to the
  // dataset. An unknown word throws before anything is loaded.
  if (water) {
    if (*water == "iapws95")
      options.water = datasets::WaterChoice::Iapws95;
    else if (*water == "ps94")
      options.water = datasets::WaterChoice::PitzerSterner;
    else if (*water == "seed")
      options.water = datasets::WaterChoice::Seed;
    else
      invalid("water: \"iapws95\", \"ps94\" or \"seed\", not \"" + *water + "\"");
  }
  auto d = std::make_shared<Database>();
  // The lock is released inside the try block, so unwinding has taken it back by the time the
  // handler runs. Only DatasetError becomes a ValueError here; other exceptions pass on unchanged.
  try {
    py::gil_scoped_release unlocked;
    d->dataset = datasets::loadDataset(name, options);
    d->catalog = db::datasetCatalog(d->dataset);
  } catch (const datasets::DatasetError& e) {
    invalid(e.what());
  }
  // Holds the dataset's name, not a file. It is what repr shows and what messages such as "index
  // number 7 not found in hp62" end with.
  d->path = name;
  return d;
}

// Gives for example Species(38, 'KYANITE', 'Al2SiO5', 'mineral').
std::string speciesRepr(const db::Species& s) {
  std::ostringstream os;
  os << "Species(" << s.index << ", '" << s.name << "', '" << s.formula << "', '" << db::kindName(s.kind) << "')";
  return os.str();
}

std::string databaseRepr(const Database& d) {
  std::ostringstream os;
  // The dataset member is set only by loadDataset, so it tells the two sorts of database apart;
  // the units property makes the same test.
  if (d.dataset) {
    os << "Database('" << d.path << "': " << d.catalog.species().size() << " end-members, energies in J)";
    return os.str();
  }
  os << "Database('" << d.path << "': " << d.catalog.count(db::Kind::Mineral) << " minerals, "
     << d.catalog.count(db::Kind::TransitionMineral) << " minerals with transitions, "
     << d.catalog.count(db::Kind::Aqueous) << " aqueous species, " << d.catalog.count(db::Kind::Gas) << " gases)";
  return os.str();
}

// Appending a dereferenced species makes pybind11 copy it, so the list stays valid after the
// database is gone. The order is that of the catalog's search.
py::list found(const Database& d, const std::string& text) {
  py::list out;
  for (const db::Species* s : d.catalog.search(text)) out.append(*s);
  return out;
}

}  // namespace

// Never returns. resolveSpecies has no return statement after its calls and loadDataset would go
// on with an unset choice, so it has to keep throwing.
void invalid(const std::string& text) { throw py::value_error(text); }

// All callers share one catalog. When opening fails, the exception leaves the pointer empty, so a
// later call tries again, for instance after KWOLAN_LIB has been set.
std::shared_ptr<Database> defaultDatabase() {
  static std::shared_ptr<Database> shipped;  // read at the first call
  if (!shipped) shipped = openDefault();  // under the interpreter lock
  return shipped;
}

// The result refers to an entry of the catalog, so C++ callers must keep the database alive while
// they use it. The Python method "species" returns a copy instead, because its lambda returns by
// value.
const db::Species& resolveSpecies(const Database& d, py::handle key) {
  // Has to precede the test for int: bool is a subclass of int in Python, so True would otherwise
  // be looked up as index number 1.
  if (py::isinstance<py::bool_>(key)) throw py::type_error("a species is named by its name or its index number, not by a bool");
  if (py::isinstance<py::int_>(key)) {
    // Compared as Python integers, which have no size limit, before any conversion. A key such as
    // 2**40 thus gives the usual "not found" ValueError instead of an overflow in the cast or a
    // truncated index.
    if (key < py::int_(INT_MIN) || key > py::int_(INT_MAX))
      invalid("index number " + std::string(py::str(key)) + " not found in " + d.path);
    const long index = key.cast<long>();
    // The entry counts only if its own index equals the number asked for; otherwise control falls
    // to the error below.
    if (const db::Species* s = d.catalog.byIndex(static_cast<int>(index)); s && s->index == index) return *s;
    invalid("index number " + std::to_string(index) + " not found in " + d.path);
  }
  // Nothing is converted: a float such as 38.0 is a TypeError even though its value is whole.
  if (!py::isinstance<py::str>(key))
    throw py::type_error("a species is named by its name (str) or its index number (int), not by " +
                         std::string(py::str(py::type::of(key).attr("__name__"))));
  const std::string name = key.cast<std::string>();
  try {
    return *db::resolveName(d.catalog, name, db::WaterName::Steam);
  } catch (const db::NameError& e) {
    invalid(e.what());
  }
}

// Species is registered before Database so that the signatures pybind11 generates for Database can
// use its Python name. Two species are equal when index and name agree, whatever database they
// come from and whatever their values; the hash uses the index alone, so equal species hash alike.
void bindDatabase(py::module_& m) {
  py::class_<db::Species>(m, "Species", R"(A species of the database: index number, name, formula and kind, with its
reference values at 25 C and 1 bar (G and H in cal/mol, S in cal/(mol K),
V in cm3/mol). Got from Database.species, Database.find or Reaction.species.

Example:
    >>> s = kwolan.Database().species("KYANITE")
    >>> s.index, s.formula, s.kind, s.V   # V in cm3/mol
    (38, 'Al2SiO5', 'mineral', 44.09)
)")
      .def_readonly("index", &db::Species::index)
      .def_readonly("name", &db::Species::name)
      .def_readonly("formula", &db::Species::formula)
      .def_property_readonly("kind", [](const db::Species& s) { return std::string(db::kindName(s.kind)); },
                             "\"mineral\", \"transition mineral\", \"aqueous\" or \"gas\"")
      .def_readonly("G", &db::Species::G, "cal/mol at 25 C and 1 bar (J/mol for a dataset)")
      .def_readonly("H", &db::Species::H, "cal/mol at 25 C and 1 bar (J/mol for a dataset)")
      .def_readonly("S", &db::Species::S, "cal/(mol K) at 25 C and 1 bar (J/(mol K) for a dataset)")
      .def_readonly("V", &db::Species::V, "cm3/mol at 25 C and 1 bar")
      .def_readonly("upper_limit_K", &db::Species::upperLimitK,
                    "the temperature (K) above which the data do not hold, or None")
      .def("__eq__", [](const db::Species& a, const db::Species& b) { return a.index == b.index && a.name == b.name; })
      .def("__hash__", [](const db::Species& s) { return std::hash<int>()(s.index); })
      .def("__repr__", &speciesRepr);

  // The shared_ptr holder lets several Python objects own one C++ database: each Database()
  // without arguments wraps the instance kept by defaultDatabase, which is not read again.
  py::class_<Database, std::shared_ptr<Database>>(m, "Database", R"(A species database in the MAGIC.DAT layout.

Database() is the shipped magic.dat: $KWOLAN_LIB/magic.dat when KWOLAN_LIB
is set, else the installation's share/kwolan/magic.dat, found from the
module's own file wherever the installation is. Database(path) reads that
file (str or os.PathLike): FileNotFoundError, IsADirectoryError or
ValueError saying why a path is no database file, ValueError naming the
line of a record that cannot be read. Database("hp62") (or hp633, hp634,
hp635, hp636, berman) is an internally consistent dataset, its energies in
J and its names as the dataset spells them; water="iapws95" (the default of
the Holland-Powell datasets), "ps94" (their ideal-gas row with
Pitzer-Sterner) or "seed" (Berman's default, the shipped water model)
chooses its H2O. len(db) is the number of species;
iterating gives them in file order.

Example:
    >>> db = kwolan.Database()
    >>> db.species(40).name, [s.name for s in db.find("al2sio5")]
    ('SILLIMANITE', ['KYANITE', 'ANDALUSITE', 'SILLIMANITE'])
)")
      .def(py::init([](py::object path, std::optional<std::string> water) {
             if (path.is_none() && !water) return defaultDatabase();
             // Only a str can name a dataset; a pathlib.Path("hp62") goes on to be read as a file.
             if (py::isinstance<py::str>(path)) {
               const std::string name = path.cast<std::string>();
               std::error_code ec;
               if (name == "helgeson" && !water) return defaultDatabase();
               // An existing file of that name wins over the dataset, so a file "hp62" in the
               // working directory is read as a database. The error code keeps exists() from
               // throwing; a failed test counts as no file.
               if (isDatasetName(name) && !std::filesystem::exists(name, ec)) return loadDataset(name, water);
             }
             // Reached with water set when the path is missing or does not select a dataset, so
             // the argument is refused rather than silently ignored.
             if (water) invalid("water= is for the datasets (hp62, hp633, hp634, hp635, hp636, berman)");
             if (path.is_none()) return defaultDatabase();
             py::object text;
             try {
               // os.fspath returns str and bytes as they are and calls __fspath__ on other
               // objects. Its own error is replaced by one that names the constructor and the type
               // given.
               text = py::module_::import("os").attr("fspath")(path);
             } catch (const py::error_already_set&) {
               throw py::type_error("Database(path): a path (str or os.PathLike), not a " +
                                    std::string(py::str(py::type::of(path).attr("__name__"))));
             }
             // fspath may also return bytes, which are decoded as UTF-8, Python's default for
             // decode().
             if (!py::isinstance<py::str>(text)) text = text.attr("decode")();
             return load(text.cast<std::string>());
           }),
           py::arg("path") = py::none(), py::kw_only(), py::arg("water") = py::none())
      .def_readonly("path", &Database::path, "the file read (a dataset: its name)")
      .def_property_readonly("units", [](const Database& d) { return d.dataset ? "J" : "cal"; },
                             "the unit of its energies: \"cal\" (the shipped database) or \"J\" (the datasets)")
      .def(
          "species", [](const Database& d, py::handle key) { return resolveSpecies(d, key); }, py::arg("key"),
          "The species of this name (any case, blanks ignored) or index number; ValueError naming the closest "
          "names when there is none.\n\nExample:\n    >>> kwolan.Database().species(\"kyanite\").index\n    38\n")
      .def("find", &found, py::arg("text"),
           "Every species whose name or formula contains the text (case ignored), in file order.\n\n"
           "Example:\n    >>> [s.name for s in kwolan.Database().find(\"brucite\")]\n    ['BRUCITE']\n")
      .def("__len__", [](const Database& d) { return d.catalog.species().size(); })
      .def("__iter__", [](const Database& d) { return py::iter(found(d, "")); })
      .def("__repr__", &databaseRepr);
}

}  // namespace kw::python
