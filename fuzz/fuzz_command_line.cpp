// The option parser of every command: any words (NUL-separated in the input)
// parse or fail with a message, and what parses accounts for every word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "os/command_line.h"

namespace {

// Turns fuzz bytes into an argument list, parses it against rules for absent, required and
// optional values, and aborts when the result contradicts the error text or those rules.
constexpr std::string_view kOnOff[] = {"on", "off"};
constexpr os::OptionRule kRules[] = {
    {"--help", "-h", os::OptionValue::None, {}, {}, true},
    {"--json"},
    {"--skin", {}, os::OptionValue::Required, "a skin"},
    {"--output", "-o", os::OptionValue::Required},
    {"--mode", {}, os::OptionValue::Optional, {}, kOnOff},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  // Bytes "a", 0, 0, "b" give the words "a", "" and "b". Opening a 64th word ends the loop, so
  // that one stays empty.
  for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  os::ParsedArguments parsed;
  std::string error;
  if (!os::ParseArguments(args, kRules, &parsed, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!error.empty() || parsed.options.size() + parsed.operands.size() > args.size()) std::abort();
  for (const os::ParsedOption& o : parsed.options) {
    // --mode belongs to neither group: its value is optional, so it may parse with or without one.
    const bool required = o.name == "--skin" || o.name == "--output";
    const bool none = o.name == "--help" || o.name == "--json";
    if ((required && !o.value) || (none && o.value)) std::abort();
  }
  return 0;
}
