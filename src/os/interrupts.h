#pragma once
// Writers that must not die in the middle of a file. CatchInterrupts makes
// a write past the file-size limit (`ulimit -f`) fail with EFBIG, which the
// writer reports like any other write error, instead of killing the process
// with SIGXFSZ; and it turns SIGINT and SIGTERM into a note the writer reads
// at its next safe point (between two files), where it finishes or undoes
// the file in hand, removes its temporary files and ends with
// InterruptedExitCode(). A second such signal ends the process at once, as
// it would without this.
#include <string>

namespace os {

// Installs the handlers, once per process; later calls do nothing.
void CatchInterrupts();

// The signal that came (SIGINT or SIGTERM), or 0 while none did.
int InterruptSignal();
inline bool Interrupted() { return InterruptSignal() != 0; }

// 128 + the signal: 130 for SIGINT, 143 for SIGTERM (what a shell shows for
// a process that such a signal ended).
int InterruptedExitCode();

// "interrupted (SIGTERM)": for the writer's last line.
std::string InterruptText();

// Blocks the calling thread until a signal came (for a thread that wakes a
// waiting event loop) or StopWaitingForInterrupt is called. Returns at once
// when one came already.
void WaitForInterrupt();
void StopWaitingForInterrupt();

}  // namespace os
