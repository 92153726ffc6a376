#pragma once
// Copies of the simulated screens, 256 x 392, and the all-views captures of
// the screenshot commands, `tavrel render` and the skin database: the six
// views and the overview composed of them.
#include <array>
#include <string>

#include "image/image.h"
#include "screens/scroll_state.h"

namespace screens {

class CaptureSource {
 public:
  virtual ~CaptureSource() = default;
  // A whole frame of `view`, drawn after the view was selected.
  virtual image::Image Capture(int view) = 0;
};

// Without a render thread (the command line, the skin database): the frame
// is drawn directly, in the current RenderMode, with the pointer outside the
// window. Makes `view` the CurrentView.
class DirectCapture : public CaptureSource {
 public:
  image::Image Capture(int view) override;
  ScrollState scroll;
  std::string clock;  // "" = the current time
};

// The seven captures of the all-views commands, in the order they are taken:
// views 1 to 6 (screenshot drawing when the option is on), then view 1 again
// in live drawing. Leaves RenderMode at 1.
std::array<image::Image, 7> CaptureAllViews(CaptureSource& source);

// The 792 x 602 overview: the first Main Menu capture whole, the bottom
// screens of the others in two columns, a divider and the skin information.
image::Image ComposeOverview(const std::array<image::Image, 7>& captures);

}  // namespace screens
