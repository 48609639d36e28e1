#pragma once
// The host's files for the dialog run of kwolan run: the report and the
// plot file are written under temporary names and given their own when the
// run ends well (removed otherwise); an existing file is replaced only with
// --force; the reaction file, read once already, is served from memory.
#include <optional>
#include <string>
#include <vector>

#include "driver/files.h"

namespace kw::cli {

class StagedFiles : public FileSystem {
 public:
  StagedFiles(FileSystem& host, bool force) : host_(host), force_(force) {}
  ~StagedFiles() override;
  // The contents of `name` as read already.
  void serve(std::string name, std::string text) { served_.emplace_back(std::move(name), std::move(text)); }

  std::unique_ptr<std::ostream> createNew(const std::string& name) override;
  std::unique_ptr<std::istream> openExisting(const std::string& name) override;
  // Gives every staged file its name; false (with the reason on `errors`)
  // when one cannot be.
  bool commit(std::ostream& errors);

 private:
  FileSystem& host_;
  bool force_;
  std::vector<std::pair<std::string, std::string>> served_;
  std::vector<std::string> staged_;
  bool committed_ = false;
};

}  // namespace kw::cli
