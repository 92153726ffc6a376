#pragma once
// The image view of the simulated screens. The render thread hands frames
// to the presenter, which copies them and posts one message to the preview
// window; the main thread paints the newest frame with StretchDIBits, each
// frame pixel as a scale x scale block (no smoothing). Neither side waits for
// the other: the mutex is held only to copy a frame in or out.
#include <windows.h>
// The window layer's MessageBox is not windows.h's (win32_backend_impl.h).
#undef MessageBox

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/ui.h"

namespace win32ui {

class Win32Backend;

class Win32Presenter final : public ui::FramePresenter {
 public:
  Win32Presenter(Win32Backend& backend, HWND window);
  ~Win32Presenter() override;
  Win32Presenter(const Win32Presenter&) = delete;
  Win32Presenter& operator=(const Win32Presenter&) = delete;

  // Main thread: shows the frames at `r` (unscaled) of the window, at
  // `scale`, replacing the preview window it had.
  void Attach(HWND window, ui::Rect r, int scale);
  void SetScale(int scale);
  HWND Hwnd() const { return preview_; }
  // Main thread, from the preview window's procedure.
  void Paint(HDC dc);

  void Present(const std::uint32_t* pixels, int width, int height, int stride) override;
  ui::PreviewState State() override;
  ui::PointerState Pointer() override;

 private:
  Win32Backend& backend_;
  std::atomic<HWND> window_;   // the top-level window holding the preview
  std::atomic<HWND> preview_;  // the child window it is drawn in
  std::atomic<int> scale_{1};
  ui::Rect base_{};

  std::mutex mutex_;
  std::vector<std::uint32_t> ready_;  // guarded by mutex_
  int readyWidth_ = 0, readyHeight_ = 0;
  std::vector<std::uint32_t> painted_;  // main thread: the copy being drawn
  std::atomic<bool> paintPending_{false};
};

}  // namespace win32ui
