#pragma once
// Copies of the simulated screens in the running program, taken in step with
// whoever draws them.
#include "image/image.h"
#include "screens/preview_surface.h"
#include "screens/view_captures.h"

namespace app {

// The running program: the view is selected (SelectView), then the render
// thread holds a finished frame (FrameSync) while the surface is copied; each
// wait gives up after 101 passes of 5 ms. When the thread never held a
// frame the capture fails (an empty image): the surface is not copied while
// it may be written.
class RenderThreadCapture : public screens::CaptureSource {
 public:
  explicit RenderThreadCapture(const screens::PreviewSurface* surface) : surface_(surface) {}
  image::Image Capture(int view) override;

 private:
  const screens::PreviewSurface* surface_;
};

// The source ScreenCapture uses (not owned); null means a frame drawn
// directly (screens::DirectCapture) after SelectView.
void SetCaptureSource(screens::CaptureSource* source);

// Shows `view` and returns a copy of its next whole frame; an empty image
// when the render thread did not answer.
image::Image ScreenCapture(int view);

// ScreenCapture as a capture source, for screens::CaptureAllViews.
screens::CaptureSource& ShellCapture();

}  // namespace app
