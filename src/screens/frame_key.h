#pragma once
// Everything a frame of the built-in simulation is drawn from, in one value:
// two passes with equal keys, whose pointers also pass the same pointer
// tests (PointerTests), draw the same pixels, so the second one need not
// draw or present anything.
#include <array>
#include <cstdint>
#include <string>

#include "screens/frame_input.h"
#include "screens/scroll_state.h"

namespace screens {

struct FrameKey {
  int view = 0;
  // The exact pointer only while a button is held (a drag follows it);
  // otherwise the pointer counts through the frame's pointer tests alone.
  int px = 0, py = 0;
  bool primary = false, secondary = false;
  int renderMode = 0;
  int colourMode = 0;
  int listSpan = 0;
  ScrollState scroll;  // as the frame starts; a drag moves it during the frame
  std::string clock;
  std::uint32_t skinGeneration = 0;
  // The skin's colours are atomics anyone may set without pausing drawing;
  // they are read here so such a change is never missed.
  std::array<std::int32_t, 11> colours{};

  bool operator==(const FrameKey&) const = default;
};

// The key of a frame of `view` about to be drawn with `input` and `scroll`.
FrameKey MakeFrameKey(int view, const FrameInput& input, const ScrollState& scroll);

}  // namespace screens
