#pragma once
// A display sink without a window: keeps the newest frame and a count, with
// the window state and pointer set by its owner (tests, headless commands).
#include <atomic>
#include <mutex>
#include <vector>

#include "screens/render_thread.h"

namespace screens {

class HeadlessDisplay : public DisplaySink {
 public:
  void SetState(DisplayState state) {
    minimised_ = state.minimised;
    foreground_ = state.foreground;
  }
  void SetPointer(int px, int py, bool primary = false) {
    std::lock_guard lock(mutex_);
    px_ = px, py_ = py, primary_ = primary;
  }
  long Frames() const { return frames_.load(); }
  std::vector<std::uint32_t> LastFrame() const {
    std::lock_guard lock(mutex_);
    return last_;
  }

  DisplayState State() override { return {minimised_.load(), foreground_.load()}; }
  void SampleInput(FrameInput& input) override {
    std::lock_guard lock(mutex_);
    input.px = px_, input.py = py_, input.primary = primary_;
  }
  void Present(const PreviewSurface& surface) override {
    {
      std::lock_guard lock(mutex_);
      last_ = surface.pixels;
    }
    frames_.fetch_add(1);
  }

 private:
  std::atomic<bool> minimised_{false};
  std::atomic<bool> foreground_{true};
  std::atomic<long> frames_{0};
  mutable std::mutex mutex_;
  int px_ = kOutsideX, py_ = kOutsideY;
  bool primary_ = false;
  std::vector<std::uint32_t> last_;
};

}  // namespace screens
