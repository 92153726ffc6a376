#include "platform/ui_windows.h"

#include <algorithm>

namespace ui {

Beside BesideFrame(Rect other, int w, int h, Rect screen) {
  const int screenRight = screen.x + screen.w, screenBottom = screen.y + screen.h;
  const int roomRight = screenRight - (other.x + other.w), roomLeft = other.x - screen.x;
  const bool rightHasMore = roomRight >= roomLeft;
  int x;
  if (w <= roomRight) {
    x = other.x + other.w;
  } else if (w <= roomLeft) {
    x = other.x - w;
  } else if (other.w + w <= screen.w) {
    other.x = rightHasMore ? screenRight - w - other.w : screen.x + w;
    x = rightHasMore ? other.x + other.w : screen.x;
  } else {
    x = rightHasMore ? screenRight - w : screen.x;
  }
  x = std::max(std::min(x, screenRight - w), screen.x);
  // The top stays on the screen even when the window is taller than it.
  const int y = std::max(std::min(other.y, screenBottom - h), screen.y);
  return {{x, y, w, h}, other};
}

}  // namespace ui
