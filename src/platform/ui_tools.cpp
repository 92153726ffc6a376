#include "platform/ui_tools.h"

#include <algorithm>

namespace ui {

ToolsBackend* Tools() { return dynamic_cast<ToolsBackend*>(&CurrentBackend()); }

Rect BesideFrame(Rect other, int w, int h, Rect screen) {
  const int screenRight = screen.x + screen.w, screenBottom = screen.y + screen.h;
  const int roomRight = screenRight - (other.x + other.w), roomLeft = other.x - screen.x;
  int x;
  if (w <= roomRight)
    x = other.x + other.w;
  else if (w <= roomLeft)
    x = other.x - w;
  else
    x = roomRight >= roomLeft ? screenRight - w : screen.x;
  x = std::max(std::min(x, screenRight - w), screen.x);
  // The top stays on the screen even when the window is taller than it.
  const int y = std::max(std::min(other.y, screenBottom - h), screen.y);
  return {x, y, w, h};
}

}  // namespace ui
