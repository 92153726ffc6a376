#pragma once
// Finds out, before any Qt object exists, whether the platform plugin Qt is
// going to load can start. Qt aborts the process when it cannot, so the
// program asks first and reports a readable error instead.
#include <string>
#include <string_view>

namespace qtui {

// The platform list Qt will try, in Qt's order of precedence: "-platform
// NAME" on the command line, then QT_QPA_PLATFORM, then the system default
// (X11, with Wayland first in a Wayland session). Entries are ';'-separated
// and may carry ":options".
std::string RequestedPlatforms(int argc, char** argv);

// The value of "-display NAME" on the command line, or "" (use $DISPLAY).
std::string RequestedDisplay(int argc, char** argv);

// True when at least one entry of `platforms` can start. "offscreen" and
// "minimal" always can; "xcb" when an X connection to `display` opens
// ("" means $DISPLAY); "wayland" when the compositor's socket exists. Other
// plugins cannot be probed and are taken to work. On false, *error says why.
bool CanStartPlatform(std::string_view platforms, const std::string& display, std::string* error);

}  // namespace qtui
