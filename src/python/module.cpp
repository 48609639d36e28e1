// The module "kwolan": the species database, reactions, their properties
// and equilibrium temperatures as numpy arrays.
#include "chem/formula.h"
#include "fortio/fortio.h"
#include "python/bindings.h"

// The body runs when Python imports the module; a C++ exception that leaves it reaches the caller
// as an ImportError.
PYBIND11_MODULE(kwolan, m) {
  namespace py = pybind11;
  m.doc() = R"(KWOLAN: standard thermodynamic properties of reactions among minerals,
aqueous species, gases and water at high pressure and temperature, as numpy
arrays: the numbers of the program's tables and equilibrium-temperature
searches. Units: T in deg C, P in bar, energies in cal, volumes in cm3/mol.

Database, Species   the species database (Database() is the shipped magic.dat)
Reaction            a reaction: properties(T, P), teq(P, T_range), balance()
Properties          what properties returns; to_csv, to_pandas
BalanceWarning      warned for a reaction that does not conserve its elements
saturation_pressure the pressure of the liquid-vapour curve of water
diagram             the P-T phase diagram of a set of phases
thermobarometry     the average P-T of an assemblage on a dataset

Example:
    >>> import kwolan
    >>> r = kwolan.Reaction("KYANITE = SILLIMANITE")
    >>> p = r.properties(T=[300, 500], P=2000)
    >>> [round(float(g), 1) for g in p["dG"]]   # cal
    [...]
)";
  m.attr("__version__") = KWOLAN_VERSION;
  // errors in what the caller gave: one line, as the program writes it
  py::register_exception_translator([](std::exception_ptr p) {
    // Rethrowing is how the handler learns the type behind the pointer. An exception that neither
    // catch matches leaves this function, and pybind11 then offers it to the other registered
    // translators, so only these two kinds become ValueError here.
    try {
      if (p) std::rethrow_exception(p);
    } catch (const kw::InputError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const kw::chem::FormulaError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    }
  });
  // PyErr_NewExceptionWithDoc returns a new reference, which reinterpret_steal takes over without
  // raising the count; borrowing it would leak one. With UserWarning as base, the class works with
  // Python's ordinary warning filters.
  m.attr("BalanceWarning") = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
      "kwolan.BalanceWarning",
      "Warned when a reaction does not conserve its elements or its charge (the command line's "
      "\"reaction is not balanced: ...\"); the reaction is computed all the same. Reaction.balance() "
      "gives the excess.\n\nExample:\n    >>> import warnings\n"
      "    >>> warnings.simplefilter(\"error\", kwolan.BalanceWarning)   # make it an error",
      PyExc_UserWarning, nullptr));
  // pybind11 writes a function's signature when it is bound, so a type registered by an earlier
  // call appears there under its Python name. Keep that in mind when reordering these calls.
  kw::python::bindDatabase(m);
  kw::python::bindResults(m);
  kw::python::bindReaction(m);
  kw::python::bindDiagram(m);
  kw::python::bindThermobarometry(m);
}
