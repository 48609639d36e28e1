// The program as a process: closed standard descriptors, a standard output
// that cannot be written, and signals while kwolan diagram runs its
// companion program.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run_helper.h"

// POSIX leaves the declaration of this variable to the program. It is handed to posix_spawn so
// that kwolan gets the environment of the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kBinary = KWOLAN_BINARY;

// The companion is looked for beside kwolan itself. The diagram tests skip themselves when it is
// not there.
bool haveDiagrams() { return fs::exists(fs::path(kBinary).parent_path() / "kwolan-diagram"); }

// Gives each test a work directory of its own, named after the test and the process number so that
// tests running side by side do not share files. The database and one example reaction are copied
// in, and commands run with that directory as the current one.
class Process : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kwolan-process-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    // A directory of the same name may be left from an earlier run that did not reach TearDown.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(kwtest::sourcePath("data/magic.dat"), dir_ / "magic.dat");
    fs::copy_file(kwtest::sourcePath("examples/kyanite.rxn"), dir_ / "kyanite.rxn");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a shell command in the work directory; its exit status.
  int shell(const std::string& command) const {
    const int rc = std::system(("cd '" + dir_.string() + "' && " + command).c_str());
    // A shell that did not exit by itself gives -1, which no expected status equals.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string file(const std::string& name) const { return kwtest::readFile((dir_ / name).string()); }

  // Starts kwolan with `args` in the work directory, its output to out.txt
  // and err.txt, the signals at their defaults.
  pid_t start(const std::vector<std::string>& args) const {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Ignored and blocked signals are inherited by a new program. Without this reset a test run
    // started with, say, SIGHUP ignored would pass that on to kwolan. The two flags are needed for
    // the set and the mask to take effect.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> words{kBinary};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into the strings of words, so words must be complete before they are taken
    // and must outlive the spawn call. The list ends with a null pointer, as argv requires.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The new process inherits the current directory, so the test moves there for the spawn and
    // goes back afterwards. The directory belongs to the whole test process, not to one thread.
    const std::string cwd = fs::current_path().string();
    fs::current_path(dir_);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, kBinary.c_str(), &actions, &attr, argv.data(), environ);
    fs::current_path(cwd);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno; any failure becomes -1, which
    // the callers catch by asking for a positive number.
    return rc == 0 ? pid : -1;
  }

  fs::path dir_;
};

// The child of `parent`, waited for up to 10 s; -1 when none appears.
pid_t childOf(pid_t parent) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string name = e.path().filename().string();
      // Only the directories of /proc named by digits alone are processes.
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(e.path() / "stat");
      std::string line;
      std::getline(stat, line);
      // The program name stands in parentheses and may itself hold spaces or parentheses, so the
      // fields are counted from the last one. In "71 (a b) S 70 ..." the text after it gives the
      // state S and the parent 70. A process that ended meanwhile gives an empty line and is
      // passed over.
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      char state = 0;
      int ppid = 0;
      rest >> state >> ppid;
      if (ppid == parent) return static_cast<pid_t>(std::stoi(name));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// A diagram that takes some seconds: seven phases on a fine grid.
const std::vector<std::string> kSlowDiagram = {
    "diagram", "--phases", "BRUCITE,PERICLASE,H2O,CALCITE,QUARTZ,WOLLASTONITE,CO2", "--xco2", "0.5",
    "--grid", "1001", "--csv", "slow.csv"};

TEST_F(Process, ClosedStandardDescriptorsTakeNoFile) {
  // This run with all descriptors open supplies the files the others are compared with. When
  // descriptor 1 or 2 is closed, the next file opened gets the lowest free number, so console text
  // could end up inside the report or the plot.
  ASSERT_EQ(shell("'" + kBinary + "' run kyanite.rxn --report open.report --plot open.plt > /dev/null 2>&1 </dev/null"), 0);
  for (const char* closed : {">&- </dev/null", ">&- 2>&- </dev/null", "<&- >&-"}) {
    // Removed so that files of the previous combination cannot satisfy the comparison.
    fs::remove(dir_ / "closed.report");
    fs::remove(dir_ / "closed.plt");
    EXPECT_EQ(shell("'" + kBinary + "' run kyanite.rxn --report closed.report --plot closed.plt " + closed), 0)
        << closed;
    EXPECT_EQ(file("closed.report"), file("open.report")) << closed;
    EXPECT_EQ(file("closed.plt"), file("open.plt")) << closed;
  }
}

TEST_F(Process, DiagramOutputThatCannotBeWrittenEndsWithStatus4) {
  if (!haveDiagrams()) GTEST_SKIP() << "built without the diagrams";
  // Both forms send the result to standard output, and /dev/full fails every write to it with "No
  // space left on device".
  for (const char* csv : {"", " --csv -"}) {
    EXPECT_EQ(shell("'" + kBinary + "' diagram --phases KYANITE,SILLIMANITE,ANDALUSITE" + csv +
                    " > /dev/full 2> err.txt"),
              4)
        << csv;
    EXPECT_NE(file("err.txt").find("the standard output: No space left on device\n"), std::string::npos)
        << file("err.txt");
  }
}

TEST_F(Process, SignalsArePassedOnToTheDiagramProgram) {
  if (!haveDiagrams()) GTEST_SKIP() << "built without the diagrams";
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    fs::remove(dir_ / "slow.csv");
    const pid_t parent = start(kSlowDiagram);
    ASSERT_GT(parent, 0);
    const pid_t child = childOf(parent);
    ASSERT_GT(child, 0) << "kwolan-diagram did not start";
    // The child can be found the moment it exists, so the pause lets it get into its work. The
    // signal then goes to the parent alone; the child ends only if the parent passes it on.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(parent, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(parent, &status, 0), parent);
    // the child has been waited for: no process of that number is left
    const bool childLeft = ::kill(child, 0) == 0;
    // Stops a child that outlived its parent from calculating on after the check has failed.
    if (childLeft) ::kill(child, SIGKILL);
    EXPECT_FALSE(childLeft) << "kwolan-diagram still running after signal " << sig;
    // The parent must exit by itself with 128 plus the signal, 130 for SIGINT (2), and not be
    // ended by the signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig) << status;
    EXPECT_NE(file("err.txt").find("kwolan: kwolan-diagram was ended by signal " + std::to_string(sig)),
              std::string::npos)
        << file("err.txt");
    // An interrupted diagram must leave no output file under the name asked for.
    EXPECT_FALSE(fs::exists(dir_ / "slow.csv"));
  }
}

TEST_F(Process, DiagramProgramKilledIsTold) {
  if (!haveDiagrams()) GTEST_SKIP() << "built without the diagrams";
  const pid_t parent = start(kSlowDiagram);
  ASSERT_GT(parent, 0);
  const pid_t child = childOf(parent);
  ASSERT_GT(child, 0);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(parent, &status, 0), parent);
  // Here the child is killed directly and the parent gets no signal, yet it must report the same
  // way: 128 + 9 = 137.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL) << status;
  // The whole of err.txt is compared, so no second message may accompany this one.
  EXPECT_EQ(file("err.txt"), "kwolan: kwolan-diagram was ended by signal 9 (Killed)\n");
}

}  // namespace
