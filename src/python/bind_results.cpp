// Arguments as broadcast arrays, and the mapping of results.
#include <pybind11/stl.h>

#include <cmath>
#include <sstream>

#include "python/bindings.h"
#include "water/water.h"

namespace kw::python {

namespace {

using Contiguous = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A number as it appears in error messages, with at most six significant digits.
std::string shown(double v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// Walks the elements as one flat run whatever the number of axes, which works because the array
// type guarantees contiguous storage.
void checkFinite(const char* name, const Contiguous& a) {
  const double* d = a.data();
  for (py::ssize_t i = 0; i < a.size(); ++i)
    if (!std::isfinite(d[i])) invalid(std::string(name) + ": " + shown(d[i]) + " is not a finite number");
}

// A plain search through the few columns; an unknown key raises KeyError, as a dict would.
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

// Gives, for example, "Properties(T, P, dCp; 0 notes)".
std::string resultRepr(const PropertiesResult& r) {
  std::string out = "Properties(";
  for (std::size_t i = 0; i < r.columns.size(); ++i) out += (i ? ", " : "") + r.columns[i].first;
  return out + "; " + std::to_string(r.notes.size()) + " notes)";
}

}  // namespace

// Works in three steps: convert each argument, broadcast them together, then copy and check each
// one. The arrays come back in the order of `named`, and callers pick them by that position. At
// least one argument must be given, since the shape is read from the first.
Inputs broadcastInputs(std::initializer_list<std::pair<const char*, py::handle>> named) {
  py::module_ np = py::module_::import("numpy");
  py::list arrays;
  for (const auto& [name, value] : named) {
    try {
      // Converted one at a time so that a failure can name its argument.
      arrays.append(np.attr("asarray")(value, py::arg("dtype") = np.attr("float64")));
    } catch (const py::error_already_set& e) {
      invalid(std::string(name) + ": " + py::str(e.value()).cast<std::string>());
    }
  }
  py::object joint;
  try {
    // Shapes (3, 1) and (4,) become (3, 4) for both; shapes such as (3,) and (4,) fail and are
    // reported with the names of all arguments.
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
    // k moves along `named` in step with the arrays, which broadcasting leaves in order.
    checkFinite(std::data(named)[k++].first, in.arrays.back());
  }
  const auto& first = in.arrays.front();
  // After broadcasting the shapes are equal, so the first array speaks for all. Scalars give an
  // empty shape and size 1.
  in.shape.assign(first.shape(), first.shape() + first.ndim());
  in.size = static_cast<std::size_t>(first.size());
  return in;
}

// `values` must hold exactly as many numbers as the full shape. With `inner`, the numbers of one
// point lie side by side, since the last axis runs fastest.
py::array column(std::vector<double>&& values, const std::vector<py::ssize_t>& shape, py::ssize_t inner) {
  // The vector moves to the heap and the capsule becomes the array's base: numpy uses the buffer
  // directly, and it is deleted when the last array that refers to it goes.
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
    // Splits the flat number from the last axis to the first. For shape (3, 4), point 6 gives 6 %
    // 4 = 2, then 6 / 4 = 1, so the index is (1, 2). A scalar call has no axes and gives the empty
    // tuple.
    for (std::size_t d = shape.size(); d-- > 0;) {
      index[d] = py::int_(flat % shape[d]);
      flat /= shape[d];
    }
    out.append(py::make_tuple(index, n.text));
  }
  return out;
}

// The class gets its mapping methods one by one here, each reading the columns in their stored
// order, so keys, values and items agree.
void bindResults(py::module_& m) {
  py::class_<PropertiesResult>(m, "Properties",
                               "The properties of a reaction at its points: a read-only mapping of numpy "
                               "arrays (cal, cal/K, cm3, bars, deg C), and .notes, a list of (index, text).")
      .def("__getitem__", &lookup)
      .def("__len__", [](const PropertiesResult& r) { return r.columns.size(); })
      .def("__iter__", [](const PropertiesResult& r) { return py::iter(keys(r)); })
      .def("__contains__",
           [](const PropertiesResult& r, const std::string& key) {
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
             for (const auto& c : r.columns)
               if (c.first == key) return c.second;
             return fallback;
           },
           py::arg("key"), py::arg("default") = py::none())
      .def_readonly("notes", &PropertiesResult::notes)
      .def("__repr__", &resultRepr);
  m.def(
      "saturation_pressure",
      [](py::handle T) {
        // With a single argument nothing is broadcast; the call serves to convert T and to refuse
        // values that are not finite.
        Inputs in = broadcastInputs({{"T", T}});
        std::vector<double> P(in.size);
        for (std::size_t i = 0; i < in.size; ++i) P[i] = PSAT(in.data(0)[i]);
        return column(std::move(P), in.shape);
      },
      py::arg("T"),
      "The saturation pressure of water (bars) at T (deg C), as the program's liquid-vapour path takes it "
      "(0 to 374 C).");
  // Makes isinstance(x, Mapping) true. Registering adds no methods, which is why they are all
  // defined above, and it needs the class to be in the module already.
  py::module_::import("collections.abc").attr("Mapping").attr("register")(m.attr("Properties"));
}

}  // namespace kw::python
