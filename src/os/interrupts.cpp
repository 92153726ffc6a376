#include "os/interrupts.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

namespace os {

namespace {

std::atomic<int> caught{0};
std::atomic<bool> stopWaiting{false};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
// Written by the handler, read by WaitForInterrupt: the classic self-pipe,
// since a handler may call write() but not wake a condition variable.
int wakeRead = -1, wakeWrite = -1;

extern "C" void NoteSignal(int signal) {
  const int saved = errno;
  int none = 0;
  caught.compare_exchange_strong(none, signal);
  if (wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
  }
  errno = saved;
}

}  // namespace

void CatchInterrupts() {
  static std::once_flag once;
  std::call_once(once, [] {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) wakeRead = fds[0], wakeWrite = fds[1];
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on (the note is read between files); the
    // handler is used once, so a second signal ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
  });
}

int InterruptSignal() { return caught.load(std::memory_order_relaxed); }

int InterruptedExitCode() { return 128 + InterruptSignal(); }

std::string InterruptText() {
  const int signal = InterruptSignal();
  return signal == SIGINT    ? "interrupted (SIGINT)"
         : signal == SIGTERM ? "interrupted (SIGTERM)"
                             : "interrupted";
}

void WaitForInterrupt() {
  while (!Interrupted() && !stopWaiting.load()) {
    if (wakeRead < 0) return;
    pollfd p{wakeRead, POLLIN, 0};
    if (::poll(&p, 1, -1) < 0 && errno != EINTR) return;
  }
}

void StopWaitingForInterrupt() {
  stopWaiting = true;
  if (wakeWrite >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
  }
}

}  // namespace os
