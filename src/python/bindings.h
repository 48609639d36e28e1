#pragma once
// The pieces of the module "kwolan" and what they share.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/catalog.h"
#include "datasets/dataset.h"
#include "python/points.h"

namespace kw::python {

namespace py = pybind11;

// A species database as read from its file, or an internally consistent
// dataset by name ("hp62", ..., "berman"; `dataset` then set).
struct Database {
  db::Catalog catalog;
  std::string path;
  std::shared_ptr<const datasets::Dataset> dataset;
};

// The shipped database, read once (see database_path.h for where it is
// looked for).
std::shared_ptr<Database> defaultDatabase();

// The species a key names: a name (ignoring case and blanks) or an index
// number; ValueError with a clear line when there is none.
const db::Species& resolveSpecies(const Database& database, py::handle key);

// ValueError with this text.
[[noreturn]] void invalid(const std::string& text);

// Arguments broadcast against one another as numpy does, as contiguous
// float64 arrays; ValueError naming the argument for a value that is NaN or
// infinite.
struct Inputs {
  std::vector<py::array_t<double, py::array::c_style | py::array::forcecast>> arrays;
  std::vector<py::ssize_t> shape;
  std::size_t size = 0;
  const double* data(std::size_t k) const { return arrays[k].data(); }
};
Inputs broadcastInputs(std::initializer_list<std::pair<const char*, py::handle>> named);

// A column of values as an array of this shape (with `inner` values per
// point as a last axis when it is not 0), without a copy.
py::array column(std::vector<double>&& values, const std::vector<py::ssize_t>& shape, py::ssize_t inner = 0);

// The notes as a list of (index, text), the index a tuple into the shape.
py::list noteList(const std::vector<PointNote>& notes, const std::vector<py::ssize_t>& shape);

// What Reaction.properties returns: a read-only mapping of the columns, in
// a fixed order, with the notes beside it.
struct PropertiesResult {
  std::vector<std::pair<std::string, py::object>> columns;
  std::string units;  // of the energies: "cal" or "J"
  py::list notes;
  // what the command line's CSV table of these points holds
  struct Csv {
    bool logK = false;                    // aqueous species take part
    bool waterColumn = false;             // liquid water without gases
    std::vector<std::string> gasColumns;  // phi_NAME, in the order of fugacity_coefficients
    std::vector<PointNote> notes;
  } csv;
};

void bindDatabase(py::module_& m);
void bindResults(py::module_& m);
void bindReaction(py::module_& m);
void bindDiagram(py::module_& m);
void bindThermobarometry(py::module_& m);

}  // namespace kw::python
