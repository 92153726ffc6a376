#pragma once
// Scrollbar thumbs of the simulated screens. They persist across frames and
// view switches; only the frame drawing (the render thread, or a headless
// command when no render thread runs) touches them.
namespace screens {

struct ScrollState {
  int ListThumbPos = 0;    // 0..112, Rom and File views (and the list behind Act. Cheats)
  int ListDragOffset = 0;  // 0 = no drag, else pointer minus thumb top when the drag began
  int CheatThumbPos = 0;   // 0..112, Cheat View
  int CheatDragOffset = 0;

  bool operator==(const ScrollState&) const = default;
};

ScrollState& TheScrollState();

// One frame of thumb dragging (shared by the list and cheat scrollbars): a
// press on the thumb (248 < px < 256, pos + 16 < by < pos + 64) starts a
// drag; while the button is held the thumb follows the pointer, limited to
// 0..112; release ends the drag.
void DragThumb(int& thumbPos, int& dragOffset, bool pressed, int px, int by);

}  // namespace screens
