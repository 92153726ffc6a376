#pragma once
// Hands the render thread's frames to the window's preview and samples the
// pointer for each frame.
#include <atomic>
#include <chrono>

#include "platform/ui.h"
#include "screens/render_thread.h"

namespace app {

class PreviewSink : public screens::DisplaySink {
 public:
  explicit PreviewSink(ui::FramePresenter* presenter) : presenter_(presenter) {}

  screens::DisplayState State() override;
  void SampleInput(screens::FrameInput& input) override;
  void Present(const screens::PreviewSurface& surface) override;

  // Called once with the time from `since` to the first frame handed over.
  void ReportFirstFrame(std::chrono::steady_clock::time_point since,
                        void (*report)(std::chrono::steady_clock::duration));

 private:
  ui::FramePresenter* presenter_;
  std::atomic<bool> firstShown_{false};
  std::chrono::steady_clock::time_point since_;
  void (*report_)(std::chrono::steady_clock::duration) = nullptr;
};

}  // namespace app
