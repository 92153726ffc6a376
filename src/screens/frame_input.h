#pragma once
// What one frame of the simulated screens reads from the outside world,
// sampled once when the frame starts.
#include <string>
#include <vector>

namespace screens {

// The pointer tests a frame made, in order, each with its outcome. A frame
// of the same state drawn with a pointer that passes and fails exactly the
// same tests is the same picture, as long as no button is held (a held
// button drags scrollbar thumbs, which follow the exact pointer).
struct PointerTests {
  struct Test {
    int x0, y0, x1, y1;
    bool inside;
  };
  std::vector<Test> tests;

  bool SameOutcomes(int px, int py) const {
    for (const Test& t : tests)
      if ((t.x0 < px && px < t.x1 && t.y0 < py && py < t.y1) != t.inside) return false;
    return true;
  }
};

struct FrameInput {
  // Pointer in surface coordinates; (-11, -211) while it is outside the
  // main window's client area (the window reports -1, minus the surface's
  // offset of 10).
  int px = -11;
  int py = -211;
  bool primary = false;    // primary button held (swapped buttons honoured)
  bool secondary = false;  // secondary button held
  int renderMode = 1;      // 1 live drawing, 2 screenshot drawing
  std::string clock = "00:00:00";
  // When set, every pointer test of the frame (PointerIn) is recorded here.
  PointerTests* record = nullptr;

  int by() const { return py - 200; }  // y relative to the bottom screen
};

// Whether the pointer lies strictly inside x0 < px < x1, y0 < py < y1
// (surface coordinates). Every hover test of the views goes through here, so
// the render thread knows which pointer moves change nothing.
inline bool PointerIn(const FrameInput& in, int x0, int y0, int x1, int y1) {
  const bool inside = x0 < in.px && in.px < x1 && y0 < in.py && in.py < y1;
  if (in.record) in.record->tests.push_back({x0, y0, x1, y1, inside});
  return inside;
}

// The pointer outside the window.
constexpr int kOutsideX = -11;
constexpr int kOutsideY = -211;

}  // namespace screens
