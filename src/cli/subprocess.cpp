/*
 * Finds a helper executable and runs it as a child process, passing on what it prints. The search
 * tries the directory of the running executable first, then the PATH directories. A run gives the
 * child two pipes as its standard output and error, relays both until they close, and only then
 * collects the exit status. An empty result means that no program was found or that none could be
 * run.
 */
#include "cli/subprocess.h"

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// Copies what the two pipes bring until both are closed.
void relay(int outFd, int errFd, std::ostream& out, std::ostream& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::ostream* sinks[2] = {&out, &err};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    // Waiting on both pipes at once keeps the child from blocking on one full pipe while the other
    // is being read.
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->write(buf, n);
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips a negative descriptor, so a closed pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  out.flush();
  err.flush();
}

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
  // argv points into the strings of words, which must stay unchanged until the spawn.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (rc != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return std::nullopt;
  }
  // End of file arrives only when the write ends are closed, hence the closes above. Waiting for
  // the child before reading could hang on a full pipe.
  relay(outPipe[0], errPipe[0], out, err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return std::nullopt;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by signal 9 gives 128 + 9 = 137.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace kw::cli
