// Files made of whole records whatever stops the program: every write the
// system is asked for ends at a record's end, and a run stopped by a signal
// leaves whole CSV lines and whole report and plot-file records.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fortio/fortio.h"
#include "fortio/whole_lines.h"
#include "run_helper.h"

namespace {

namespace fs = std::filesystem;

// Whether a stop waits: a write made then cannot be cut short by it.
bool stopDeferred() { return kw::fio::StopSignalsDeferred::active(); }

// A file's buffer as a C stream keeps it: `size` bytes, handed to the
// system (here: recorded as one write) when full or flushed.
class SmallFileBuffer : public std::streambuf {
 public:
  explicit SmallFileBuffer(std::size_t size) : area_(size) { setp(area_.data(), area_.data() + area_.size()); }
  struct Write {
    std::string bytes;
    bool deferred;  // made while the stopping signals waited
  };
  std::vector<Write> writes;

 protected:
  int_type overflow(int_type ch) override {
    emit();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) sputc(traits_type::to_char_type(ch));
    return traits_type::not_eof(ch);
  }
  int sync() override {
    emit();
    return 0;
  }

 private:
  void emit() {
    if (pptr() > pbase()) writes.push_back({std::string(pbase(), pptr()), stopDeferred()});
    setp(area_.data(), area_.data() + area_.size());
  }
  std::vector<char> area_;
};

std::string joined(const std::vector<SmallFileBuffer::Write>& writes) {
  std::string all;
  for (const auto& w : writes) all += w.bytes;
  return all;
}

// A stop can fall between any two writes made with the signals free: each
// such write must end a record.
void expectWholeRecords(const std::vector<SmallFileBuffer::Write>& writes, const std::string& end) {
  for (const auto& w : writes)
    if (!w.deferred) {
      EXPECT_TRUE(w.bytes.ends_with(end)) << w.bytes.size() << " bytes: " << w.bytes.substr(0, 60);
    }
}

TEST(WholeRecords, EveryWriteOfACsvLineEndsTheLine) {
  SmallFileBuffer file(4096);
  std::ostream target(&file);
  std::string expected;
  {
    kw::fio::WholeLines out(target);
    // lines written in pieces, as the CSV table writes its fields; some
    // longer than the file's buffer
    for (int row = 0; row < 60; ++row) {
      std::string line = std::to_string(1000 + row) + ",300";
      out << 1000 + row << ',' << 300;
      for (int k = 0; k < (row % 10) * (row % 10) * 3; ++k) {
        out << ",-0.123456789e+05";
        line += ",-0.123456789e+05";
      }
      out << '\n';
      expected += line + "\n";
    }
  }
  ASSERT_EQ(joined(file.writes), expected);
  expectWholeRecords(file.writes, "\n");
  EXPECT_GT(file.writes.size(), 60u);  // the longest lines took several writes
}

TEST(WholeRecords, EveryWriteOfTheReportEndsARecord) {
  SmallFileBuffer file(4096);
  std::ostream target(&file);
  kw::fio::RecordWriter report(&target, "report");
  std::vector<std::string> rows;
  for (int i = 0; i < 80; ++i) rows.push_back(" " + std::string(70 + i, static_cast<char>('A' + i % 26)));
  rows.push_back(std::string(9000, 'L'));  // longer than the writer's buffer and the file's
  rows.push_back(" after");
  report.write(rows);
  report.record(std::string(5000, 'M'));
  std::string expected;
  for (const auto& r : rows) expected += r + "\r\n";
  expected += std::string(5000, 'M') + "\r\n";
  ASSERT_EQ(joined(file.writes), expected);
  expectWholeRecords(file.writes, "\r\n");
}

// Whole runs stopped at different moments: the CSV ends with a whole line,
// the report and the plot file with whole records.
TEST(WholeRecords, RunsStoppedBySignalsLeaveWholeRecords) {
  const fs::path dir = fs::temp_directory_path() / ("kwolan-whole-records-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(kwtest::sourcePath("data/magic.dat"), dir / "magic.dat");
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int run = 0; run < 12; ++run) {
    for (const char* f : {"o.csv", "o.report", "o.plt"}) fs::remove(dir / f);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      for (int sig : signals) ::signal(sig, SIG_DFL);
      std::freopen("/dev/null", "w", stderr);
      ::execl(KWOLAN_BINARY, KWOLAN_BINARY, "table", "KYANITE = SILLIMANITE", "--grid", "--P", "1:50000:300", "--T",
              "300:800:1", "--csv", "o.csv", "--report", "o.report", "--plot", "o.plt", "--quiet",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 15 * run));
    ::kill(pid, signals[run % 3]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string csv = kwtest::readFile((dir / "o.csv").string());
    if (!csv.empty()) {
      EXPECT_EQ(csv.back(), '\n') << "run " << run << ": " << csv.substr(csv.size() - std::min<std::size_t>(csv.size(), 80));
    }
    for (const char* f : {"o.report", "o.plt"}) {
      const std::string text = kwtest::readFile((dir / f).string());
      if (!text.empty()) {
        EXPECT_EQ(text.substr(text.size() - std::min<std::size_t>(text.size(), 2)), "\r\n")
            << f << " run " << run << ": " << text.substr(text.size() - std::min<std::size_t>(text.size(), 120));
      }
    }
  }
  fs::remove_all(dir);
}

}  // namespace
