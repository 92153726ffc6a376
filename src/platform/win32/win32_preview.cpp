#include "platform/win32/win32_preview.h"

#include <cstring>

#include "platform/win32/win32_backend_impl.h"
#include "platform/zoom_math.h"

namespace win32ui {

Win32Presenter::Win32Presenter(Win32Backend& backend, HWND window)
    : backend_(backend), window_(window), preview_(nullptr) {}

Win32Presenter::~Win32Presenter() {
  if (HWND preview = preview_.exchange(nullptr)) ::DestroyWindow(preview);
}

void Win32Presenter::Attach(HWND window, ui::Rect r, int scale) {
  if (HWND old = preview_.exchange(nullptr)) ::DestroyWindow(old);
  window_ = window;
  base_ = r;
  scale_ = scale;
  HWND preview = ::CreateWindowExW(0, kPreviewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                   r.x * scale, r.y * scale, r.w * scale, r.h * scale, window,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (preview) ::SetWindowLongPtrW(preview, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  preview_ = preview;
}

void Win32Presenter::SetScale(int scale) {
  scale_ = scale;
  if (HWND preview = preview_.load())
    ::SetWindowPos(preview, nullptr, base_.x * scale, base_.y * scale, base_.w * scale,
                   base_.h * scale, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Presenter::Present(const std::uint32_t* pixels, int width, int height, int stride) {
  if (!pixels || width <= 0 || height <= 0) return;
  {
    const std::lock_guard lock(mutex_);
    ready_.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      std::memcpy(ready_.data() + static_cast<std::size_t>(y) * width,
                  pixels + static_cast<std::size_t>(y) * stride, sizeof(std::uint32_t) * width);
    readyWidth_ = width;
    readyHeight_ = height;
  }
  // One message in the queue at a time: a slow paint skips frames, it never
  // piles them up.
  if (!paintPending_.exchange(true)) {
    HWND preview = preview_.load();
    if (!preview || !::PostMessageW(preview, kFrameMessage, 0, 0)) paintPending_ = false;
  }
}

void Win32Presenter::Paint(HDC dc) {
  paintPending_ = false;
  int width = 0, height = 0;
  {
    const std::lock_guard lock(mutex_);
    painted_ = ready_;
    width = readyWidth_;
    height = readyHeight_;
  }
  RECT area;
  ::GetClientRect(preview_.load(), &area);
  if (width <= 0 || height <= 0) {
    ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    return;
  }
  const int scale = scale_.load();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;  // 0x00RRGGBB is BGRX in memory
  info.bmiHeader.biCompression = BI_RGB;
  // COLORONCOLOR drops or repeats whole pixels; at a whole scale it repeats
  // each one scale x scale times, exactly.
  ::SetStretchBltMode(dc, COLORONCOLOR);
  ::StretchDIBits(dc, 0, 0, width * scale, height * scale, 0, 0, width, height, painted_.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
  // What the frame does not cover (a preview larger than the frame) is black.
  RECT right{width * scale, 0, area.right, area.bottom};
  RECT below{0, height * scale, width * scale, area.bottom};
  auto* black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  if (right.left < right.right) ::FillRect(dc, &right, black);
  if (below.top < below.bottom) ::FillRect(dc, &below, black);
}

ui::PreviewState Win32Presenter::State() {
  ui::PreviewState state;
  HWND window = window_.load();
  // Both ask the window manager's state, which any thread may read.
  state.minimised = window && ::IsIconic(::GetAncestor(window, GA_ROOT));
  state.foreground = IsForeground(backend_, ::GetForegroundWindow());
  return state;
}

ui::PointerState Win32Presenter::Pointer() {
  ui::PointerState out;
  const Buttons buttons = ButtonsDown();
  out.primary = buttons.primary;
  out.secondary = buttons.secondary;
  HWND window = window_.load(), preview = preview_.load();
  POINT at;
  if (!window || !preview || !::GetCursorPos(&at)) return out;
  POINT inWindow = at;
  ::ScreenToClient(window, &inWindow);
  RECT client;
  ::GetClientRect(window, &client);
  if (!::PtInRect(&client, inWindow)) return out;
  POINT inPreview = at;
  ::ScreenToClient(preview, &inPreview);
  const int scale = scale_.load();
  out.x = platform::UnzoomCoordinate(inPreview.x, scale);
  out.y = platform::UnzoomCoordinate(inPreview.y, scale);
  return out;
}

}  // namespace win32ui
