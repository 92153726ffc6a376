#include "server/preview/preview_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "os/unique_fd.h"

namespace skindbserver {

namespace {

// Between fork and exec only async-signal-safe calls: plain system calls on
// values prepared beforehand.
[[noreturn]] void StartInChild(const char* program, char* const* argv, char* const* envp,
                               const char* folder, int outFd, int openMax,
                               const ChildLimits& limits, pid_t parent) {
  // Ends with the thread that started it; if that is already gone, at once.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  const int null = ::open("/dev/null", O_RDWR);
  const int in = limits.inputFd >= 0 ? limits.inputFd : null;
  if (null < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(outFd, STDOUT_FILENO) < 0 ||
      ::dup2(null, STDERR_FILENO) < 0 || ::chdir(folder) != 0)
    ::_exit(127);
  // Every other descriptor (sockets, the served folder) stays with us; a
  // kernel without close_range gets them closed one by one.
  if (::syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
    for (int fd = 3; fd < openMax; ++fd) ::close(fd);
  const auto limit = [](int resource, rlim_t value) {
    const rlimit r{value, value};
    ::setrlimit(resource, &r);
  };
  limit(RLIMIT_CORE, 0);
  limit(RLIMIT_NOFILE, 64);
  if (limits.cpuSeconds) limit(RLIMIT_CPU, limits.cpuSeconds);
  if (limits.addressBytes) limit(RLIMIT_AS, limits.addressBytes);
  limit(RLIMIT_FSIZE, limits.fileBytes);
  if (limits.processes) limit(RLIMIT_NPROC, limits.processes);
  // The server blocks SIGINT and SIGTERM in its threads and ignores
  // SIGPIPE; the child starts with neither (an ignored signal stays ignored
  // across exec).
  ::signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(program, argv, envp);
  ::_exit(127);
}

// Reads the child's output until it closes the pipe, the cap is passed or
// the deadline or the stop comes. The end it ran into, or Exited for a
// closed pipe.
ChildResult::End ReadOutput(int fd, const ChildLimits& limits, std::string& out) {
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        limits.deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return ChildResult::End::TimedOut;
    pollfd p[2] = {{fd, POLLIN, 0}, {limits.stopFd, POLLIN, 0}};
    const int ready = ::poll(p, limits.stopFd >= 0 ? 2 : 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready == 0 ? ChildResult::End::TimedOut : ChildResult::End::Crashed;
    if (p[1].revents) return ChildResult::End::Stopped;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ChildResult::End::Exited;
    if (out.size() + static_cast<std::size_t>(n) > limits.maxOutputBytes)
      return ChildResult::End::TooMuchOutput;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& folder, const ChildLimits& limits) {
  ChildResult result;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(limits.environment.size() + 1);
  for (const std::string& e : limits.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  os::UniqueFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  // Prepared here: between fork and exec nothing may allocate or lock.
  const long openMax = ::sysconf(_SC_OPEN_MAX);
  const int closeUpTo = openMax > 0 && openMax < INT_MAX ? static_cast<int>(openMax) : 65536;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0)
    StartInChild(program.c_str(), argv.data(), envp.data(), folder.c_str(), writeEnd.Get(),
                 closeUpTo, limits, parent);
  writeEnd.Reset();
  if (pid < 0) return result;
  result.end = ReadOutput(readEnd.Get(), limits, result.output);
  readEnd.Reset();
  // A child that closed its output still has until the deadline to end.
  int status = 0;
  while (result.end == ChildResult::End::Exited && ::waitpid(pid, &status, WNOHANG) == 0) {
    pollfd stop{limits.stopFd, POLLIN, 0};
    if (std::chrono::steady_clock::now() > limits.deadline)
      result.end = ChildResult::End::TimedOut;
    else if (::poll(&stop, 1, 1) > 0)  // a pause of 1 ms, or the stop (-1: never)
      result.end = ChildResult::End::Stopped;
  }
  if (result.end != ChildResult::End::Exited) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return result;
  }
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else {
    result.end = ChildResult::End::Crashed;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return result;
}

}  // namespace skindbserver
