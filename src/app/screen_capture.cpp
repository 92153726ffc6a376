#include "app/screen_capture.h"

#include <chrono>
#include <thread>

#include "app/main_window.h"
#include "state/app_state.h"

namespace app {

namespace {

screens::CaptureSource* source = nullptr;

// Polls FrameSync every 5 ms until it reads `value`, for at most 101 passes.
void WaitForFrameSync(int value) {
  auto& sync = state::App().FrameSync;
  for (int pass = 0; pass < 101; ++pass) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (sync.load(std::memory_order_acquire) == value) return;
  }
}

}  // namespace

image::Image RenderThreadCapture::Capture(int view) {
  SelectView(view);
  auto& sync = state::App().FrameSync;
  sync.store(1, std::memory_order_release);
  WaitForFrameSync(2);
  image::Image image = screens::ImageOfSurface(*surface_);
  sync.store(0, std::memory_order_release);
  WaitForFrameSync(-1);
  return image;
}

void SetCaptureSource(screens::CaptureSource* s) { source = s; }

image::Image ScreenCapture(int view) {
  if (source) return source->Capture(view);
  SelectView(view);
  screens::DirectCapture direct;
  return direct.Capture(view);
}

screens::CaptureSource& ShellCapture() {
  class Shell final : public screens::CaptureSource {
   public:
    image::Image Capture(int view) override { return ScreenCapture(view); }
  };
  static Shell shell;
  return shell;
}

}  // namespace app
