#pragma once
// What the thermobarometry needs of a dataset: the end-members' compositions,
// their Gibbs energy, entropy and volume at a pressure and temperature, and
// the covariance of their enthalpies of formation.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chem/formula.h"

namespace kw::thermobarometry {

// Input that cannot be used (an unknown end-member, an activity out of range,
// a fit that cannot be made): one line naming what is wrong.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One end-member at (P bar, T K): J/mol, J/(mol K), J/bar.
struct EndMemberState {
  double G = 0, H = 0, S = 0, V = 0;
};

class EndMemberSource {
 public:
  virtual ~EndMemberSource() = default;
  // The dataset's name, as messages and outputs write it.
  virtual std::string name() const = 0;
  // The element counts of an end-member per formula unit; nothing when the
  // dataset has no end-member of that name.
  virtual std::optional<chem::Composition> composition(const std::string& endMember) const = 0;
  // The end-member, pure, at P bars and T kelvin (a fluid: pure at P).
  virtual EndMemberState at(const std::string& endMember, double P, double T) const = 0;
  // Whether the dataset publishes a covariance of the enthalpies of
  // formation, and the covariance of two end-members' enthalpies (J^2; 0
  // for a pair it does not list).
  virtual bool hasCovariance() const = 0;
  virtual double enthalpyCovariance(const std::string& a, const std::string& b) const = 0;
  // Names close to a misspelt one, for the message that refuses it.
  virtual std::vector<std::string> closest(const std::string& /*endMember*/) const { return {}; }
};

}  // namespace kw::thermobarometry
