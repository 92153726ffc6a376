// The preview service's worker processes: how each one ends, and what it
// gets of ours (nothing but its pipe, in its folder, under limits).
#include "server/preview/preview_child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace {

using skindbserver::ChildLimits;
using skindbserver::ChildResult;
using skindbserver::RunChild;
using Clock = std::chrono::steady_clock;

// Runs a script under /bin/sh with limits that a test can recognise in the result.
ChildResult Shell(const std::string& script,
                  std::chrono::milliseconds deadline = std::chrono::seconds(10),
                  std::size_t maxOutput = 4096) {
  ChildLimits limits;
  // The deadline is a point on the steady clock, not a duration, so it has to be worked out right
  // before the run.
  limits.deadline = Clock::now() + deadline;
  limits.maxOutputBytes = maxOutput;
  limits.cpuSeconds = 7;
  limits.fileBytes = 1 << 20;
  return RunChild("/bin/sh", {"sh", "-c", script}, "/", limits);
}

TEST(PreviewChild, EndsAreToldApart) {
  // An exitCode of -1 is not compared, as that field is checked for normal exits alone. A null
  // output skips the text check, since "yes" is cut off at the limit.
  struct Case {
    const char* script;
    ChildResult::End end;
    int exitCode;
    int signal;
    const char* output;
  } cases[] = {
      {"echo drawn", ChildResult::End::Exited, 0, 0, "drawn\n"},
      {"echo some; exit 3", ChildResult::End::Exited, 3, 0, "some\n"},
      {"kill -SEGV $$", ChildResult::End::Crashed, -1, SIGSEGV, ""},
      {"yes", ChildResult::End::TooMuchOutput, -1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ChildResult r = Shell(c.script);
    EXPECT_EQ(r.end, c.end);
    if (c.end == ChildResult::End::Exited) {
      EXPECT_EQ(r.exitCode, c.exitCode);
    }
    EXPECT_EQ(r.signal, c.signal);
    if (c.output) {
      EXPECT_EQ(r.output, c.output);
    }
  }
}

TEST(PreviewChild, AProgramThatCannotStartExits127) {
  ChildLimits limits;
  limits.deadline = Clock::now() + std::chrono::seconds(5);
  limits.maxOutputBytes = 16;
  // A failed start is not an end of its own kind: it arrives as a normal exit with code 127.
  const ChildResult r = RunChild("/no/such/program", {"program"}, "/", limits);
  EXPECT_EQ(r.end, ChildResult::End::Exited);
  EXPECT_EQ(r.exitCode, 127);
}

TEST(PreviewChild, IsKilledAtTheDeadlineWhateverItDoes) {
  // Silent, and silent after closing its output: both are killed in time.
  for (const char* script : {"sleep 30", "exec >&-; sleep 30"}) {
    SCOPED_TRACE(script);
    const auto started = Clock::now();
    // After "exec >&-" the shell lives on with its output closed, so the end of output must not be
    // taken for the end of the process.
    const ChildResult r = Shell(script, std::chrono::milliseconds(300));
    EXPECT_EQ(r.end, ChildResult::End::TimedOut);
    // Well above the 300 ms deadline and far below the 30 s sleep, so passing means the child was
    // killed.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));
  }
}

TEST(PreviewChild, GetsNoDescriptorOfOursAndRunsUnderLimits) {
  const int ours = ::open("/dev/null", O_RDONLY);  // not close-on-exec
  // Below 3 the number would be a standard stream, which the child has anyway, and the leak check
  // would prove nothing.
  ASSERT_GE(ours, 3);
  // The lines come in order: folder "/", 7 CPU seconds as set in Shell, 64 descriptors, no core
  // file, then "end". An inherited descriptor would add "leaked" before it.
  const ChildResult r =
      Shell("pwd; ulimit -t; ulimit -n; ulimit -c; [ -e /proc/$$/fd/" + std::to_string(ours) +
            " ] && echo leaked; [ -t 0 ] || cat; echo end");
  ::close(ours);
  EXPECT_EQ(r.end, ChildResult::End::Exited);
  // Standard input is /dev/null: cat reads nothing and ends.
  EXPECT_EQ(r.output, "/\n7\n64\n0\nend\n");
}

// The server ignores SIGPIPE; its workers start with the default action.
TEST(PreviewChild, StartsWithSigpipeNotIgnored) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
  // Shell built-ins only: the child's environment has no PATH.
  const ChildResult r = Shell(
      "while read -r key value; do [ \"$key\" = SigIgn: ] && printf '%s\\t%s\\n' \"$key\" "
      "\"$value\"; "
      "done < /proc/$$/status");
  ::sigaction(SIGPIPE, &before, nullptr);
  ASSERT_EQ(r.end, ChildResult::End::Exited);
  const std::size_t tab = r.output.find('\t');
  ASSERT_NE(tab, std::string::npos) << r.output;
  const unsigned long long ignored = std::stoull(r.output.substr(tab + 1), nullptr, 16);
  EXPECT_EQ((ignored >> (SIGPIPE - 1)) & 1, 0u) << r.output;
}

// The input, the environment and the process limit are the caller's only.
TEST(PreviewChild, GetsItsInputAndAnEnvironmentOfItsOwn) {
  ::setenv("TAVREL_TEST_SECRET", "1", 1);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "archive", 7), 7);
  ::close(fds[1]);
  ChildLimits limits;
  limits.deadline = Clock::now() + std::chrono::seconds(5);
  limits.maxOutputBytes = 4096;
  limits.inputFd = fds[0];
  limits.processes = 77;
  limits.environment = {"PATH=/usr/bin:/bin", "ONLY=this"};
  const ChildResult r = RunChild(
      "/bin/sh",
      {"sh", "-c",
       "cat; echo; grep 'Max processes' /proc/self/limits | tr -s ' ' | cut -d' ' -f3; env | sort"},
      "/", limits);
  ::close(fds[0]);
  ::unsetenv("TAVREL_TEST_SECRET");
  EXPECT_EQ(r.output, "archive\n77\nONLY=this\nPATH=/usr/bin:/bin\nPWD=/\n");
}

}  // namespace
