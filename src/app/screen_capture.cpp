#include "app/screen_capture.h"

#include <chrono>
#include <thread>

#include "app/main_window.h"
#include "state/app_state.h"

namespace app {

namespace {

screens::CaptureSource* source = nullptr;

// Polls FrameSync every 5 ms until it reads `value`, for at most 101 passes;
// false when it never did.
bool WaitForFrameSync(int value) {
  auto& sync = state::App().FrameSync;
  for (int pass = 0; pass < 101; ++pass) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (sync.load(std::memory_order_acquire) == value) return true;
  }
  return false;
}

}  // namespace

image::Image RenderThreadCapture::Capture(int view) {
  SelectView(view);
  auto& sync = state::App().FrameSync;
  sync.store(1, std::memory_order_release);
  if (!WaitForFrameSync(2)) {
    // No answer (drawing paused, the window minimised, a module hanging in
    // its drawing): the surface may be written while it would be copied.
    // The request is withdrawn, unless the thread took it meanwhile (it
    // holds the frame then, and the copy is safe), and the capture fails.
    int requested = 1;
    if (sync.compare_exchange_strong(requested, -1, std::memory_order_acq_rel)) return {};
  }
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
