// kwolan.thermobarometry: the average P-T of an assemblage as a dict.
#include <cmath>
#include <filesystem>

#include "python/bindings.h"
#include "python/database_path.h"
#include "thermobarometry/thermobarometry.h"

namespace kw::python {

namespace tb = kw::thermobarometry;

namespace {

// Beside each candidate of the shipped database: its datasets/.
std::vector<std::string> datasetDirectories() {
  // Stays empty when the package can't be imported; the candidates are then computed from an empty
  // module path instead of failing.
  std::string module;
  try {
    module = py::module_::import("kwolan").attr("__file__").cast<std::string>();
  } catch (const py::error_already_set&) {
  }
  std::vector<std::string> out;
  // Keeps the order of the candidates and swaps the file name for "datasets": share/x.dat gives
  // share/datasets. Existence is not checked here.
  for (const std::string& c : databaseCandidates(module))
    out.push_back((std::filesystem::path(c).parent_path() / "datasets").string());
  return out;
}

// Shared by the full fit and by each leave-one-out row, so both report the same keys. None marks a
// quantity the fit could not provide, and the casts to py::object give both arms of each
// conditional one type.
py::dict estimateDict(const tb::Estimate& e, const tb::FitOptions& o) {
  py::dict d;
  d["P"] = e.P;
  // The estimate is in kelvin and the result in degrees C, so 923.15 becomes 650. sd_T needs no
  // shift, because a spread is the same on both scales.
  d["T"] = e.T - 273.15;
  // A pressure fixed by the caller was not estimated and has no uncertainty; the same goes for T,
  // and the correlation needs both to be free.
  d["sd_P"] = o.P ? py::object(py::none()) : py::object(py::float_(e.sdP));
  d["sd_T"] = o.T ? py::object(py::none()) : py::object(py::float_(e.sdT));
  d["corr"] = o.P || o.T ? py::object(py::none()) : py::object(py::float_(e.corr));
  // Without degrees of freedom no residual scatter is left to judge, so sigma_fit and its limit
  // are None while dof itself reads 0.
  d["sigma_fit"] = e.dof ? py::object(py::float_(e.sigmaFit)) : py::object(py::none());
  d["sigma_fit_limit"] = e.dof ? py::object(py::float_(e.sigmaFitLimit)) : py::object(py::none());
  d["passes"] = e.passes;
  d["chi_square"] = e.chiSquare;
  d["dof"] = e.dof;
  return d;
}

// Turns the Python arguments into a request. None leaves the corresponding field at its default,
// and T is passed on in degrees C.
tb::Request request(const py::dict& activities, const py::object& sd, const py::object& P, const py::object& T,
                    const py::object& fit) {
  tb::Request r;
  for (const auto& [k, v] : activities) {
    const std::string name = py::cast<std::string>(k);
    const double a = py::cast<double>(v);
    tb::checkActivity(name, a);
    r.activities.emplace_back(name, a);
  }
  // sd_ln_a takes two forms: a dict sets values for single end-members, a plain number sets one
  // value for all.
  if (py::isinstance<py::dict>(sd)) {
    for (const auto& [k, v] : py::cast<py::dict>(sd)) {
      const double s = py::cast<double>(v);
      // Written as a negation so that NaN, which fails every comparison, is refused too; 0 is
      // allowed.
      if (!(s >= 0)) invalid("sd_ln_a of " + py::cast<std::string>(k) + " must be >= 0");
      r.sd.byEndMember.emplace_back(py::cast<std::string>(k), s);
    }
  } else if (!sd.is_none()) {
    const double s = py::cast<double>(sd);
    if (!(s >= 0)) invalid("sd_ln_a must be >= 0");
    r.sd.all = s;
  }
  if (!P.is_none()) r.P = py::cast<double>(P);
  if (!T.is_none()) r.TC = py::cast<double>(T);
  if (!fit.is_none()) r.fittedActivity = py::cast<std::string>(fit);
  return r;
}

py::dict thermobarometry(const std::string& dataset, const py::dict& activities, const py::object& sd,
                         const py::object& P, const py::object& T, const py::object& fit, bool diagnostic) {
  tb::Request req;
  tb::Outcome r;
  // Building the request, opening the dataset and fitting share one handler, so an InputError from
  // any of them reaches Python as a ValueError with its own text.
  try {
    req = request(activities, sd, P, T, fit);
    req.diagnostic = diagnostic;
    const auto source = tb::openDataset(dataset, datasetDirectories());
    r = tb::estimate(*source, req);
  } catch (const tb::InputError& e) {
    invalid(e.what());
  }
  py::dict out = estimateDict(r.estimate, r.options);
  const auto& a = r.assemblage;
  out["dataset"] = dataset;
  out["covariance_used"] = r.estimate.covarianceUsed;
  py::list members;
  for (std::size_t k = 0; k < a.endMembers.size(); ++k) {
    // fittedActivity is an optional index here, whereas the request named the end-member. The
    // has-value test must come first, because k = 0 is a valid index.
    const bool fitted = r.options.fittedActivity && *r.options.fittedActivity == k;
    py::dict m;
    m["name"] = a.endMembers[k];
    // Activities are held as logarithms, so exp restores them: ln 0.4 = -0.916 returns 0.4. For
    // the fitted end-member the value and its sd come from the estimate instead of the input.
    m["activity"] = std::exp(fitted ? r.estimate.lnA : a.lnActivity[k]);
    m["sd_ln_a"] = fitted ? r.estimate.sdLnA : a.sdLnActivity[k];
    m["fitted"] = fitted;
    members.append(m);
  }
  out["end_members"] = members;
  py::list reactions;
  for (const auto& rf : r.estimate.reactions) {
    py::dict d;
    d["equation"] = rf.text;
    py::dict nu;
    // Coefficients run parallel to endMembers; those that are zero take no part in the reaction
    // and are left out.
    for (std::size_t k = 0; k < a.endMembers.size(); ++k)
      if (rf.reaction.coefficients[k] != 0) nu[py::str(a.endMembers[k])] = rf.reaction.coefficients[k];
    d["coefficients"] = nu;
    d["affinity"] = rf.affinity;
    d["sd_affinity"] = rf.sd;
    d["contribution"] = rf.contribution;
    reactions.append(d);
  }
  out["reactions"] = reactions;
  // leave_one_out and suspects exist only when the diagnostic was asked for, so callers that turn
  // it off must not expect the keys.
  if (diagnostic) {
    py::list rows;
    for (const auto& row : r.diagnostic.rows) {
      // A row whose remaining end-members don't determine a result carries no estimate, just
      // without, determined and why; read determined before P or T.
      py::dict d = row.determined ? estimateDict(row.estimate, r.options) : py::dict();
      d["without"] = row.endMember;
      d["determined"] = row.determined;
      if (!row.determined) d["why"] = row.why;
      rows.append(d);
    }
    out["leave_one_out"] = rows;
    py::list suspects;
    // Suspects are indices into the assemblage and are translated to names here.
    for (std::size_t k : r.diagnostic.suspects) suspects.append(a.endMembers[k]);
    out["suspects"] = suspects;
  }
  return out;
}

}  // namespace

// dataset comes first and has a default while activities has none, so activities must be given by
// keyword unless a dataset precedes it. The Python names sd_ln_a and fit_activity map to the
// parameters sd and fit by position, so the order here must match the function's signature.
void bindThermobarometry(py::module_& m) {
  m.def("thermobarometry", &thermobarometry, py::arg("dataset") = "hp62", py::arg("activities"),
        py::arg("sd_ln_a") = py::none(), py::arg("P") = py::none(), py::arg("T") = py::none(),
        py::arg("fit_activity") = py::none(), py::arg("diagnostic") = true,
        "The average P-T of an assemblage: the end-members with their activities on a dataset, "
        "weighted least squares of the affinities of its independent reactions. P in bar, T in C; "
        "fix one of them with P= or T=. Returns a dict: P, T, sd_P, sd_T, corr, sigma_fit, "
        "sigma_fit_limit (95 %), passes, reactions (equation, coefficients, affinity, sd_affinity, "
        "contribution), end_members, leave_one_out and suspects (the end-members whose removal lowers sigma_fit most).\n\n"
        "Example:\n"
        "    >>> r = kwolan.thermobarometry(activities={\"gr\": 0.01, \"an\": 0.4, \"ky\": 1, \"q\": 1}, T=650)\n"
        "    >>> round(r[\"P\"]), round(r[\"sd_P\"]), r[\"reactions\"][0][\"equation\"]   # bar\n"
        "    (11358, 812, 'gr + 2 ky + q = 3 an')\n");
}

}  // namespace kw::python
