/*
 * Works out which platform plugins and display were asked for, from the command line and the
 * environment, and tests whether one of them could start. The platform list is split into plugin
 * names, which are tried in order until one passes; the reasons of those that failed are gathered
 * into one message. Only the C library and xcb are used, so no Qt object is needed.
 */
#include "platform/qt/display_probe.h"

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace qtui {

namespace {

// "--name" is read like "-name", as Qt does.
std::string ArgumentValue(int argc, char** argv, std::string_view name) {
  // Stops one short of the end so that argv[i + 1] is a real argument; a flag in last place has no
  // value and is ignored.
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.size() > 2 && arg.substr(0, 2) == "--") arg.remove_prefix(1);
    if (arg == name) return argv[i + 1];
  }
  return {};
}

// An unset variable and an empty one both give "", so callers treat them alike.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The results are views into `list`, whose text must outlive them. Empty entries are dropped.
std::vector<std::string_view> SplitPlatforms(std::string_view list) {
  std::vector<std::string_view> out;
  while (!list.empty()) {
    std::size_t semi = list.find(';');
    std::string_view entry = list.substr(0, semi);
    // "name:option=value,..." names the plugin before the colon.
    entry = entry.substr(0, entry.find(':'));
    if (!entry.empty()) out.push_back(entry);
    if (semi == std::string_view::npos) break;
    list.remove_prefix(semi + 1);
  }
  return out;
}

bool XcbConnects(const std::string& display, std::string* why) {
  const std::string name = display.empty() ? Env("DISPLAY") : display;
  if (name.empty()) {
    *why = "xcb: DISPLAY is not set";
    return false;
  }
  xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
  // xcb_connect reports failure through the connection object rather than by null, so the error is
  // read before the disconnect frees it.
  const int failure = xcb_connection_has_error(connection);
  xcb_disconnect(connection);  // also required for a failed connection
  if (failure == 0) return true;
  *why = "xcb: cannot open the X display \"" + name + "\"";
  return false;
}

bool WaylandSocketExists(std::string* why) {
  std::string socket = Env("WAYLAND_DISPLAY");
  if (socket.empty()) socket = "wayland-0";
  // An absolute name is used as it is and needs no XDG_RUNTIME_DIR; a relative one is looked up in
  // that folder.
  if (socket.front() != '/') {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (runtime.empty()) {
      *why = "wayland: XDG_RUNTIME_DIR is not set";
      return false;
    }
    socket = runtime + "/" + socket;
  }
  struct stat info {};
  if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return true;
  *why = "wayland: no compositor socket at " + socket;
  return false;
}

}  // namespace

std::string RequestedPlatforms(int argc, char** argv) {
  std::string platforms = ArgumentValue(argc, argv, "-platform");
  if (platforms.empty()) platforms = Env("QT_QPA_PLATFORM");
  if (platforms.empty()) platforms = Env("XDG_SESSION_TYPE") == "wayland" ? "wayland;xcb" : "xcb";
  return platforms;
}

std::string RequestedDisplay(int argc, char** argv) {
  return ArgumentValue(argc, argv, "-display");
}

bool CanStartPlatform(std::string_view platforms, const std::string& display, std::string* error) {
  std::string reasons;
  for (std::string_view name : SplitPlatforms(platforms)) {
    std::string why;
    if (name == "xcb") {
      if (XcbConnects(display, &why)) return true;
    } else if (name.substr(0, 7) == "wayland") {
      if (WaylandSocketExists(&why)) return true;
    } else {
      return true;  // offscreen, minimal and plugins that cannot be probed
    }
    reasons += (reasons.empty() ? "" : "; ") + why;
  }
  // No reasons at this point means the list held no names, as with ";", because each failed probe
  // adds one.
  if (error) *error = reasons.empty() ? "no platform plugin named" : "no display: " + reasons;
  return false;
}

}  // namespace qtui
