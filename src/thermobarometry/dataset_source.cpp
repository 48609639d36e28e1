// The end-member source of a loaded dataset.
#include <map>

#include "datasets/dataset.h"
#include "thermobarometry/thermobarometry.h"

namespace kw::thermobarometry {

namespace {

// Adapts a loaded dataset to the EndMemberSource interface. Properties and covariances go through
// endMember, which throws for an unknown name, while composition reports one as nullopt.
class DatasetSource : public EndMemberSource {
 public:
  explicit DatasetSource(std::shared_ptr<const datasets::Dataset> d) : d_(std::move(d)) {}
  std::string name() const override { return d_->name(); }
  std::optional<chem::Composition> composition(const std::string& e) const override {
    const datasets::EndMember* m = d_->find(e);
    if (!m) return std::nullopt;
    return m->composition;
  }
  EndMemberState at(const std::string& e, double P, double T) const override {
    const datasets::Properties p = d_->properties(endMember(e), P, T);
    return {p.G, p.H, p.S, p.V};
  }
  bool hasCovariance() const override { return d_->hasCovariance(); }
  double enthalpyCovariance(const std::string& a, const std::string& b) const override {
    // The names passed on are those of the records found, not the strings the caller gave.
    return d_->enthalpyCovariance(endMember(a).name, endMember(b).name);
  }
  std::vector<std::string> closest(const std::string& e) const override {
    std::vector<std::string> out;
    for (const auto* m : d_->search(e)) {
      out.push_back(m->name);
      // Keeps the first five matches in the order search returns them.
      if (out.size() == 5) break;
    }
    return out;
  }

 private:
  // Looks a name up once and remembers the record, since a fit asks for the same end-members at
  // many points. A failed lookup throws before anything is cached.
  const datasets::EndMember& endMember(const std::string& e) const {
    const auto it = cache_.find(e);
    if (it != cache_.end()) return *it->second;
    const datasets::EndMember* m = d_->find(e);
    if (!m) throw InputError("end-member \"" + e + "\" is not in dataset " + d_->name());
    cache_.emplace(e, m);
    return *m;
  }

  std::shared_ptr<const datasets::Dataset> d_;
  // The pointers lead into the dataset, which d_ keeps alive. Const methods fill this map, so
  // threads sharing one source need their own locking.
  mutable std::map<std::string, const datasets::EndMember*> cache_;
};

}  // namespace

std::unique_ptr<EndMemberSource> openDataset(const std::string& name, const std::vector<std::string>& directories) {
  datasets::DatasetOptions options;
  options.directories = directories;
  try {
    return std::make_unique<DatasetSource>(datasets::loadDataset(name, options));
  } catch (const datasets::DatasetError& e) {
    // Callers then have one exception type to handle for bad input.
    throw InputError(e.what());
  }
}

}  // namespace kw::thermobarometry
