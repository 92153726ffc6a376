#pragma once
// The window layer's windows: opening and closing them, their state, their
// place and size on the desktop, their keys, and the container a skin module
// fills. Every window is addressed by a number the program chooses.
#include <cstdint>
#include <string_view>

#include "platform/ui_events.h"
#include "platform/ui_rect.h"

namespace ui {

enum WindowFlags : unsigned {
  kWindowTitleBar = 1u << 0,
  kWindowSystemMenu = 1u << 1,
  kWindowMinimiseBox = 1u << 2,
  kWindowCentred = 1u << 3,          // on the screen
  kWindowCentredOnParent = 1u << 4,  // on the parent window
  kWindowBorderlessPopup = 1u << 5,  // no frame, stays on top
  // What the window is to the program:
  // - its main window: message boxes and requesters opened while none of the
  //   program's windows is active belong to it; the headless backend ends an
  //   unattended event loop by closing it;
  kWindowMain = 1u << 8,
  // - files and folders dropped on it arrive as kFilesDropped;
  kWindowAcceptsDrops = 1u << 9,
  // - while it is the active window, previews count as in the foreground
  //   (PreviewState::foreground).
  kWindowKeepsPreviewForeground = 1u << 10,
  kWindowSizable = 1u << 16,  // sizing border, maximise box; size changes arrive as kResized
};

// One pure virtual per free function below, in their order. No default
// arguments here: the free functions carry them.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual bool OpenWindow(int id, Rect client, std::string_view title, unsigned flags,
                          int parent) = 0;
  virtual void CloseWindow(int id) = 0;
  virtual bool IsWindow(int id) = 0;
  virtual void RepaintWindow(int id) = 0;
  virtual void SetWindowTitle(int id, std::string_view title) = 0;
  virtual void ShowWindow(int id, bool shown) = 0;
  virtual void ActivateWindow(int id) = 0;
  virtual void RaiseWindow(int window) = 0;
  virtual void SetWindowEnabled(int id, bool enabled) = 0;
  virtual bool WindowEnabled(int id) = 0;
  virtual Rect ClientRect(int window) = 0;
  virtual void SetMinimumClientSize(int window, int w, int h) = 0;
  virtual void MoveWindow(int id, int x, int y) = 0;
  virtual void SetWindowZoom(int window, int zoom) = 0;
  virtual void AddKeyShortcut(int window, std::string_view keys, Event event) = 0;
  virtual std::uintptr_t AddContainer(int window) = 0;
};
WindowBackend& CurrentWindowBackend();

// `client` is the client area's size (and position when not centred);
// `flags` are WindowFlags. Returns false when the window cannot be opened.
inline bool OpenWindow(int id, Rect client, std::string_view title, unsigned flags,
                       int parent = 0) {
  return CurrentWindowBackend().OpenWindow(id, client, title, flags, parent);
}
inline void CloseWindow(int id) { CurrentWindowBackend().CloseWindow(id); }
inline bool IsWindow(int id) { return CurrentWindowBackend().IsWindow(id); }
// Invalidates and repaints the whole client area at once.
inline void RepaintWindow(int id) { CurrentWindowBackend().RepaintWindow(id); }
// Sets the title of an open window.
inline void SetWindowTitle(int id, std::string_view title) {
  CurrentWindowBackend().SetWindowTitle(id, title);
}
inline void ShowWindow(int id, bool shown) { CurrentWindowBackend().ShowWindow(id, shown); }
inline void ActivateWindow(int id) { CurrentWindowBackend().ActivateWindow(id); }
// Brings a window to the front and gives it the focus.
inline void RaiseWindow(int window) { CurrentWindowBackend().RaiseWindow(window); }
inline void SetWindowEnabled(int id, bool enabled) {
  CurrentWindowBackend().SetWindowEnabled(id, enabled);
}
// False also when there is no such window.
inline bool WindowEnabled(int id) { return CurrentWindowBackend().WindowEnabled(id); }

// ---- Size and place ------------------------------------------------------------
// A window opened with kWindowSizable has a sizing border and a maximise
// box; its size changes arrive as kResized.

// The client area's current size (x and y 0); all 0 when there is no such
// window.
inline Rect ClientRect(int window) { return CurrentWindowBackend().ClientRect(window); }
inline void SetMinimumClientSize(int window, int w, int h) {
  CurrentWindowBackend().SetMinimumClientSize(window, w, h);
}
// Moves the client area's top-left corner to (x, y) on the desktop.
inline void MoveWindow(int id, int x, int y) { CurrentWindowBackend().MoveWindow(id, x, y); }
// Scales a window, its gadgets and its preview by a whole factor (1..4); the
// preview's pixels are repeated, never smoothed, and the pointer it reports
// stays in unscaled frame pixels.
inline void SetWindowZoom(int window, int zoom) {
  CurrentWindowBackend().SetWindowZoom(window, zoom);
}

// ---- Keys and skin-module containers -------------------------------------------

// Keys in portable form ("F5", "Ctrl+Q") that, pressed while `window` is
// active, deliver `event` as if the user had done what it says (clicked a
// gadget, chosen a menu item, closed a window). Closing the window drops
// them.
inline void AddKeyShortcut(int window, std::string_view keys, Event event) {
  CurrentWindowBackend().AddKeyShortcut(window, keys, event);
}
// Makes a container control covering the whole client area of `window`, into
// which a skin module puts controls of its own, and returns its native
// window id; 0 when there is no such window or it cannot hold one.
inline std::uintptr_t AddContainer(int window) {
  return CurrentWindowBackend().AddContainer(window);
}

}  // namespace ui
