/*
 * Writes an output to a temporary file and renames it once complete; targets marked inPlace are
 * written directly. check() may run early, and open() repeats it. commit() needs a successful
 * open() first, since it uses the stream.
 */
#include "cli/outputs.h"

#include <unistd.h>

#include <cerrno>

#include "cli/database.h"
#include "database/names.h"
#include "fortio/fortio.h"

namespace kw::cli {

std::string temporaryName(const std::string& name) {
  return name + ".kwolan-part-" + std::to_string(static_cast<long>(::getpid()));
}

std::string fileLabel(const std::string& name) { return "\"" + db::escaped(name) + "\""; }

// temporary_ is built from target_, and target_ from name_, so the members must stay declared in
// that order.
NewOutput::NewOutput(FileSystem& fs, std::string name, std::string what, bool force)
    : fs_(fs),
      name_(std::move(name)),
      target_(fs_.outputTarget(name_)),
      temporary_(temporaryName(target_.path)),
      what_(std::move(what)),
      force_(force) {}

NewOutput::~NewOutput() {
  if (stream_ && !committed_) {
    // The stream is closed before its file is removed.
    stream_.reset();
    if (!target_.inPlace) fs_.remove(temporary_);
  }
}

void NewOutput::check() const {
  if (!target_.inPlace && !force_ && fs_.exists(name_))
    throw CannotOpen("cannot create " + what_ + " " + fileLabel(name_) + ": it exists (--force replaces it)");
}

std::ostream& NewOutput::open() {
  check();
  stream_ = target_.inPlace ? fs_.openInPlace(target_.path) : fs_.createNew(temporary_);
  if (!stream_)
    throw CannotOpen("cannot create " + what_ + " " + fileLabel(name_) + ": " + fs_.lastFailure().reason);
  return *stream_;
}

void NewOutput::commit() {
  // Cleared so that an older error is not reported as the reason.
  errno = 0;
  stream_->flush();
  bool ok = static_cast<bool>(*stream_);
  int why = errno;
  if (auto* file = dynamic_cast<ClosableOutput*>(stream_.get())) {
    errno = 0;
    // The stream is closed even after a failed flush, but the first failure's reason is kept.
    if (!file->close() && ok) ok = false, why = errno;
  }
  if (!ok) throw OutputError(db::escaped(name_) + ": " + fio::systemReason(why, "the write failed"));
  if (target_.inPlace) {
    committed_ = true;
    return;
  }
  // If this fails, committed_ stays false and the destructor removes the temporary file.
  if (!fs_.rename(temporary_, target_.path, force_))
    throw OutputError(db::escaped(name_) + ": " + fs_.lastFailure().reason +
                      (fs_.exists(name_) && !force_ ? " (--force replaces it)" : ""));
  committed_ = true;
}

}  // namespace kw::cli
