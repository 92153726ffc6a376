#pragma once
// The window layer's gadgets: the controls placed in a window's client area
// (frames, buttons, texts, text fields, image views, track bars, panels),
// the status bar, and the preview that shows the simulated screens. Gadgets
// are addressed by numbers the program chooses, in one number space with
// the menu items; `id` 0 makes an unnumbered gadget (frames and captions
// that are never addressed). The list gadgets are in ui_lists.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_rect.h"

namespace ui {

enum ButtonFlags : unsigned {
  kButtonToggle = 1u << 0,     // two-state: a pressed button stays down
  kButtonMultiLine = 1u << 1,  // caption may wrap onto several lines
  kButtonDefault = 1u << 2,    // the window's default: Return (or Enter) in its window presses it
};

enum TextFlags : unsigned {
  kTextCentred = 1u << 0,
  kTextBorder = 1u << 1,  // sunken border
  kTextWrap = 1u << 2,
  kTextReadOnly = 1u << 3,  // for text fields
  kTextDigitsOnly = 1u << 4,
};

// What the render thread needs to know about the window showing the preview.
struct PreviewState {
  bool minimised = false;
  // One of the windows opened with kWindowKeepsPreviewForeground is active.
  bool foreground = true;
};

// The pointer relative to the preview's top-left pixel, or nullopt while it
// is outside the window's client area; buttons are read from the device, so
// they are seen outside the window too.
struct PointerState {
  std::optional<int> x, y;  // both set or neither
  bool primary = false;
  bool secondary = false;
};

// The image view that shows the simulated screens. Its three calls are made
// on the render thread and must never wait for the main thread; Pointer()
// may be called from any thread (skin modules ask for the pointer).
class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // Pixels are 0x00RRGGBB, `stride` in pixels. The presenter copies them.
  virtual void Present(const std::uint32_t* pixels, int width, int height, int stride) = 0;
  virtual PreviewState State() = 0;
  virtual PointerState Pointer() = 0;
};

// One pure virtual per free function below, in their order. No default
// arguments here: the free functions carry them.
class GadgetBackend {
 public:
  virtual ~GadgetBackend() = default;
  virtual void AddFrame(int window, int id, Rect r, std::string_view caption) = 0;
  virtual void AddButton(int window, int id, Rect r, std::string_view caption, unsigned flags) = 0;
  virtual void AddText(int window, int id, Rect r, std::string_view text, unsigned flags) = 0;
  virtual void AddTextField(int window, int id, Rect r, std::string_view text, unsigned flags) = 0;
  virtual void AddImageView(int window, int id, Rect r) = 0;
  virtual void AddPicture(int window, int id, Rect r) = 0;
  virtual void AddTrackBar(int window, int id, Rect r, int min, int max) = 0;
  virtual void AddPanel(int window, int id, Rect r, const std::vector<std::string>& pages,
                        const std::vector<int>& pageWindows) = 0;
  virtual void AddInsetPanel(int window, int id, Rect r) = 0;
  virtual void MoveGadget(int id, Rect r) = 0;
  virtual bool IsGadget(int id) = 0;
  virtual void DisableGadget(int id, bool disabled) = 0;
  virtual void SetGadgetText(int id, std::string_view text) = 0;
  virtual std::string GadgetText(int id) = 0;
  virtual void SetGadgetState(int id, int state) = 0;
  virtual int GadgetState(int id) = 0;
  virtual void SetGadgetValue(int id, int value) = 0;
  virtual int GadgetValue(int id) = 0;
  virtual void SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) = 0;
  virtual void SetGadgetBackground(int id, std::uint32_t rgb) = 0;
  virtual void WatchFocus(int id) = 0;
  virtual void SelectAllText(int id) = 0;
  virtual void AddStatusBar(int window, int id, const std::vector<int>& fieldWidths) = 0;
  virtual void SetStatusText(int statusBar, int field, std::string_view text) = 0;
  virtual std::string StatusText(int statusBar, int field) = 0;
  virtual FramePresenter* OpenPreview(int window, Rect r) = 0;
};
GadgetBackend& CurrentGadgetBackend();

// ---- Gadgets, placed in the client area of `window` ----------------------------

inline void AddFrame(int window, int id, Rect r, std::string_view caption) {
  CurrentGadgetBackend().AddFrame(window, id, r, caption);
}
inline void AddButton(int window, int id, Rect r, std::string_view caption, unsigned flags = 0) {
  CurrentGadgetBackend().AddButton(window, id, r, caption, flags);
}
inline void AddText(int window, int id, Rect r, std::string_view text, unsigned flags = 0) {
  CurrentGadgetBackend().AddText(window, id, r, text, flags);
}
// A one-line text field (kTextReadOnly, kTextDigitsOnly); a change of its
// text arrives as a Change gadget event.
inline void AddTextField(int window, int id, Rect r, std::string_view text, unsigned flags = 0) {
  CurrentGadgetBackend().AddTextField(window, id, r, text, flags);
}
// An image view with a sunken border; a click on it arrives as a Click
// gadget event. SetGadgetImage shows 0x00RRGGBB (or 0xAARRGGBB, alpha
// ignored) pixels, `width` per row, unscaled.
inline void AddImageView(int window, int id, Rect r) {
  CurrentGadgetBackend().AddImageView(window, id, r);
}
// An image view without a border (the image's first pixel at r.x, r.y);
// SetGadgetImage fills it; a click arrives as a Click gadget event.
inline void AddPicture(int window, int id, Rect r) {
  CurrentGadgetBackend().AddPicture(window, id, r);
}
// A horizontal track bar from `min` to `max`; moving it arrives as a Change
// gadget event. Its value is GadgetValue.
inline void AddTrackBar(int window, int id, Rect r, int min, int max) {
  CurrentGadgetBackend().AddTrackBar(window, id, r, min, max);
}
// A tabbed panel whose page i becomes the number pageWindows[i]: gadgets
// added "to the window" pageWindows[i] are placed on that page (their events
// carry that number as their window). GadgetValue is the page shown;
// switching pages arrives as a Change gadget event of `id`.
inline void AddPanel(int window, int id, Rect r, const std::vector<std::string>& pages,
                     const std::vector<int>& pageWindows) {
  CurrentGadgetBackend().AddPanel(window, id, r, pages, pageWindows);
}
// A sunken panel that groups the gadgets placed over it (the paging panel of
// the skin database; neither a tabbed panel nor a module's container).
inline void AddInsetPanel(int window, int id, Rect r) {
  CurrentGadgetBackend().AddInsetPanel(window, id, r);
}
inline void MoveGadget(int id, Rect r) { CurrentGadgetBackend().MoveGadget(id, r); }
inline bool IsGadget(int id) { return CurrentGadgetBackend().IsGadget(id); }
inline void DisableGadget(int id, bool disabled) {
  CurrentGadgetBackend().DisableGadget(id, disabled);
}

// ---- A gadget's text, state, value, image and colour ---------------------------

inline void SetGadgetText(int id, std::string_view text) {
  CurrentGadgetBackend().SetGadgetText(id, text);
}
inline std::string GadgetText(int id) { return CurrentGadgetBackend().GadgetText(id); }
// Pressed state of toggle buttons (1 pressed, 0 released), value of other
// gadgets.
inline void SetGadgetState(int id, int state) { CurrentGadgetBackend().SetGadgetState(id, state); }
inline int GadgetState(int id) { return CurrentGadgetBackend().GadgetState(id); }
inline void SetGadgetValue(int id, int value) { CurrentGadgetBackend().SetGadgetValue(id, value); }
inline int GadgetValue(int id) { return CurrentGadgetBackend().GadgetValue(id); }
inline void SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) {
  CurrentGadgetBackend().SetGadgetImage(id, pixels, width, height);
}
// The background of a text gadget, 0x00RRGGBB.
inline void SetGadgetBackground(int id, std::uint32_t rgb) {
  CurrentGadgetBackend().SetGadgetBackground(id, rgb);
}
// From now on the text field reports Focus and FocusLost gadget events.
inline void WatchFocus(int id) { CurrentGadgetBackend().WatchFocus(id); }
inline void SelectAllText(int id) { CurrentGadgetBackend().SelectAllText(id); }

// ---- Status bar `id` at the foot of `window`, fields of the given widths -------

inline void AddStatusBar(int window, int id, const std::vector<int>& widths) {
  CurrentGadgetBackend().AddStatusBar(window, id, widths);
}
inline void SetStatusText(int statusBar, int field, std::string_view text) {
  CurrentGadgetBackend().SetStatusText(statusBar, field, text);
}
inline std::string StatusText(int statusBar, int field) {
  return CurrentGadgetBackend().StatusText(statusBar, field);
}

// ---- The preview -----------------------------------------------------------------

// The image view for the simulated screens inside `window`, unscaled. Owned
// by the backend; null when it cannot be made.
inline FramePresenter* OpenPreview(int window, Rect r) {
  return CurrentGadgetBackend().OpenPreview(window, r);
}

}  // namespace ui
