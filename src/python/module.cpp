// The module "kwolan": the species database, reactions, their properties
// and equilibrium temperatures as numpy arrays.
#include "chem/formula.h"
#include "fortio/fortio.h"
#include "python/bindings.h"

PYBIND11_MODULE(kwolan, m) {
  namespace py = pybind11;
  m.doc() =
      "KWOLAN: standard thermodynamic properties of reactions among minerals, aqueous species, gases and "
      "water at high pressure and temperature.\n\n"
      "Database and Species: the species database; Reaction: properties and equilibrium temperatures of a "
      "reaction at points given as numpy arrays; saturation_pressure; diagram: the P-T phase diagram of a set "
      "of phases (reactions, curves with their stability, invariant points and fields).";
  m.attr("__version__") = KWOLAN_VERSION;
  // errors in what the caller gave: one line, as the program writes it
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const kw::InputError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const kw::chem::FormulaError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    }
  });
  kw::python::bindDatabase(m);
  kw::python::bindResults(m);
  kw::python::bindReaction(m);
  kw::python::bindDiagram(m);
}
