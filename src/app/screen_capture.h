#pragma once
// Copies of the simulated screens, 256 x 392, taken in step with whoever
// draws them.
#include "image/image.h"
#include "screens/preview_surface.h"
#include "screens/scroll_state.h"

namespace app {

class CaptureSource {
 public:
  virtual ~CaptureSource() = default;
  // A whole frame of `view`, drawn after the view was selected.
  virtual image::Image Capture(int view) = 0;
};

// The running program: the render thread holds a finished frame (FrameSync)
// while the surface is copied; each wait gives up after 101 passes of 5 ms,
// and the copy then takes whatever the surface holds.
class RenderThreadCapture : public CaptureSource {
 public:
  explicit RenderThreadCapture(const screens::PreviewSurface* surface) : surface_(surface) {}
  image::Image Capture(int view) override;

 private:
  const screens::PreviewSurface* surface_;
};

// Without a render thread (the command line): the frame is drawn directly,
// in the current RenderMode, with the pointer outside the window.
class DirectCapture : public CaptureSource {
 public:
  image::Image Capture(int view) override;
  screens::ScrollState scroll;
  std::string clock;  // "" = the current time
};

// The source ScreenCapture uses (not owned); null means DirectCapture.
void SetCaptureSource(CaptureSource* source);

// Shows `view` (SelectView) and returns a copy of its next whole frame.
image::Image ScreenCapture(int view);

}  // namespace app
