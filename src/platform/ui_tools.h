#pragma once
// The window-layer calls of the skinning tools (colour picker, screen
// pipette, XML editor): track bars, drop-down lists, tabbed panels, coloured
// labels, focus and pointer events, window state, the pointer and the screen
// copy. A backend offers them by also deriving from ToolsBackend; on one that
// does not, the free functions do nothing and answer "nothing there".
//
// Main thread only, like the rest of ui.h.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace ui {

// A mouse button went down or up over a window that WatchPointer watches
// (kPointerMoved reports the moves). The event's item is the button, 1
// primary or 2 secondary, negated for a release: a quick click can be over
// before the program looks at the buttons' state.
constexpr int kPointerButton = 513;
constexpr int kPrimaryButton = 1, kSecondaryButton = 2;
// Whether the event is a press of `button`.
inline bool IsPress(const Event& e, int button) {
  return e.type == kPointerButton && e.item == button;
}

// The pointer relative to a window's client area (or to the first pixel of
// an image view's image), and the buttons.
struct WindowPointer {
  bool known = false;  // false when the window does not exist
  int x = 0, y = 0;
  bool primary = false;
  bool secondary = false;
};

class ToolsBackend {
 public:
  virtual ~ToolsBackend() = default;

  // A horizontal track bar from `min` to `max`; moving it arrives as a
  // Change gadget event. Its value is GadgetValue.
  virtual void AddTrackBar(int window, int id, Rect r, int min, int max) = 0;
  // A tabbed panel whose page i becomes the number pageWindows[i]: gadgets
  // added "to the window" pageWindows[i] are placed on that page (their
  // events carry that number as their window). GadgetValue is the page
  // shown; switching pages arrives as a Change gadget event of `id`.
  virtual void AddPanel(int window, int id, Rect r, const std::vector<std::string>& pages,
                        const std::vector<int>& pageWindows) = 0;
  // An image view without a border (the image's first pixel at r.x, r.y);
  // SetGadgetImage fills it; a click arrives as a Click gadget event.
  virtual void AddPicture(int window, int id, Rect r) = 0;
  virtual void SetGadgetValue(int id, int value) = 0;
  virtual int GadgetValue(int id) = 0;
  // The background of a text gadget, 0x00RRGGBB.
  virtual void SetGadgetBackground(int id, std::uint32_t rgb) = 0;
  // From now on the text field reports Focus and FocusLost gadget events.
  virtual void WatchFocus(int id) = 0;
  virtual void SelectAllText(int id) = 0;

  virtual void SetWindowEnabled(int id, bool enabled) = 0;
  virtual bool WindowEnabled(int id) = 0;
  virtual void ShowWindow(int id, bool shown) = 0;
  virtual void ActivateWindow(int id) = 0;
  // Moves the client area's top-left corner to (x, y) on the desktop.
  virtual void MoveWindow(int id, int x, int y) = 0;
  // Moves window `id` beside window `other` (and `other` when needed),
  // frames included, by BesideFrame on the work area of other's screen.
  virtual void PlaceBeside(int id, int other) = 0;
  // From now on pointer moves over the window (and its gadgets) arrive as
  // kPointerMoved, button presses and releases as kPointerButton.
  virtual void WatchPointer(int window) = 0;
  // `object` is a window or an image view.
  virtual WindowPointer PointerIn(int object) = 0;

  // The desktop rectangle of the screen the pointer is on (0 x 0 when the
  // screens cannot be examined), and a copy of a desktop rectangle as
  // 0x00RRGGBB pixels, r.w per row (false when it cannot be taken).
  virtual Rect PointerScreen() = 0;
  virtual bool GrabScreen(Rect r, std::vector<std::uint32_t>& pixels) = 0;
};

// Where a window frame of w x h goes beside the frame `other` on `screen`
// (desktop coordinates), so that neither covers the other: to the right of
// `other` when it fits there, else to its left; when it fits on neither side
// but both fit side by side, `other` moves away from the side with more room
// just far enough; else the window goes against the screen edge on that
// side. Its top is level with other's top, moved as far as needed to stay on
// the screen. Returns the window's frame (w and h as given) and where
// `other`'s frame is then.
struct Beside {
  Rect window, other;
};
Beside BesideFrame(Rect other, int w, int h, Rect screen);

// The installed backend's tool calls, or null.
ToolsBackend* Tools();

inline void AddTrackBar(int window, int id, Rect r, int min, int max) {
  if (ToolsBackend* t = Tools()) t->AddTrackBar(window, id, r, min, max);
}
inline void AddPanel(int window, int id, Rect r, const std::vector<std::string>& pages,
                     const std::vector<int>& pageWindows) {
  if (ToolsBackend* t = Tools()) t->AddPanel(window, id, r, pages, pageWindows);
}
inline void AddPicture(int window, int id, Rect r) {
  if (ToolsBackend* t = Tools()) t->AddPicture(window, id, r);
}
inline void SetGadgetValue(int id, int value) {
  if (ToolsBackend* t = Tools()) t->SetGadgetValue(id, value);
}
inline int GadgetValue(int id) {
  ToolsBackend* t = Tools();
  return t ? t->GadgetValue(id) : 0;
}
inline void SetGadgetBackground(int id, std::uint32_t rgb) {
  if (ToolsBackend* t = Tools()) t->SetGadgetBackground(id, rgb);
}
inline void WatchFocus(int id) {
  if (ToolsBackend* t = Tools()) t->WatchFocus(id);
}
inline void SelectAllText(int id) {
  if (ToolsBackend* t = Tools()) t->SelectAllText(id);
}
inline void SetWindowEnabled(int id, bool enabled) {
  if (ToolsBackend* t = Tools()) t->SetWindowEnabled(id, enabled);
}
inline bool WindowEnabled(int id) {
  ToolsBackend* t = Tools();
  return t ? t->WindowEnabled(id) : IsWindow(id);
}
inline void ShowWindow(int id, bool shown) {
  if (ToolsBackend* t = Tools()) t->ShowWindow(id, shown);
}
inline void ActivateWindow(int id) {
  if (ToolsBackend* t = Tools()) t->ActivateWindow(id);
}
inline void MoveWindow(int id, int x, int y) {
  if (ToolsBackend* t = Tools()) t->MoveWindow(id, x, y);
}
inline void PlaceBeside(int id, int other) {
  if (ToolsBackend* t = Tools()) t->PlaceBeside(id, other);
}
inline void WatchPointer(int window) {
  if (ToolsBackend* t = Tools()) t->WatchPointer(window);
}
inline WindowPointer PointerIn(int window) {
  ToolsBackend* t = Tools();
  return t ? t->PointerIn(window) : WindowPointer{};
}
inline Rect PointerScreen() {
  ToolsBackend* t = Tools();
  return t ? t->PointerScreen() : Rect{};
}
inline bool GrabScreen(Rect r, std::vector<std::uint32_t>& pixels) {
  ToolsBackend* t = Tools();
  return t && t->GrabScreen(r, pixels);
}

}  // namespace ui
