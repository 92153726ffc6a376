#include "os/command_line.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kOnOff[] = {"on", "off"};
constexpr os::OptionRule kRules[] = {
    {"--help", "-h", os::OptionValue::None, {}, {}, true},
    {"--json"},
    {"--skin", {}, os::OptionValue::Required, "a skin folder"},
    {"--output", "-o", os::OptionValue::Required},
    {"--mode", {}, os::OptionValue::Optional, {}, kOnOff},
};

// The parse as one line: options as name=value (name alone for none), then
// operands after "|"; or "error: …".
std::string Parse(std::vector<std::string> args) {
  os::ParsedArguments parsed;
  std::string error;
  if (!os::ParseArguments(args, kRules, &parsed, &error)) return "error: " + error;
  EXPECT_TRUE(error.empty());
  std::string out;
  for (const os::ParsedOption& o : parsed.options)
    out += std::string(o.name) + (o.value ? "=" + *o.value : "") + " ";
  out += "|";
  for (const std::string& operand : parsed.operands) out += " " + operand;
  return out;
}

TEST(CommandLine, GnuForms) {
  struct Case {
    std::vector<std::string> args;
    const char* parsed;
  } cases[] = {
      {{}, "|"},
      {{"a", "--json", "b"}, "--json | a b"},
      {{"--skin", "x", "--skin=y"}, "--skin=x --skin=y |"},
      {{"--skin=", "a"}, "--skin= | a"},
      {{"--skin=a=b"}, "--skin=a=b |"},
      // The next word is the value, whatever it looks like.
      {{"--skin", "--json"}, "--skin=--json |"},
      {{"-o", "-"}, "--output=- |"},
      {{"-ofile.png"}, "--output=file.png |"},
      {{"--output", "f"}, "--output=f |"},
      // "--" ends the options; "-" alone is an operand.
      {{"--", "--json", "-o"}, "| --json -o"},
      {{"--json", "--", "--"}, "--json | --"},
      {{"-"}, "| -"},
      // An optional value: "=value", or a following word among the choices.
      {{"--mode", "off", "x"}, "--mode=off | x"},
      {{"--mode", "x"}, "--mode | x"},
      {{"--mode=x"}, "--mode=x |"},
      {{"--mode"}, "--mode |"},
      // A stopping option ends the parse where it stands, later mistakes unread.
      {{"--json", "-h", "--bogus"}, "--json --help |"},
      {{"--bogus", "--help"}, "error: unknown option \"--bogus\""},
      {{"--bogus=1"}, "error: unknown option \"--bogus\""},
      {{"-x"}, "error: unknown option \"-x\""},
      {{"-jx"}, "error: unknown option \"-jx\""},
      {{"--jso"}, "error: unknown option \"--jso\"; did you mean --json?"},
      {{"--json=yes"}, "error: --json takes no value"},
      {{"--skin"}, "error: --skin needs a skin folder"},
      {{"a", "-o"}, "error: -o needs a value"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_EQ(Parse(c.args), c.parsed) << line;
  }
}

TEST(CommandLine, LastValueWins) {
  os::ParsedArguments parsed;
  std::string error;
  const std::vector<std::string> args = {"--skin", "a", "--mode", "--skin=b"};
  ASSERT_TRUE(os::ParseArguments(args, kRules, &parsed, &error));
  EXPECT_EQ(parsed.Last("--skin"), "b");
  EXPECT_TRUE(parsed.Has("--mode"));
  EXPECT_EQ(parsed.Last("--mode"), std::nullopt);
  EXPECT_FALSE(parsed.Has("--json"));
}

}  // namespace
