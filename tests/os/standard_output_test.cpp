#include "os/standard_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Standard output to a pipe whose reader has gone: the write fails with a
// reason, the process lives, and its SIGPIPE action is what it was.
TEST(StandardOutput, AClosedPipeIsAFailureAndSigpipeKeepsItsAction) {
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  ASSERT_GE(::dup2(fds[1], STDOUT_FILENO), 0);
  ::close(fds[1]);

  std::string why;
  const std::vector<std::uint8_t> bytes(100000, 'x');
  const bool written = os::WriteToStandardOutput(bytes, &why);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);

  EXPECT_FALSE(written);
  EXPECT_EQ(why, "the reader closed the pipe");
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  sigset_t pending;
  ::sigpending(&pending);
  EXPECT_EQ(::sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE left waiting";
}

}  // namespace
