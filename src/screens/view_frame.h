#pragma once
// Everything one frame of a view draws with: the target, the skin's images,
// the sampled input and the scroll state the frame may move. The skin's
// colours come from skin::TheSkin().
#include "image/canvas.h"
#include "screens/frame_input.h"
#include "screens/scroll_state.h"
#include "skin/skin_images.h"

namespace screens {

struct ViewFrame {
  image::Canvas target;
  const skin::SkinImages& images;
  const FrameInput& input;
  ScrollState& scroll;
};

// View numbers.
enum ViewId {
  kMainMenu = 1,
  kRomView = 2,
  kFileView = 3,
  kCheatView = 4,
  kSettings = 5,
  kActCheats = 6
};

}  // namespace screens
