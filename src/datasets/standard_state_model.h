#pragma once
// A dataset's end-member as a registered model kind of the reactions: the
// evaluator asks it for G, H, S, Cp (J) and V (cm3/mol) at P and T.
#include <memory>

#include "core/standard_state.h"
#include "datasets/dataset.h"

namespace kw::datasets {


class DatasetEndMember final : public StandardStateModel {
 public:
  // `e` must be one of the end-members of `set`, which the model keeps.
  DatasetEndMember(std::shared_ptr<const Dataset> set, const EndMember& e) : set_(std::move(set)), e_(&e) {}
  SpeciesProps at(double P, double TK) const override;
  EnergyUnit unit() const override { return EnergyUnit::Joule; }
  const EndMember& endMember() const { return *e_; }

 private:
  std::shared_ptr<const Dataset> set_;
  const EndMember* e_;
};

}  // namespace kw::datasets
