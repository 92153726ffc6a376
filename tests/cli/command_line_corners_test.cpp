// The `tavrel` program itself, run as a user runs it: which commands read
// the skin-database address, what a skin path that is not there says, and
// the GNU forms of options.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/test_support.h"

namespace {

struct Outcome {
  int code;
  std::string output;  // stdout and stderr
};

Outcome Tavrel(const std::string& environment, const std::vector<std::string>& args) {
  std::string command = "env -u TAVREL_SKINDB " + environment + " '" TAVREL_PROGRAM "'";
  for (const std::string& a : args) command += " '" + a + "'";
  const test::CommandRun run = test::RunCommand(command + " 2>&1 </dev/null");
  return {run.code, run.output};
}

TEST(CommandLineCorners, OnlyTheDatabaseCommandsReadTheSkinDbVariable) {
  test::TempFolder dir;
  const std::string bad = "TAVREL_SKINDB=ftp://nowhere/";
  const std::string png = dir.File("v.png");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"--help"}, 0, "Usage: tavrel"},
      {{"--version"}, 0, "tavrel "},
      {{"render", "--view", "2", "-o", png}, 0, ""},
      {{"check", dir.File("none")}, 1, "error:"},
      // The skin database's users stop on it (the window program before it starts).
      {{"skins", "list"}, 2, "TAVREL_SKINDB: \"ftp://nowhere/\" is not a skin-database address"},
      {{"--zoom", "2"}, 2, "TAVREL_SKINDB: \"ftp://nowhere/\""},
      {{"--no-watch", dir.Path().string()}, 2, "TAVREL_SKINDB"},
  };
  for (const Case& c : cases) {
    const Outcome run = Tavrel(bad, c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0] << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args[0] << ": " << run.output;
    if (c.code != 2) {
      EXPECT_EQ(run.output.find("skin-database address"), std::string::npos) << run.output;
    }
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(png));
}

TEST(CommandLineCorners, WordsThatAreNeitherCommandsNorSkins) {
  test::TempFolder dir;
  const std::string out = dir.File("o.bmp");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"/nonexistent/skin"}, 2, "the skin folder \"/nonexistent/skin\" does not exist"},
      {{"--zoom=2", "missing/skin.xml"}, 2, "the skin folder \"missing/skin.xml\" does not exist"},
      {{"skin.xml"}, 2, "the skin folder \"skin.xml\" does not exist"},
      {{"rnder"}, 2, "unknown command \"rnder\""},
      {{"--bogus"}, 2, "unknown option \"--bogus\""},
      {{"--zoom=9"}, 2, "--zoom takes a whole factor from 1 to 4, not \"9\""},
      {{"--zoom"}, 2, "--zoom needs a factor from 1 to 4"},
      {{"--no-watch=yes"}, 2, "--no-watch takes no value"},
      {{"--", "-x/skin"}, 2, "the skin folder \"-x/skin\" does not exist"},
      {{"a/b", "c/d"}, 2, "one skin at a time"},
      {{"--skindb=ftp://x/", "render", "-o", out}, 2, "--skindb: \"ftp://x/\""},
      // GNU forms in the commands.
      {{"render", "--view=3", "--clock=01:02:03", "--output=" + out}, 0, ""},
      {{"render", "--view", "3", "-o" + out}, 0, ""},
      {{"render", "-o", out, "--", "--view"}, 2, "unexpected \"--view\""},
      {{"render", "--view=9", "-o", out}, 2, "--view needs a number from 1 to 6"},
      {{"check", "--", "--json"}, 1, "error:"},
      {{"check", "--json=1", "x"}, 2, "--json takes no value"},
      {{"skins", "--bogus", "list"}, 2, "unknown option \"--bogus\""},
  };
  for (const Case& c : cases) {
    const Outcome run = Tavrel("", c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0] << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args[0] << ": " << run.output;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(out));
}

// Copies the file at `from` to `name` inside the folder `dir` (a descriptor),
// executable.
void CopyInto(const std::string& from, int dir, const char* name) {
  const std::string bytes = test::ReadText(from);
  const int fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  ASSERT_GE(fd, 0) << name;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// Runs ./tavrel with no arguments (the window) in the folder `dir`; the
// exit code and what it wrote on stderr.
Outcome RunHere(int dir) {
  int err[2];
  EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(err[1], 2);
    if (::fchdir(dir) != 0) ::_exit(99);
    char* const argv[] = {const_cast<char*>("tavrel"), nullptr};
    ::execv("./tavrel", argv);
    ::_exit(98);
  }
  ::close(err[1]);
  Outcome run{-1, {}};
  char buffer[4096];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
    run.output.append(buffer, static_cast<std::size_t>(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The window program is only ever the one beside `tavrel`. When the
// program's own folder cannot be found (here: a path longer than the
// kernel reports for /proc/self/exe), nothing is started, not even a
// tavrel-gui in the working folder.
// Without a display the window cannot open: the message, and exit code 1
// (a failed start is not reported as success).
TEST(CommandLineCorners, NoDisplayFailsWithExitCode1) {
  const std::filesystem::path gui =
      std::filesystem::path(TAVREL_PROGRAM).parent_path() / "tavrel-gui";
  if (!std::filesystem::exists(gui)) GTEST_SKIP() << "built without the window program";
  const Outcome run = Tavrel("-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb", {});
  EXPECT_EQ(run.code, 1) << run.output;
  EXPECT_NE(run.output.find("Error: DirectX 7 cannot be found!\n"), std::string::npos)
      << run.output;
}

TEST(CommandLineCorners, TheWindowProgramComesOnlyFromTheProgramsFolder) {
  test::TempFolder root;
  const std::string gui = root.File("fake-gui.sh");
  test::WriteText(gui, "#!/bin/sh\necho started > started\n");
  for (const bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "a program folder past 4096 bytes" : "a short program folder");
    int dir = ::open(root.Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    const std::string level(200, deep ? 'd' : 's');
    for (int i = 0; i < (deep ? 22 : 1); ++i) {  // 22 x 201 bytes: over 4096
      ASSERT_EQ(::mkdirat(dir, level.c_str(), 0755), 0);
      const int next = ::openat(dir, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(dir);
      dir = next;
      ASSERT_GE(dir, 0);
    }
    CopyInto(TAVREL_PROGRAM, dir, "tavrel");
    CopyInto(gui, dir, "tavrel-gui");
    const Outcome run = RunHere(dir);
    const bool started = ::faccessat(dir, "started", F_OK, 0) == 0;
    if (deep) {
      EXPECT_EQ(run.code, 1) << run.output;
      EXPECT_FALSE(started) << "the working folder's tavrel-gui was run";
      EXPECT_NE(run.output.find("cannot start the window program: the program's own folder is "
                                "unknown (/proc/self/exe"),
                std::string::npos)
          << run.output;
    } else {
      EXPECT_EQ(run.code, 0) << run.output;
      EXPECT_TRUE(started) << run.output;
    }
    ::close(dir);
  }
}

}  // namespace
