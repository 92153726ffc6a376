/*
 * Adapts the window's presenter to the interface the render thread draws through, turning window
 * and pointer state into its types and passing finished pixels on.
 */
#include "app/preview_sink.h"

namespace app {

screens::DisplayState PreviewSink::State() {
  const ui::PreviewState s = presenter_->State();
  return {s.minimised, s.foreground};
}

void PreviewSink::SampleInput(screens::FrameInput& input) {
  const ui::PointerState p = presenter_->Pointer();
  // Outside the client area the window reports -1, which is -11 / -211 in
  // surface coordinates.
  input.px = p.x ? *p.x : screens::kOutsideX;
  input.py = p.y ? *p.y : screens::kOutsideY;
  input.primary = p.primary;
  input.secondary = p.secondary;
}

void PreviewSink::Present(const screens::PreviewSurface& surface) {
  presenter_->Present(surface.pixels.data(), screens::kSurfaceWidth, screens::kSurfaceHeight,
                      screens::kSurfaceWidth);
  // The exchange returns the old value, so only the first frame reports.
  if (report_ && !firstShown_.exchange(true)) report_(std::chrono::steady_clock::now() - since_);
}

// Call this before the render thread starts: Present reads these plain members without a lock.
void PreviewSink::ReportFirstFrame(std::chrono::steady_clock::time_point since,
                                   void (*report)(std::chrono::steady_clock::duration)) {
  since_ = since;
  report_ = report;
}

}  // namespace app
