#pragma once
// The pieces of the module "kwolan" and what they share.
#include <pybind11/pybind11.h>

#include <memory>
#include <string>

#include "database/catalog.h"

namespace kw::python {

namespace py = pybind11;

// A species database as read from its file.
struct Database {
  db::Catalog catalog;
  std::string path;
};

// The shipped database, read once (see database_path.h for where it is
// looked for).
std::shared_ptr<Database> defaultDatabase();

// The species a key names: a name (ignoring case and blanks) or an index
// number; ValueError with a clear line when there is none.
const db::Species& resolveSpecies(const Database& database, py::handle key);

// ValueError with this text.
[[noreturn]] void invalid(const std::string& text);

void bindDatabase(py::module_& m);
void bindResults(py::module_& m);
void bindReaction(py::module_& m);

}  // namespace kw::python
