#include "app/gui_options.h"

#include <charconv>
#include <filesystem>

#include "app/zoom.h"

namespace app {

bool IsGuiOption(const std::string& arg) {
  if (arg == "--zoom" || arg.starts_with("--zoom=") || arg == "--no-watch") return true;
  // A skin to open: anything on disk that is not an option (commands are
  // matched before this, so "./render" opens a folder named render).
  std::error_code ec;
  return !arg.empty() && arg[0] != '-' && std::filesystem::exists(arg, ec);
}

bool ParseGuiOptions(const std::vector<std::string>& args, app::ProgramOptions& options,
                     std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--no-watch") {
      options.watchFiles = false;
      continue;
    }
    if (a == "--zoom" || a.starts_with("--zoom=")) {
      std::string value;
      if (a == "--zoom") {
        if (i + 1 >= args.size()) {
          *error = "--zoom needs a factor from 1 to 4";
          return false;
        }
        value = args[++i];
      } else {
        value = a.substr(7);
      }
      int zoom = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), zoom);
      if (ec != std::errc() || end != value.data() + value.size() || zoom < app::kMinZoom ||
          zoom > app::kMaxZoom) {
        *error = "--zoom takes a whole factor from 1 to 4, not \"" + value + "\"";
        return false;
      }
      options.zoom = zoom;
      continue;
    }
    if (!a.empty() && a[0] != '-' && options.skinPath.empty()) {
      options.skinPath = a;
      continue;
    }
    *error = options.skinPath.empty()
                 ? "unknown option \"" + a + "\""
                 : "one skin at a time (got \"" + options.skinPath + "\" and \"" + a + "\")";
    return false;
  }
  return true;
}

}  // namespace app
