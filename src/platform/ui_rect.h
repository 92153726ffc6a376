#pragma once
// The rectangle every part of the window layer speaks in: a client area, a
// gadget's place, a screen. Pixels; x and y from the top-left corner of the
// window's client area, or of the desktop where a call says so.

namespace ui {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

}  // namespace ui
