#pragma once
// The window-layer calls of the skinning tools (colour picker, screen
// pipette, XML editor): track bars, tabbed panels, pictures, coloured
// labels, focus and pointer events, window state, the pointer and the screen
// copy. They are calls of the one Backend (platform/ui.h) like all others.
//
// Main thread only, like the rest of ui.h.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace ui {

// A horizontal track bar from `min` to `max`; moving it arrives as a Change
// gadget event. Its value is GadgetValue.
inline void AddTrackBar(int window, int id, Rect r, int min, int max) {
  CurrentBackend().AddTrackBar(window, id, r, min, max);
}
// A tabbed panel whose page i becomes the number pageWindows[i]: gadgets
// added "to the window" pageWindows[i] are placed on that page (their events
// carry that number as their window). GadgetValue is the page shown;
// switching pages arrives as a Change gadget event of `id`.
inline void AddPanel(int window, int id, Rect r, const std::vector<std::string>& pages,
                     const std::vector<int>& pageWindows) {
  CurrentBackend().AddPanel(window, id, r, pages, pageWindows);
}
// An image view without a border (the image's first pixel at r.x, r.y);
// SetGadgetImage fills it; a click arrives as a Click gadget event.
inline void AddPicture(int window, int id, Rect r) { CurrentBackend().AddPicture(window, id, r); }
inline void SetGadgetValue(int id, int value) { CurrentBackend().SetGadgetValue(id, value); }
inline int GadgetValue(int id) { return CurrentBackend().GadgetValue(id); }
// The background of a text gadget, 0x00RRGGBB.
inline void SetGadgetBackground(int id, std::uint32_t rgb) {
  CurrentBackend().SetGadgetBackground(id, rgb);
}
// From now on the text field reports Focus and FocusLost gadget events.
inline void WatchFocus(int id) { CurrentBackend().WatchFocus(id); }
inline void SelectAllText(int id) { CurrentBackend().SelectAllText(id); }

inline void SetWindowEnabled(int id, bool enabled) {
  CurrentBackend().SetWindowEnabled(id, enabled);
}
// False also when there is no such window.
inline bool WindowEnabled(int id) { return CurrentBackend().WindowEnabled(id); }
inline void ShowWindow(int id, bool shown) { CurrentBackend().ShowWindow(id, shown); }
inline void ActivateWindow(int id) { CurrentBackend().ActivateWindow(id); }
// Moves the client area's top-left corner to (x, y) on the desktop.
inline void MoveWindow(int id, int x, int y) { CurrentBackend().MoveWindow(id, x, y); }
// From now on pointer moves over the window (and its gadgets) arrive as
// kPointerMoved, button presses and releases as kPointerButton.
inline void WatchPointer(int window) { CurrentBackend().WatchPointer(window); }
// `object` is a window or an image view.
inline WindowPointer PointerIn(int object) { return CurrentBackend().PointerIn(object); }

// The desktop rectangle of the screen the pointer is on (0 x 0 when the
// screens cannot be examined), and a copy of a desktop rectangle as
// 0x00RRGGBB pixels, r.w per row (false when it cannot be taken).
inline Rect PointerScreen() { return CurrentBackend().PointerScreen(); }
inline bool GrabScreen(Rect r, std::vector<std::uint32_t>& pixels) {
  return CurrentBackend().GrabScreen(r, pixels);
}

}  // namespace ui
