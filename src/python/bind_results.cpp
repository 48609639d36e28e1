// Arguments as broadcast arrays, and the mapping of results.
#include <pybind11/stl.h>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "cli/options.h"

#include "python/bindings.h"
#include "water/water.h"

namespace kw::python {

namespace {

// The highest temperature of the liquid-vapour path (degrees C).
constexpr double kSaturationMaxT = 374.0;

using Contiguous = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Default stream precision gives at most six significant digits, so 0.1 prints as 0.1 and 1234567
// as 1.23457e+06; the text is meant for error messages, and csvText uses cli::shortest for table
// numbers.
std::string shown(double v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// One flat loop covers an array of any rank because Contiguous guarantees C-ordered doubles
// without gaps. The first offending value ends the loop and is quoted in the message; an empty
// array passes.
void checkFinite(const char* name, const Contiguous& a) {
  const double* d = a.data();
  for (py::ssize_t i = 0; i < a.size(); ++i)
    if (!std::isfinite(d[i])) invalid(std::string(name) + ": " + shown(d[i]) + " is not a finite number");
}

// A linear scan that hands back a new reference to the stored array, not a copy of it. A missing
// name surfaces in Python as KeyError, which is what a mapping's [] must raise; table() relies on
// the same lookup.
py::object lookup(const PropertiesResult& r, const std::string& key) {
  for (const auto& [name, value] : r.columns)
    if (name == key) return value;
  throw py::key_error(key);
}

py::list keys(const PropertiesResult& r) {
  py::list out;
  for (const auto& c : r.columns) out.append(c.first);
  return out;
}

// Lists names and a count, not values: columns T and P without notes give "Properties(T, P; 0
// notes)".
std::string resultRepr(const PropertiesResult& r) {
  std::string out = "Properties(";
  for (std::size_t i = 0; i < r.columns.size(); ++i) out += (i ? ", " : "") + r.columns[i].first;
  return out + "; " + std::to_string(r.notes.size()) + " notes)";
}

}  // namespace

namespace {

std::string typeName(py::handle v) { return py::str(py::type::of(v).attr("__name__")); }

// Must stay noreturn: the switch in numericArray has no break after these calls and depends on
// control not coming back.
[[noreturn]] void notNumbers(const char* name, const std::string& what) {
  throw py::type_error(std::string(name) + ": " + what + " is not a number (give numbers: int, float or a numeric array)");
}

// The value as a numeric numpy array: TypeError for what is not numbers
// (text, bytes, None, bools, complex numbers, dates, records), ValueError
// for a masked array with values masked (their mask would be lost).
py::object numericArray(const py::module_& np, const char* name, py::handle value) {
  if (value.is_none()) notNumbers(name, "None");
  if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value)) notNumbers(name, "a " + typeName(value));
  // Python's bool is a subclass of int, so it would otherwise slip through as 0 or 1.
  if (py::isinstance<py::bool_>(value)) notNumbers(name, "a bool");
  py::object given = py::reinterpret_borrow<py::object>(value);
  if (py::isinstance(value, np.attr("ma").attr("MaskedArray"))) {
    if (np.attr("ma").attr("count_masked")(value).cast<py::ssize_t>() > 0)
      invalid(std::string(name) + ": a masked array with masked values: give " + std::string(name) + ".compressed() or " + name + ".filled(value)");
    // With nothing masked, the underlying data is the complete input, so the mask can be dropped
    // without losing information.
    given = value.attr("data");
  }
  py::object a;
  try {
    // numpy raises here for input it can't shape into an array, such as nested lists of unequal
    // length; the handler turns that into a ValueError that names the argument.
    a = np.attr("asarray")(given);
  } catch (const py::error_already_set& e) {
    invalid(std::string(name) + ": " + py::str(e.value()).cast<std::string>());
  }
  const char kind = a.attr("dtype").attr("kind").cast<std::string>()[0];
  // The dtype kind decides for the whole array at once. Signed, unsigned and floating types are
  // accepted as they are, and a kind not listed, notably 'O' for Python objects, goes on to the
  // check of each element.
  switch (kind) {
    case 'i': case 'u': case 'f':
      return a;
    case 'b': notNumbers(name, "an array of bools");
    case 'c': notNumbers(name, "a complex value");
    case 'U': case 'S': notNumbers(name, "an array of text");
    case 'M': case 'm': notNumbers(name, "an array of dates or times");
    case 'V': notNumbers(name, "a structured array");
    default: break;
  }
  // objects: each must be a real number
  py::object real = py::module_::import("numbers").attr("Real");
  // ravel makes the loop visit single elements whatever the rank; iterating a two-dimensional
  // array directly would yield rows.
  for (py::handle item : a.attr("ravel")()) {
    if (item.is_none()) notNumbers(name, "None");
    if (py::isinstance<py::bool_>(item) || !py::isinstance(item, real)) notNumbers(name, "a " + typeName(item));
  }
  return a;
}

}  // namespace

namespace {

// The command line's CSV columns of these properties, with the values of
// each as a flat array (P and T first, the note text last).
struct Table {
  // names[k] is the header of values[k], and each column has one entry per point.
  std::vector<std::string> names;
  std::vector<std::vector<double>> values;
  // One text per point, empty where there is nothing to say; its length is what csvText and
  // toPandas take as the number of rows.
  std::vector<std::string> notes;
};

Table table(const PropertiesResult& r) {
  py::module_ np = py::module_::import("numpy");
  Table t;
  // ravel flattens in C order, the same order in which PointNote::point counts, so entry i of
  // every column and of the notes belongs to the same point.
  auto add = [&](const std::string& name, py::handle column) {
    auto a = Contiguous::ensure(np.attr("ravel")(column));
    t.names.push_back(name);
    t.values.emplace_back(a.data(), a.data() + a.size());
  };
  add("P_bar", lookup(r, "P"));
  add("T_C", lookup(r, "T"));
  // The unit becomes part of the headers: "J" gives dCp_J_per_K and dG_J, and an empty unit falls
  // back to "cal".
  const std::string u = r.units.empty() ? "cal" : r.units;
  add("dCp_" + u + "_per_K", lookup(r, "dCp"));
  add("dH_" + u, lookup(r, "dH"));
  add("dS_" + u + "_per_K", lookup(r, "dS"));
  add("dG_" + u, lookup(r, "dG"));
  // The table carries one of the two logarithms, although the mapping may offer both.
  if (r.csv.logK) add("logK", lookup(r, "logK"));
  else add("lnK", lookup(r, "lnK"));
  add("dV_cm3", lookup(r, "dV"));
  if (r.csv.waterColumn) add("fH2O_bar", lookup(r, "water_fugacity"));
  if (!r.csv.gasColumns.empty()) {
    // The coefficients have one more axis than the other columns, with the gas as the last one.
    // Indexing with [..., k] picks gas k at every point and so yields a column of the usual
    // length, whatever the rank of the points.
    py::object phi = lookup(r, "fugacity_coefficients");
    for (std::size_t k = 0; k < r.csv.gasColumns.size(); ++k)
      add(r.csv.gasColumns[k], phi[py::make_tuple(py::ellipsis(), py::int_(k))]);
  }
  // P_bar was added first, so its length is the number of points. The notes must be sized before
  // the loop below, which indexes them by point.
  t.notes.assign(t.values.front().size(), "");
  for (const PointNote& n : r.csv.notes) {
    std::string& text = t.notes[n.point];
    // Several notes on one point share a field: "a" and then "b" become "a; b".
    text += (text.empty() ? "" : "; ") + n.text;
  }
  return t;
}

// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string field(const std::string& text) {
  // Text without special characters goes out unchanged; otherwise it is wrapped in quotes and
  // inner quotes are doubled, so that say "x", y becomes "say ""x"", y".
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string q = "\"";
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Each number is followed by a comma because the note always closes the line; a point without a
// note therefore ends in a comma. Values that are not finite leave their field empty, which keeps
// the columns aligned.
std::string csvText(const PropertiesResult& r) {
  const Table t = table(r);
  std::string out;
  for (const auto& n : t.names) out += n + ",";
  out += "note\n";
  for (std::size_t i = 0; i < t.notes.size(); ++i) {
    for (const auto& column : t.values) out += (std::isfinite(column[i]) ? cli::shortest(column[i]) : "") + ",";
    out += field(t.notes[i]) + "\n";
  }
  return out;
}

// Writes the text to an open file; the errno of the first failure, or 0.
int writeAll(std::FILE* f, const std::string& text) {
  // fflush pushes the buffered bytes out now, so that a full disk, for example, shows up here. It
  // is skipped after a short write, which leaves errno as fwrite set it.
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  // The error is saved before fclose can overwrite errno. EIO stands in when errno is 0, since
  // returning 0 would tell the caller that the write succeeded.
  int err = ok ? 0 : (errno != 0 ? errno : EIO);
  // The file is closed on every path, so callers must not touch f afterwards. A failure to close
  // counts only if nothing failed earlier, which keeps the first cause.
  if (std::fclose(f) != 0 && ok) err = errno != 0 ? errno : EIO;
  return err;
}

// errno is set again from the saved value because clean-up calls in between may have changed it.
// Python picks the subclass from it, for instance FileNotFoundError for ENOENT, and
// error_already_set then carries the pending Python error through the C++ frames.
[[noreturn]] void osError(int err, const std::string& path) {
  errno = err;
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  throw py::error_already_set();
}

// A file is written to a temporary name beside it and renamed when
// complete; an existing file is replaced only with overwrite. A device or a
// pipe (/dev/stdout) is written to as it is, never replaced.
void writeCsv(const PropertiesResult& r, py::handle pathArg, bool overwrite) {
  // os.fspath accepts strings and path objects such as pathlib.Path, and raises TypeError for
  // something like a number.
  const std::string path = py::str(py::module_::import("os").attr("fspath")(pathArg));
  // The whole table is built before the file system is touched, so a failure while building it
  // leaves no file behind.
  const std::string text = csvText(r);
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code overload reports a missing file as a status instead of throwing. It follows
  // symbolic links, so a link to a directory or a device is treated like its target.
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st) && fs::is_directory(st)) {
    PyErr_SetString(PyExc_IsADirectoryError, (path + ": a directory").c_str());
    throw py::error_already_set();
  }
  if (fs::exists(st) && !fs::is_regular_file(st)) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) osError(errno, path);
    if (const int err = writeAll(f, text)) osError(err, path);
    return;
  }
  // symlink_status looks at the link itself, so a dangling link also counts as existing and is not
  // replaced without overwrite.
  if (!overwrite && fs::exists(fs::symlink_status(path, ec))) {
    PyErr_SetString(PyExc_FileExistsError, (path + ": the file exists (overwrite=True replaces it)").c_str());
    throw py::error_already_set();
  }
  // Staying in the target's directory keeps the later rename within one file system, where it can
  // replace the file in a single step. The process id keeps two processes writing the same path
  // apart.
  const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  // The "x" makes the open fail if the temporary name already exists, so a file left there is not
  // overwritten. Errors are reported under the path the caller gave, not the temporary one.
  std::FILE* f = std::fopen(temporary.c_str(), "wx");
  if (!f) osError(errno, path);
  if (const int err = writeAll(f, text)) {
    fs::remove(temporary, ec);
    osError(err, path);
  }
  // Readers see either the old file or the complete new one. When path is a symbolic link, the
  // link is replaced, not the file it points to.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Saved first, because removing the temporary file can change errno.
    const int err = errno;
    fs::remove(temporary, ec);
    osError(err, path);
  }
}

py::object toPandas(const PropertiesResult& r) {
  py::module_ pandas;
  try {
    // Imported on call, so that the rest of the module works without pandas; a failed import is
    // reported as an ImportError saying what to install.
    pandas = py::module_::import("pandas");
  } catch (const py::error_already_set&) {
    PyErr_SetString(PyExc_ImportError, "to_pandas needs pandas (Debian package python3-pandas)");
    throw py::error_already_set();
  }
  const Table t = table(r);
  py::dict columns;
  for (std::size_t k = 0; k < t.names.size(); ++k) {
    // A copy, since t is const and column() takes over the vector it is given.
    std::vector<double> v = t.values[k];
    columns[py::str(t.names[k])] = column(std::move(v), {static_cast<py::ssize_t>(t.notes.size())});
  }
  // Added last to match the CSV layout, as a dict keeps insertion order. Unlike the CSV, the
  // numeric columns here keep NaN as NaN.
  columns["note"] = py::cast(t.notes);
  return pandas.attr("DataFrame")(columns);
}

}  // namespace

// Arrays come back in the order of the arguments, so callers address them by position with
// data(k). The steps are: check the type, convert to float64, broadcast, copy, check for finite
// values. At least one argument is required, because the shape is read from the first array.
Inputs broadcastInputs(std::initializer_list<std::pair<const char*, py::handle>> named) {
  py::module_ np = py::module_::import("numpy");
  py::list arrays;
  for (const auto& [name, value] : named) {
    py::object a = numericArray(np, name, value);
    try {
      // Converting each argument before broadcasting lets a failure, such as an integer too large
      // for a double, name the argument at fault.
      arrays.append(np.attr("asarray")(a, py::arg("dtype") = np.attr("float64")));
    } catch (const py::error_already_set& e) {
      invalid(std::string(name) + ": " + py::str(e.value()).cast<std::string>());
    }
  }
  py::object joint;
  try {
    // Shapes combine by numpy's rules: T of shape (3, 1) with P of shape (4,) gives (3, 4) for
    // both. A mismatch belongs to no single argument, so the message lists them all.
    joint = np.attr("broadcast_arrays")(*arrays);
  } catch (const py::error_already_set& e) {
    std::string names;
    for (const auto& n : named) names += (names.empty() ? "" : ", ") + std::string(n.first);
    invalid(names + " do not broadcast together: " + py::str(e.value()).cast<std::string>());
  }
  Inputs in;
  std::size_t k = 0;
  for (py::handle a : joint) {
    // a copy: broadcast views repeat their elements; 0-d stays 0-d
    py::object copy = np.attr("array")(a, py::arg("dtype") = np.attr("float64"), py::arg("order") = "C");
    in.arrays.push_back(Contiguous::ensure(copy));
    // k advances with the arrays to pair each one with its name.
    checkFinite(std::data(named)[k++].first, in.arrays.back());
  }
  // After broadcasting all arrays share one shape, so the first speaks for all. A scalar has an
  // empty shape and size 1, and therefore still counts as one point.
  const auto& first = in.arrays.front();
  in.shape.assign(first.shape(), first.shape() + first.ndim());
  in.size = static_cast<std::size_t>(first.size());
  return in;
}

// The vector moves to the heap and the capsule, passed as the array's base, deletes it once no
// array refers to it any more. The vector must hold exactly as many values as the full shape:
// shape (3,) with inner 2 becomes (3, 2) and needs 6.
py::array column(std::vector<double>&& values, const std::vector<py::ssize_t>& shape, py::ssize_t inner) {
  auto* owned = new std::vector<double>(std::move(values));
  py::capsule free(owned, [](void* p) { delete static_cast<std::vector<double>*>(p); });
  std::vector<py::ssize_t> full = shape;
  if (inner > 0) full.push_back(inner);
  return py::array_t<double>(full, owned->data(), free);
}

py::list noteList(const std::vector<PointNote>& notes, const std::vector<py::ssize_t>& shape) {
  py::list out;
  for (const PointNote& n : notes) {
    py::tuple index(shape.size());
    auto flat = static_cast<py::ssize_t>(n.point);
    // Unravels the flat index from the last axis, which varies fastest in C order. For shape (2,
    // 3) and point 4: 4 % 3 = 1 and 4 / 3 = 1, then 1 % 2 = 1, giving (1, 1). A scalar result has
    // no axes, so its index is the empty tuple.
    for (std::size_t d = shape.size(); d-- > 0;) {
      index[d] = py::int_(flat % shape[d]);
      flat /= shape[d];
    }
    out.append(py::make_tuple(index, n.text));
  }
  return out;
}

void bindResults(py::module_& m) {
  py::class_<PropertiesResult>(m, "Properties", R"(What Reaction.properties returns: a read-only mapping of float64 arrays
of the shape of the points, T (deg C), P (bar), dCp (cal/K), dH (cal),
dS (cal/K), dG (cal), lnK, logK, dV (cm3/mol), water_fugacity (bars, with
liquid water) and fugacity_coefficients (with gases); .units, the unit of
the energies ("cal", or "J" for a dataset's reaction or units="J"); .notes,
a list of (index, text); .to_csv(path) and .to_pandas() for the command
line's table (its headers name the unit: dG_cal or dG_J).

Example:
    >>> p = kwolan.Reaction("KYANITE = SILLIMANITE").properties(T=[300, 400, 500], P=2000)
    >>> list(p)[:4], p["dG"].shape
    (['T', 'P', 'dCp', 'dH'], (3,))
)")
      .def("__getitem__", &lookup)
      .def("__len__", [](const PropertiesResult& r) { return r.columns.size(); })
      .def("__iter__", [](const PropertiesResult& r) { return py::iter(keys(r)); })
      .def("__contains__",
           [](const PropertiesResult& r, const std::string& key) {
             // Scans without raising, so that "in" answers False for an unknown name where []
             // would raise KeyError.
             for (const auto& c : r.columns)
               if (c.first == key) return true;
             return false;
           })
      .def("keys", &keys)
      .def("values",
           [](const PropertiesResult& r) {
             py::list out;
             for (const auto& c : r.columns) out.append(c.second);
             return out;
           })
      .def("items",
           [](const PropertiesResult& r) {
             py::list out;
             for (const auto& c : r.columns) out.append(py::make_tuple(c.first, c.second));
             return out;
           })
      .def("get",
           [](const PropertiesResult& r, const std::string& key, py::object fallback) {
             // Returns the fallback, None by default, instead of going through lookup, which would
             // throw.
             for (const auto& c : r.columns)
               if (c.first == key) return c.second;
             return fallback;
           },
           py::arg("key"), py::arg("default") = py::none())
      .def_readonly("units", &PropertiesResult::units, "the unit of dCp, dH, dS, dG: \"cal\" or \"J\"")
      .def_readonly("notes", &PropertiesResult::notes,
                    "[(index, text), ...]: why a point is NaN, and what the models noted there; index is a "
                    "tuple into the shape of the columns")
      .def("to_csv", &writeCsv, py::arg("path"), py::kw_only(), py::arg("overwrite") = false,
           "Writes the points as a CSV table in the layout of the command line's --csv: a header with "
           "units (P_bar, T_C, dCp_cal_per_K, dH_cal, dS_cal_per_K, dG_cal, lnK or logK, dV_cm3, then\n"
           "fH2O_bar or phi_GAS per gas, note), one line per point in C order, numbers in the shortest form "
           "that reads back as the same double, empty where NaN. An existing file is refused "
           "(FileExistsError) unless overwrite=True; the file is written under a temporary name and renamed "
           "when complete.\n\n"
           "Example:\n"
           "    >>> kwolan.Reaction(\"KYANITE = SILLIMANITE\").properties(T=[300, 400], P=2000).to_csv(\"ky.csv\")")
      .def("to_pandas", &toPandas,
           "The points as a pandas DataFrame, one row per point, with the columns of to_csv (units in their "
           "names: P_bar, T_C, dG_cal, ...). Needs pandas (Debian package python3-pandas).\n\n"
           "Example:\n"
           "    >>> df = kwolan.Reaction(\"KYANITE = SILLIMANITE\").properties(T=[300, 400], P=2000).to_pandas()\n"
           "    >>> list(df.columns)[:3]\n"
           "    ['P_bar', 'T_C', 'dCp_cal_per_K']")
      .def("__repr__", &resultRepr);
  m.def(
      "saturation_pressure",
      [](py::handle T) {
        // NaN and infinities are already refused here, so the range test below deals with finite
        // temperatures only.
        Inputs in = broadcastInputs({{"T", T}});
        std::vector<double> P(in.size);
        for (std::size_t i = 0; i < in.size; ++i) {
          const double t = in.data(0)[i];
          // Both ends are included. One temperature outside the range rejects the whole call, and
          // no partial result is returned.
          if (!(t >= 0.0 && t <= kSaturationMaxT))
            invalid("T: the liquid-vapour curve runs from 0 to 374 degrees C, not " + shown(t));
          P[i] = saturationPressure(t);
        }
        // The result takes the shape of T, so a plain number gives a 0-d array, which float()
        // accepts.
        return column(std::move(P), in.shape);
      },
      py::arg("T"),
      "The saturation pressure of water (bars) at T (deg C, 0 to 374; ValueError outside), as the program's "
      "liquid-vapour path takes it; T broadcasts as numpy does.\n\n"
      "Example:\n    >>> round(float(kwolan.saturation_pressure(100.0)), 3)   # bars\n    1.013\n");
  // Makes isinstance(p, Mapping) true. Registration adds no methods, which is why keys, values,
  // items and get are defined by hand above, and it must follow the class definition because it
  // looks Properties up in the module.
  py::module_::import("collections.abc").attr("Mapping").attr("register")(m.attr("Properties"));
}

}  // namespace kw::python
