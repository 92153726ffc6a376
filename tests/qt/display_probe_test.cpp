// The display probe that runs before QApplication exists.
#include "platform/qt/display_probe.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Checks that a missing display is found out and reported before Qt can end the process over it.
// The first two tests call the probe's functions directly with platform lists and argument
// vectors. The last one needs a process of its own, so it starts this program again with an edited
// copy of the environment declared here, and judges the child by its output and exit status.
extern char** environ;

namespace {

// Entries are separated by semicolons and may carry options after a colon. One entry that can
// start is enough, so "xcb;offscreen" passes without a server while "xcb:nograb;xcb" fails on
// both. An empty list fails.
TEST(QtDisplayProbe, PlatformListsStartWhenOneEntryCan) {
  // A display number nothing listens on.
  const std::string noServer = ":4711";
  struct Case {
    const char* platforms;
    bool starts;
  } cases[] = {
      {"offscreen", true}, {"minimal", true},       {"offscreen:size=640x480", true},
      {"xcb", false},      {"xcb;offscreen", true}, {"xcb:nograb;xcb", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platforms);
    std::string error;
    EXPECT_EQ(qtui::CanStartPlatform(c.platforms, noServer, &error), c.starts);
    // The error text is filled exactly when the probe says no.
    EXPECT_EQ(error.empty(), c.starts);
  }
  std::string error;
  qtui::CanStartPlatform("xcb", noServer, &error);
  EXPECT_NE(error.find(":4711"), std::string::npos) << error;
}

TEST(QtDisplayProbe, CommandLineComesBeforeTheEnvironment) {
  char prog[] = "tavrel", platform[] = "-platform", minimal[] = "minimal", display[] = "--display",
       name[] = ":3";
  char* withArgs[] = {prog, platform, minimal, display, name, nullptr};
  char* without[] = {prog, nullptr};
  EXPECT_EQ(qtui::RequestedPlatforms(5, withArgs), "minimal");
  EXPECT_EQ(qtui::RequestedDisplay(5, withArgs), ":3");
  // Without the switch the environment decides, so the expected value is read from the environment
  // of this run.
  EXPECT_EQ(qtui::RequestedPlatforms(1, without), std::getenv("QT_QPA_PLATFORM"));
  EXPECT_EQ(qtui::RequestedDisplay(1, without), "");
}

// Runs this test program as a child that creates the backend on X11 with no
// DISPLAY: it must come back with an error instead of Qt ending the process.
TEST(QtDisplayProbe, CreateWithoutADisplayReportsAnError) {
  // Both variables are left out of the copy, so the value added below is the only platform setting
  // the child sees.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
      env.emplace_back(*e);
  env.emplace_back("QT_QPA_PLATFORM=xcb");
  // These pointers lead into the strings of env, so they are taken only once env is complete; a
  // growing vector could move the strings.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char self[] = "/proc/self/exe", flag[] = "--probe-display";
  char* argv[] = {self, flag, nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self, &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or the read loop would never see the end of the
  // output.
  close(out[1]);
  std::string output;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  close(out[0]);
  int status = 0;
  // Waiting comes after reading, so a child with much output cannot block on a full pipe while the
  // parent waits for it.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A fatal Qt error aborts by signal, which counts as killed and not as an exit.
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed: " << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("DISPLAY"), std::string::npos) << output;
}

}  // namespace
