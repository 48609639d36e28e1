#pragma once
// One whole estimate as the front ends ask for it: the assemblage from the
// activities given, the fit of its independent reactions and the
// leave-one-out diagnostic.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "thermobarometry/activities.h"
#include "thermobarometry/fit.h"

namespace kw::thermobarometry {

struct Request {
  Activities activities;  // the assemblage: every end-member with its activity
  SdLnActivity sd;
  std::optional<double> P;   // bars, fixed
  std::optional<double> TC;  // degrees C, fixed
  // An end-member whose activity is fitted (its activity, when given, the
  // start; 1 otherwise, and it joins the assemblage).
  std::optional<std::string> fittedActivity;
  bool diagnostic = true;
};

struct Outcome {
  Assemblage assemblage;
  FitOptions options;
  Estimate estimate;
  Diagnostic diagnostic;
};

// InputError for a request that cannot be fitted (naming what is wrong).
Outcome estimate(const EndMemberSource& source, const Request& request);

// The dataset of that name ("hp62", "hp633", ...), with its enthalpy
// covariance where the dataset publishes one, from the first of
// `directories` that holds it (the installed ones when empty). InputError
// naming it when there is no such dataset or its files cannot be read.
std::unique_ptr<EndMemberSource> openDataset(const std::string& name, const std::vector<std::string>& directories = {});

}  // namespace kw::thermobarometry
