/*
 * Holds back the files a run creates until the run is known to have ended well. createNew opens a
 * temporary file and notes its final path, and commit renames each one; destruction without a
 * commit removes them instead. In-place targets bypass this and are written directly.
 */
#include "cli/staged.h"

#include <cerrno>
#include <sstream>

#include "cli/outputs.h"
#include "database/names.h"
#include "fortio/fortio.h"

namespace kw::cli {

StagedFiles::~StagedFiles() {
  if (committed_) return;
  for (const auto& name : staged_) host_.remove(temporaryName(name));
}

std::unique_ptr<std::ostream> StagedFiles::createNew(const std::string& name) {
  if (name.empty()) return failed("no file name"), nullptr;
  const OutputTarget target = host_.outputTarget(name);
  if (target.inPlace) {
    auto s = host_.openInPlace(target.path);
    if (!s) failed(host_.lastFailure().reason, host_.lastFailure().missing);
    return s;
  }
  // Checked before the temporary file is opened, so a refusal leaves nothing staged.
  if (!force_ && host_.exists(name)) return failed(fio::systemReason(EEXIST) + " (--force replaces it)"), nullptr;
  auto s = host_.createNew(temporaryName(target.path));
  if (!s) return failed(host_.lastFailure().reason, host_.lastFailure().missing), nullptr;
  staged_.push_back(target.path);
  return s;
}

std::unique_ptr<std::istream> StagedFiles::openExisting(const std::string& name) {
  for (const auto& [n, text] : served_)
    if (n == name) return std::make_unique<std::istringstream>(text);
  auto in = host_.openExisting(name);
  if (!in) failed(host_.lastFailure().reason, host_.lastFailure().missing);
  return in;
}

bool StagedFiles::commit(std::ostream& errors) {
  // Set before the renames, so the destructor does nothing afterwards; a file whose rename fails
  // is therefore removed in the loop, and the rest are still tried.
  committed_ = true;
  bool ok = true;
  for (const auto& name : staged_) {
    if (host_.rename(temporaryName(name), name, force_)) continue;
    errors << "kwolan: " << db::escaped(name) << ": " << host_.lastFailure().reason << "\n";
    host_.remove(temporaryName(name));
    ok = false;
  }
  return ok;
}

}  // namespace kw::cli
