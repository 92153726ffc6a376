#include "app/gui_options.h"

#include <charconv>
#include <filesystem>

#include "app/zoom.h"
#include "os/command_line.h"
#include "os/fs_path.h"

namespace app {

namespace {

constexpr os::OptionRule kGuiOptions[] = {
    {"--zoom", {}, os::OptionValue::Required, "a factor from 1 to 4"},
    {"--no-watch"},
};

}  // namespace

bool IsGuiOption(const std::string& arg) {
  if (arg == "--zoom" || arg.starts_with("--zoom=") || arg == "--no-watch") return true;
  // A skin to open: anything on disk that is not an option (commands are
  // matched before this, so "./render" opens a folder named render).
  std::error_code ec;
  return !arg.empty() && arg[0] != '-' && std::filesystem::exists(os::FsPath(arg), ec);
}

bool ParseGuiOptions(const std::vector<std::string>& args, app::ProgramOptions& options,
                     std::string* error) {
  os::ParsedArguments parsed;
  if (!os::ParseArguments(args, kGuiOptions, &parsed, error)) return false;
  for (const os::ParsedOption& option : parsed.options) {
    if (option.name == "--no-watch") {
      options.watchFiles = false;
      continue;
    }
    // No test for a missing value: this can only be --zoom, whose rule requires one.
    const std::string& value = *option.value;
    int zoom = 0;
    // The whole text must be a number: "2x" and "2.5" both stop after the 2 and are refused.
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), zoom);
    if (ec != std::errc() || end != value.data() + value.size() || zoom < app::kMinZoom ||
        zoom > app::kMaxZoom) {
      *error = "--zoom takes a whole factor from 1 to 4, not \"" + value + "\"";
      return false;
    }
    options.zoom = zoom;
  }
  if (parsed.operands.size() > 1) {
    *error = "one skin at a time (got \"" + parsed.operands[0] + "\" and \"" + parsed.operands[1] +
             "\")";
    return false;
  }
  if (!parsed.operands.empty()) options.skinPath = parsed.operands[0];
  return true;
}

}  // namespace app
