// The `tavrel` program itself, run as a user runs it: which commands read
// the skin-database address, what a skin path that is not there says, and
// the GNU forms of options.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
  FILE* p = popen((command + " 2>&1 </dev/null").c_str(), "r");
  Outcome run{-1, {}};
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) run.output.append(buffer, n);
  const int status = pclose(p);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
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

}  // namespace
