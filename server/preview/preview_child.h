#pragma once
// Runs one preview worker process with bounds: resource limits set in the
// child before it execs, its standard output read into memory up to a cap,
// and killed (SIGKILL) when it is not done by the deadline or when the
// caller's stop descriptor becomes readable. The child gets its input
// descriptor (or /dev/null) as standard input, /dev/null as standard error,
// no other descriptor of ours and only the environment it is given; it is
// killed when the thread that started it ends (a server that dies leaves no
// worker behind).
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace skindbserver {

struct ChildLimits {
  std::chrono::steady_clock::time_point deadline;
  std::size_t maxOutputBytes = 0;
  unsigned cpuSeconds = 0;       // RLIMIT_CPU
  std::size_t addressBytes = 0;  // RLIMIT_AS; 0 leaves it (sanitizer builds need it open)
  std::size_t fileBytes = 0;     // RLIMIT_FSIZE
  unsigned processes = 0;        // RLIMIT_NPROC (of the user, threads included); 0 leaves it
  int inputFd = -1;              // standard input; -1: /dev/null
  int stopFd = -1;               // readable: kill the child now
  std::vector<std::string> environment;  // NAME=VALUE, the child's whole environment
};

struct ChildResult {
  enum class End { Exited, TimedOut, TooMuchOutput, Crashed, Stopped, NotStarted };
  End end = End::NotStarted;
  int exitCode = -1;  // when Exited
  int signal = 0;     // when Crashed
  std::string output;
};

// Runs `program` with `args` (args[0] is the name it is given) in `folder`.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& folder, const ChildLimits& limits);

}  // namespace skindbserver
