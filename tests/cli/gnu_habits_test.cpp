// The `tavrel` program's command line as a user meets it: every failure is
// one line on stderr in one style, `-o -` writes the picture to a pipe (and
// a pipe closed early is a failure, not a death by signal), and mistyped
// commands and options are answered with the nearest one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;  // -1: ended by a signal
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

// Runs tavrel with `args`, standard input empty. With `closedOutput` its
// standard output is a pipe whose reader is gone before it starts.
Outcome Tavrel(const std::vector<std::string>& args, bool closedOutput = false) {
  int out[2], err[2];
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
  if (closedOutput) ::close(out[0]);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::unsetenv("TAVREL_SKINDB");
    std::vector<char*> argv{const_cast<char*>(TAVREL_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TAVREL_PROGRAM, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Outcome run;
  if (!closedOutput) run.out = ReadAll(out[0]);
  run.err = ReadAll(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(GnuHabits, EveryFailureIsOneLineInOneStyle) {
  test::TempFolder dir;
  const fs::path broken = dir.Path() / "broken";
  fs::create_directories(broken);
  test::WriteText((broken / "skin.xml").string(),
                  "<skin><top-bitmap file=\"top.bmp\"/><bottom-bitmap file=\"low.bmp\"/></skin>");
  const std::string png = dir.File("a.png");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string line;  // the whole of stderr without its line end; "" for any
  } cases[] = {
      // A message box of the program's own loading, folded into one line.
      {{"render", "--skin", broken.string(), "-o", png},
       1,
       "tavrel render: error: Some of the Bitmaps - specified in skin.xml - could not be found "
       "in " +
           broken.string() + "/: top.bmp, low.bmp"},
      {{"render", "-o", dir.File("no/such/folder/a.png")}, 1, ""},
      {{"render", "--view=9", "-o", png},
       2,
       "tavrel render: error: --view needs a number from 1 to 6, all or composed (see tavrel "
       "render --help)"},
      {{"render", "--skin=", "-o", png},
       2,
       "tavrel render: error: --skin needs a skin folder or skin.xml (see tavrel render --help)"},
      {{"render", "--vew", "2", "-o", png},
       2,
       "tavrel render: error: unknown option \"--vew\"; did you mean --view? (see tavrel render "
       "--help)"},
      {{"render", "--view", "all", "-o", "-"}, 2, ""},
      {{"rnder", "-o", png},
       2,
       "tavrel: error: unknown command \"rnder\"; did you mean render? (see tavrel --help)"},
      {{"chekc"},
       2,
       "tavrel: error: unknown command \"chekc\"; did you mean check? (see tavrel --help)"},
      {{"frobnicate"}, 2, "tavrel: error: unknown command \"frobnicate\" (see tavrel --help)"},
      {{"check"}, 2, ""},
      {{"skins", "lst"},
       2,
       "tavrel skins: error: unknown command \"lst\"; did you mean list? (see tavrel skins "
       "--help)"},
      {{"skins", "list", "--skindb", "http://127.0.0.1:1/none/", "--cache", dir.File("cache")},
       1,
       "tavrel skins: error: Skin Info could not be downloaded. "
       "http://127.0.0.1:1/none/getskindbdate.php: no connection to the server could be "
       "opened."},
      {{"--skindb=ftp://x/", "render", "-o", png}, 2, ""},
  };
  for (const Case& c : cases) {
    const Outcome run = Tavrel(c.args);
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    EXPECT_EQ(run.code, c.code) << run.err;
    const std::vector<std::string> lines = test::Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    const bool command = c.args[0] == "render" || c.args[0] == "check" || c.args[0] == "skins";
    EXPECT_TRUE(lines[0].starts_with(command ? "tavrel " + c.args[0] + ": error: "
                                             : std::string("tavrel: error: ")))
        << lines[0];
    if (!c.line.empty()) {
      EXPECT_EQ(lines[0], c.line);
    }
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  EXPECT_FALSE(fs::exists(png));
}

TEST(GnuHabits, DashOutputWritesThePngToAPipe) {
  test::TempFolder dir;
  for (const char* view : {"3", "composed"}) {
    SCOPED_TRACE(view);
    const std::string file = dir.File(std::string(view) + ".png");
    ASSERT_EQ(Tavrel({"render", "--view", view, "--clock=10:20:30", "-o", file}).code, 0);
    const Outcome piped = Tavrel({"render", "--view", view, "--clock", "10:20:30", "-o", "-"});
    EXPECT_EQ(piped.code, 0) << piped.err;
    EXPECT_TRUE(piped.err.empty()) << piped.err;
    const std::vector<std::uint8_t> expected = test::ReadBytes(file);
    EXPECT_EQ(piped.out, std::string(expected.begin(), expected.end()));

    // The reader went away: exit code 1 and why, not SIGPIPE.
    const Outcome closed = Tavrel({"render", "--view", view, "-o", "-"}, true);
    EXPECT_EQ(closed.code, 1) << closed.err;
    EXPECT_EQ(closed.err,
              "tavrel render: error: standard output: the picture could not be written (the reader "
              "closed the pipe)\n");
  }
  // Standard output on a terminal gets no PNG bytes.
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    ::execl(TAVREL_PROGRAM, TAVREL_PROGRAM, "render", "-o", "-", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const std::string said = ReadAll(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << said;
  EXPECT_NE(said.find("-o - writes a PNG to standard output, which is a terminal here"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("PNG\r\n"), std::string::npos);

  // "-o-" and "--output=-" are the same; "--" makes "-o" an operand.
  EXPECT_EQ(Tavrel({"render", "-o-"}).code, 0);
  EXPECT_EQ(Tavrel({"render", "--output=-"}).code, 0);
  const Outcome ended = Tavrel({"render", "--", "-o", "-"});
  EXPECT_EQ(ended.code, 2);
  EXPECT_NE(ended.err.find("unexpected \"-o\""), std::string::npos) << ended.err;
}

}  // namespace
