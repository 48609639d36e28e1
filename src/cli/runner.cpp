/*
 * Runs a job through the dialog run by standing in for its keyboard, console and files.
 * runThroughDialog checks the names, types the start-up answers through ChainedInput, drops the
 * questions with WithoutQuestions and lets JobFileSystem send the report, plot and reaction file
 * to memory or to the paths asked for. The name typed for the report has to be the one reportName
 * gives, since createNew recognises the report by it. Once runKwolan returns, texts kept in memory
 * are collected into the outcome.
 */
#include "cli/runner.h"

#include <filesystem>
#include <sstream>
#include <streambuf>

#include "cli/options.h"

namespace kw::cli {

namespace {

constexpr const char* kPlotName = "outplt";  // the name the run creates its plot file under
constexpr const char* kMemoryReport = "report";

// The host's files, but the reaction file may be held in memory and the
// report and "outplt" may be redirected or kept in memory.
class JobFileSystem : public FileSystem {
 public:
  // Keeps references only: the host and the request must outlive this object.
  JobFileSystem(FileSystem& host, const RunRequest& req) : host_(host), req_(req) {}

  std::unique_ptr<std::ostream> createNew(const std::string& name) override {
    // the report comes first, whatever its name
    if (name == reportName() && !reportCreated_) {
      // The flag lets a report itself be called "outplt": the first creation under that name is
      // the report, the second the plot.
      reportCreated_ = true;
      return create(req_.report, kMemoryReport);
    }
    if (name == kPlotName) return create(req_.plot, kPlotName);
    return forward(host_.createNew(name), host_);
  }
  std::unique_ptr<std::istream> openExisting(const std::string& name) override {
    if (req_.reactionText && name == req_.reactionName) return std::make_unique<std::istringstream>(*req_.reactionText);
    return forward(host_.openExisting(name), host_);
  }
  std::string reportName() const { return req_.report.inMemory() ? kMemoryReport : req_.report.path; }
  std::string memory(const std::string& name) const { return memory_.contents(name); }

 private:
  std::unique_ptr<std::ostream> create(const Target& t, const char* memoryName) {
    if (t.inMemory()) return forward(memory_.createNew(memoryName), memory_);
    return forward(host_.createNew(t.path), host_);
  }
  // The run asks this object, not the host, why an open failed, so the reason and the missing flag
  // are taken over from whichever file system returned null.
  template <class Stream>
  std::unique_ptr<Stream> forward(std::unique_ptr<Stream> s, const FileSystem& from) {
    if (!s) failed(from.lastFailure().reason, from.lastFailure().missing);
    return s;
  }

  FileSystem& host_;
  const RunRequest& req_;
  MemoryFileSystem memory_;
  bool reportCreated_ = false;
};

// The keyboard: the answers typed for the user, then the user's own input.
class ChainedInput : public std::streambuf {
 public:
  ChainedInput(const std::string& first, std::istream* then) : first_(first), then_(then) {
    // Points into the member copy, as the argument may be a temporary that is gone before the
    // first read.
    char* b = first_.data();
    setg(b, b, b + first_.size());
  }

 protected:
  // Reached when the typed answers are used up. Takes one character at a time from the user's
  // stream, so at most one is fetched ahead of what the run reads.
  int_type underflow() override {
    if (!then_) return traits_type::eof();
    const int_type c = then_->rdbuf()->sbumpc();
    if (traits_type::eq_int_type(c, traits_type::eof())) return c;
    ch_ = traits_type::to_char_type(c);
    setg(&ch_, &ch_, &ch_ + 1);
    return c;
  }

 private:
  std::string first_;
  std::istream* then_;
  char ch_ = 0;
};

// The console without the start-up questions, which nobody answers here:
// held back until the three have been written, then passed on as it comes.
class WithoutQuestions : public std::streambuf {
 public:
  explicit WithoutQuestions(std::ostream* out) : out_(out) {}
  // Must be called after the run: if that stops before the third question is complete, the held
  // text is shown only from here.
  void finish() {
    release();
    if (out_) out_->flush();
  }

 protected:
  // No put area is set up, so single characters arrive here and go through the same holding as
  // longer text.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (holding_) {
      head_.append(s, static_cast<std::size_t>(n));
      const auto last = head_.find(kQuestions[2]);
      // Waits for the end of the third question's line, not just its text, so that release can
      // remove the line end with it.
      if (last != std::string::npos && head_.find('\n', last) != std::string::npos) release();
    } else if (out_) {
      out_->write(s, n);
    }
    // Reports success without a console too; a smaller count would put the stream of a quiet run
    // into a failed state.
    return n;
  }
  int sync() override {
    if (!holding_ && out_) out_->flush();
    return 0;
  }

 private:
  // As the console shows them: without their carriage control, each a line.
  static constexpr const char* kQuestions[3] = {"IS THE DATA FROM: 1) A FILE  2) KEYBOARD  ?    ",
                                                "FILENAME FOR OUTPUT??   ", "FILENAME FOR INPUT??   "};
  void release() {
    // finish calls this again after a release made while writing, and that second call must not
    // write anything.
    if (!holding_) return;
    holding_ = false;
    for (const char* q : kQuestions) {
      const auto at = head_.find(q);
      if (at == std::string::npos) continue;
      auto end = at + std::string_view(q).size();
      if (head_.compare(end, 2, "\r\n") == 0) end += 2;
      else if (head_.compare(end, 1, "\n") == 0) end += 1;
      head_.erase(at, end - at);
    }
    if (out_) out_->write(head_.data(), static_cast<std::streamsize>(head_.size()));
    head_.clear();
  }

  std::ostream* out_;
  bool holding_ = true;
  std::string head_;
};

// A name the dialog reads back as typed: one line, no blanks around it.
void checkTypable(const std::string& name, const char* what) {
  if (name.find_first_of("\r\n") != std::string::npos || name.front() == ' ' || name.back() == ' ')
    throw UsageError(std::string(what) + " \"" + name + "\": a file name with a line end or blanks at its ends cannot be used");
}

}  // namespace

std::string plotBeside(const std::string& report) {
  const std::filesystem::path dir = std::filesystem::path(report).parent_path();
  // "out/a.report" gives "out/outplt"; a report without a directory gives plain "outplt".
  return dir.empty() ? kPlotName : (dir / kPlotName).string();
}

RunOutcome runThroughDialog(const RunRequest& req, FileSystem& host, std::ostream& errors, const RunOptions& options) {
  if (!req.report.inMemory()) checkTypable(req.report.path, "report file");
  checkTypable(req.reactionName, "reaction file");
  // Compared in normal form, so "./a" and "a" count as the same file. A target in memory has no
  // path to compare.
  if (!req.report.inMemory() && !req.plot.inMemory() &&
      std::filesystem::path(req.report.path).lexically_normal() == std::filesystem::path(req.plot.path).lexically_normal())
    throw UsageError("the report and the plot file cannot be the same file (" + req.report.path + ")");
  JobFileSystem fs(host, req);
  // The order is that of the dialog's questions: 1 for a file, the report name, the reaction file.
  // The job's own answers follow, and last the user's input if moreKeyboard is set.
  ChainedInput keys("1\n" + fs.reportName() + "\n" + req.reactionName + "\n" + req.keyboard, req.moreKeyboard);
  std::istream keyboard(&keys);
  WithoutQuestions shown(req.console);
  std::ostream console(&shown);
  RunOutcome out;
  out.status = runKwolan(keyboard, console, errors, fs, options);
  shown.finish();
  out.report = fs.memory(kMemoryReport);
  out.plot = fs.memory(kPlotName);
  return out;
}

}  // namespace kw::cli
