#pragma once
// Runs one preview worker process with bounds: resource limits set in the
// child before it execs, its standard output read into memory up to a cap,
// and killed (SIGKILL) when it is not done by the deadline. The child gets
// /dev/null as standard input and error and no other descriptor of ours.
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
};

struct ChildResult {
  enum class End { Exited, TimedOut, TooMuchOutput, Crashed, NotStarted };
  End end = End::NotStarted;
  int exitCode = -1;  // when Exited
  int signal = 0;     // when Crashed
  std::string output;
};

// Runs `program` with `args` (args[0] is the name it is given) in `folder`.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& folder, const ChildLimits& limits);

}  // namespace skindbserver
