#pragma once
// The window layer's desktop: the screens and the room they leave windows,
// the pointer, a copy of the screen's pixels, and the system's handler for
// web addresses.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui_rect.h"

namespace ui {

// The pointer relative to a window's client area (or to the first pixel of
// an image view's image), and the buttons.
struct WindowPointer {
  bool known = false;  // false when the window does not exist
  int x = 0, y = 0;
  bool primary = false;
  bool secondary = false;
};

// One pure virtual per free function below, in their order.
class DesktopBackend {
 public:
  virtual ~DesktopBackend() = default;
  virtual Rect AvailableScreenArea(int window) = 0;
  virtual Rect PointerScreen() = 0;
  virtual bool GrabScreen(Rect r, std::vector<std::uint32_t>& pixels) = 0;
  virtual void WatchPointer(int window) = 0;
  virtual WindowPointer PointerIn(int object) = 0;
  virtual bool OpenUrl(std::string_view url) = 0;
};
DesktopBackend& CurrentDesktopBackend();

// ---- Screens ---------------------------------------------------------------------

// The largest client area a window can have on the screen that holds it: the
// screen's room less panels and docks, less the frame the window manager
// puts around `window`. w and h are 0 when there is no screen to ask.
inline Rect AvailableScreenArea(int window) {
  return CurrentDesktopBackend().AvailableScreenArea(window);
}
// The desktop rectangle of the screen the pointer is on (0 x 0 when the
// screens cannot be examined), and a copy of a desktop rectangle as
// 0x00RRGGBB pixels, r.w per row (false when it cannot be taken).
inline Rect PointerScreen() { return CurrentDesktopBackend().PointerScreen(); }
inline bool GrabScreen(Rect r, std::vector<std::uint32_t>& pixels) {
  return CurrentDesktopBackend().GrabScreen(r, pixels);
}

// ---- The pointer -----------------------------------------------------------------

// From now on pointer moves over the window (and its gadgets) arrive as
// kPointerMoved, button presses and releases as kPointerButton.
inline void WatchPointer(int window) { CurrentDesktopBackend().WatchPointer(window); }
// `object` is a window or an image view.
inline WindowPointer PointerIn(int object) { return CurrentDesktopBackend().PointerIn(object); }

// ---- Web addresses ---------------------------------------------------------------

// Opens a web address with the system's default handler; false when no
// handler could be started for it.
inline bool OpenUrl(std::string_view url) { return CurrentDesktopBackend().OpenUrl(url); }

}  // namespace ui
