#include "cli/subprocess.h"

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "fortio/fortio.h"

extern char** environ;

namespace kw::cli {

namespace {

// The regular-file test is needed because a directory can pass X_OK too.
bool executable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string selfDirectory() {
  std::string buf(4096, '\0');
  // readlink adds no terminating null, so the buffer is cut to the n bytes it reports.
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  buf.resize(static_cast<std::size_t>(n));
  const auto slash = buf.rfind('/');
  return slash == std::string::npos ? "" : buf.substr(0, slash + 1);
}

// Copies what the two pipes bring until both are closed. Returns the
// reason the standard output could not be written, empty when it was; what
// comes after a failed write is read and dropped, so that the program is
// never stopped on a full pipe.
std::string relay(int outFd, int errFd, std::ostream& out, std::ostream& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::ostream* sinks[2] = {&out, &err};
  std::string outFailure;
  int open = 2;
  char buf[4096];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        if (!*sinks[i]) continue;
        errno = 0;
        sinks[i]->write(buf, n);
        sinks[i]->flush();
        if (!*sinks[i] && i == 0) outFailure = fio::systemReason(errno, "the write failed");
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  errno = 0;
  out.flush();
  if (!out && outFailure.empty()) outFailure = fio::systemReason(errno, "the write failed");
  err.flush();
  return outFailure;
}

// The signals that end a command, passed on to the program it runs.
constexpr int kPassedOn[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t runningChild = 0;

extern "C" void passOn(int sig) {
  const pid_t child = runningChild;
  if (child > 0) ::kill(child, sig);
}

// While it lives, SIGINT, SIGTERM and SIGHUP go on to the running program
// (a signal the command ignores stays ignored); the command itself goes on
// until the program has ended. They are blocked from the start of the
// program until its number is known.
class PassSignalsOn {
 public:
  PassSignalsOn() {
    sigset_t block;
    sigemptyset(&block);
    for (int sig : kPassedOn) sigaddset(&block, sig);
    ::sigprocmask(SIG_BLOCK, &block, &mask_);
    for (std::size_t k = 0; k < std::size(kPassedOn); ++k) {
      ::sigaction(kPassedOn[k], nullptr, &old_[k]);
      installed_[k] = old_[k].sa_handler != SIG_IGN;
      if (!installed_[k]) continue;
      struct sigaction sa {};
      sa.sa_handler = passOn;
      sa.sa_flags = SA_RESTART;
      sigemptyset(&sa.sa_mask);
      ::sigaction(kPassedOn[k], &sa, nullptr);
    }
  }
  ~PassSignalsOn() {
    runningChild = 0;
    for (std::size_t k = 0; k < std::size(kPassedOn); ++k)
      if (installed_[k]) ::sigaction(kPassedOn[k], &old_[k], nullptr);
    ::sigprocmask(SIG_SETMASK, &mask_, nullptr);
  }
  PassSignalsOn(const PassSignalsOn&) = delete;
  PassSignalsOn& operator=(const PassSignalsOn&) = delete;
  // The mask the program starts with: the command's own.
  const sigset_t& startMask() const { return mask_; }
  void started(pid_t child) {
    runningChild = child;
    ::sigprocmask(SIG_SETMASK, &mask_, nullptr);
  }

 private:
  sigset_t mask_{};
  struct sigaction old_[std::size(kPassedOn)] {};
  bool installed_[std::size(kPassedOn)] {};
};

}  // namespace

std::optional<std::string> findCompanion(const std::string& name) {
  if (const std::string dir = selfDirectory(); !dir.empty() && executable(dir + name)) return dir + name;
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string dir = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    if (!dir.empty() && executable(dir + "/" + name)) return dir + "/" + name;
  }
  return std::nullopt;
}

std::optional<int> runProgram(const std::string& path, const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err) {
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0) return std::nullopt;
  if (::pipe(errPipe) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);

  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // the child's standard error is a pipe: tell it when ours is a terminal
  // (for its progress line)
  if (::isatty(STDERR_FILENO) == 1) ::setenv("KWOLAN_PROGRESS_TERMINAL", "1", 1);

  PassSignalsOn signals;
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setsigmask(&attr, &signals.startMask());
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (rc != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return std::nullopt;
  }
  signals.started(pid);
  const std::string outFailure = relay(outPipe[0], errPipe[0], out, err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return std::nullopt;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    err << "kwolan: " << name << " was ended by signal " << sig << " (" << ::strsignal(sig) << ")\n";
    err.flush();
    return 128 + sig;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
  if (!outFailure.empty()) {
    err << "kwolan: the standard output: " << outFailure << "\n";
    err.flush();
    if (code == 0) return 4;
  }
  return code;
}

}  // namespace kw::cli
