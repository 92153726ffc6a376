// The Windows form of the interrupts: Ctrl+C, Ctrl+Break and closing the
// console (or logging off, shutting down) come to a console control handler,
// which Windows runs on a thread of its own. The first is noted for the
// writer's next safe point; a second one goes on to the default handler,
// which ends the process, as it would without this. Windows has no
// file-size signal, so there is nothing to do for SIGXFSZ.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <mutex>

#include "os/interrupts.h"

namespace os {

namespace {

std::atomic<int> caught{0};
std::atomic<bool> stopWaiting{false};
// Set by the handler and by StopWaitingForInterrupt; waited on by
// WaitForInterrupt. Manual reset: once set it stays set.
HANDLE wake = nullptr;

// Ctrl+C reads as SIGINT, Ctrl+Break as SIGBREAK, the console's closing,
// a log-off or a shutdown as SIGTERM (so the exit code is 130, 149 or 143).
int SignalOf(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT: return SIGINT;
    case CTRL_BREAK_EVENT: return SIGBREAK;
    default: return SIGTERM;
  }
}

BOOL WINAPI NoteControl(DWORD type) {
  int none = 0;
  if (!caught.compare_exchange_strong(none, SignalOf(type))) return FALSE;
  if (wake) ::SetEvent(wake);
  if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT) return TRUE;
  // For a closing console Windows ends the process as soon as the handler
  // returns (and after its timeout in any case): waiting here gives the
  // writer that time to finish or undo the file in hand and exit.
  ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void CatchInterrupts() {
  static std::once_flag once;
  std::call_once(once, [] {
    wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(NoteControl, TRUE);
  });
}

int InterruptSignal() { return caught.load(std::memory_order_relaxed); }

int InterruptedExitCode() { return 128 + InterruptSignal(); }

std::string InterruptText() {
  const int signal = InterruptSignal();
  return signal == SIGINT     ? "interrupted (Ctrl+C)"
         : signal == SIGBREAK ? "interrupted (Ctrl+Break)"
         : signal == SIGTERM  ? "interrupted (the console was closed)"
                              : "interrupted";
}

void WaitForInterrupt() {
  while (!Interrupted() && !stopWaiting.load()) {
    if (!wake) return;
    if (::WaitForSingleObject(wake, INFINITE) != WAIT_OBJECT_0) return;
  }
}

void StopWaitingForInterrupt() {
  stopWaiting = true;
  if (wake) ::SetEvent(wake);
}

}  // namespace os
