#pragma once
// What one frame of the simulated screens reads from the outside world,
// sampled once when the frame starts.
#include <string>

namespace screens {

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

  int by() const { return py - 200; }  // y relative to the bottom screen
};

// The pointer outside the window.
constexpr int kOutsideX = -11;
constexpr int kOutsideY = -211;

}  // namespace screens
