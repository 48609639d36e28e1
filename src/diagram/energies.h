#pragma once
// The molar Gibbs energies of the phases of a diagram at a state point.
#include <cstddef>
#include <functional>
#include <vector>

namespace kw::diagram {

class PhaseEnergies {
 public:
  virtual ~PhaseEnergies() = default;
  virtual std::size_t size() const = 0;
  // G of phase k (cal/mol) at P bars and T degrees C; NaN where the model
  // has no value.
  virtual double gibbs(std::size_t k, double P, double T) = 0;
};

// Energies given as functions, one per phase.
class FunctionEnergies : public PhaseEnergies {
 public:
  explicit FunctionEnergies(std::vector<std::function<double(double P, double T)>> g) : g_(std::move(g)) {}
  std::size_t size() const override { return g_.size(); }
  double gibbs(std::size_t k, double P, double T) override { return g_[k](P, T); }

 private:
  std::vector<std::function<double(double, double)>> g_;
};

}  // namespace kw::diagram
