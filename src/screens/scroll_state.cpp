/*
 * Keeps one process-wide scroll state and moves its thumbs.
 */
#include "screens/scroll_state.h"

#include <algorithm>

namespace screens {

ScrollState& TheScrollState() {
  static ScrollState state;
  return state;
}

void DragThumb(int& thumbPos, int& dragOffset, bool pressed, int px, int by) {
  if (!pressed) {
    dragOffset = 0;
  } else if (dragOffset == 0) {
    // The stored offset is 17 to 63, so it never collides with 0, meaning no drag.
    if (248 < px && px < 256 && thumbPos + 16 < by && by < thumbPos + 64)
      dragOffset = by - thumbPos;
  } else {
    thumbPos = std::clamp(by - dragOffset, 0, 112);
  }
}

}  // namespace screens
