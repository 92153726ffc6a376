#pragma once
// One option parser for every command of the programs, in GNU style:
// "--name value" and "--name=value", a short alias ("-o FILE", "-oFILE"),
// "--" ends the options (what follows is operands, even "-x"), a lone "-"
// is an operand or a value (standard output in "-o -"), and options and
// operands may come in any order. A later option of the same name wins.
// Each command keeps its own checks of the values and its own messages;
// the parser reports only what is wrong with the words themselves.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace os {

enum class OptionValue {
  None,      // a switch: "--no-watch"
  Required,  // "--skin PATH" or "--skin=PATH"; the next word is taken whatever it is
  Optional,  // "--screenshot-mode", "--screenshot-mode=off", or one of `choices` next
};

struct OptionRule {
  std::string_view name;        // the long form, "--skin"
  std::string_view alias = {};  // another spelling, "-o" or "--output"
  OptionValue value = OptionValue::None;
  std::string_view needs = {};  // what a missing value is: "--skin needs <needs>"
  std::span<const std::string_view> choices =
      {};              // Optional: the words taken from the next argument
  bool stops = false;  // ends the parse where it stands ("--help")
};

struct ParsedOption {
  std::string_view name;             // the rule's long form, however it was spelled
  std::optional<std::string> value;  // none for a switch or an Optional given without one
};

struct ParsedArguments {
  std::vector<ParsedOption> options;  // in the order given
  std::vector<std::string> operands;

  bool Has(std::string_view name) const;
  // The value of the last `name` given, if it had one.
  std::optional<std::string> Last(std::string_view name) const;
};

// Parses `args` (without the program's and the command's own name) against
// `rules`. Returns false with *error set ("unknown option \"--x\"", "--skin
// needs a value", "--json takes no value") for a word that does not fit.
// An option marked `stops` is recorded and ends the parse successfully.
bool ParseArguments(std::span<const std::string> args, std::span<const OptionRule> rules,
                    ParsedArguments* out, std::string* error);

// Says a usage mistake on stderr the one way every command says it,
// "WHO: error: MESSAGE (see WHO --help)", and returns exit code 2. `who` is
// the program and command, "tavrel render".
int UsageError(std::string_view who, std::string_view message);

}  // namespace os
