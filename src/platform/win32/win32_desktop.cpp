// The Win32 backend's desktop (platform/ui_desktop.h): the screens' work
// areas, the pointer, the screen copy for the pipette and web addresses.
#include <windows.h>
// The other Win32 headers need the types of windows.h.
#include <shellapi.h>

#include <algorithm>

#include "os/wide_text.h"
#include "platform/win32/win32_backend_impl.h"

namespace win32ui {

namespace {

ui::Rect ToRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace

ui::Rect Win32Backend::AvailableScreenArea(int window) {
  HWND hwnd = HwndOf(TopWindowOf(window));
  HMONITOR monitor = hwnd ? ::MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY)
                          : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!::GetMonitorInfoW(monitor, &info)) return {};
  // Less the frame Windows draws around this window (a captioned window's
  // when there is none yet).
  RECT frame{0, 0, 0, 0};
  const DWORD style = hwnd ? static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE))
                           : static_cast<DWORD>(WS_OVERLAPPEDWINDOW);
  const DWORD ex = hwnd ? static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE)) : 0;
  ::AdjustWindowRectEx(&frame, style, FALSE, ex);
  const RECT work = info.rcWork;
  return {work.left - frame.left, work.top - frame.top,
          (work.right - work.left) - (frame.right - frame.left),
          (work.bottom - work.top) - (frame.bottom - frame.top)};
}

ui::Rect Win32Backend::PointerScreen() {
  POINT at;
  if (!::GetCursorPos(&at)) return {};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!::GetMonitorInfoW(::MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &info)) return {};
  return ToRect(info.rcMonitor);
}

bool Win32Backend::GrabScreen(ui::Rect r, std::vector<std::uint32_t>& pixels) {
  if (r.w <= 0 || r.h <= 0) return false;
  HDC screen = ::GetDC(nullptr);
  if (!screen) return false;
  HDC copy = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = r.w;
  info.bmiHeader.biHeight = -r.h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (copy && bitmap) {
    HGDIOBJ old = ::SelectObject(copy, bitmap);
    // CAPTUREBLT takes layered windows too: what the user sees.
    ok = ::BitBlt(copy, 0, 0, r.w, r.h, screen, r.x, r.y, SRCCOPY | CAPTUREBLT) != FALSE;
    ::GdiFlush();
    if (ok) {
      const auto* in = static_cast<const std::uint32_t*>(bits);
      pixels.assign(in, in + static_cast<std::size_t>(r.w) * r.h);
      for (std::uint32_t& p : pixels) p &= 0xFFFFFFu;
    }
    ::SelectObject(copy, old);
  }
  if (bitmap) ::DeleteObject(bitmap);
  if (copy) ::DeleteDC(copy);
  ::ReleaseDC(nullptr, screen);
  return ok;
}

void Win32Backend::WatchPointer(int window) {
  if (Object* self = Find(window); self && self->kind == Kind::Window) self->watchPointer = true;
}

ui::WindowPointer Win32Backend::PointerIn(int object) {
  Object* target = Find(object);
  if (!target || target->kind == Kind::StatusBar) return {};
  POINT at;
  if (!::GetCursorPos(&at)) return {};
  // A bordered image view's client area starts at the image's first pixel.
  ::ScreenToClient(target->hwnd, &at);
  const Buttons buttons = ButtonsDown();
  return {true, at.x, at.y, buttons.primary, buttons.secondary};
}

bool OpensAsWebAddress(std::string_view url) {
  std::string scheme(url.substr(0, url.find(':') == std::string_view::npos ? 0 : url.find(':')));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (scheme == "mailto") return url.size() > 7;
  return (scheme == "http" || scheme == "https") && url.substr(scheme.size(), 3) == "://" &&
         url.size() > scheme.size() + 3;
}

bool Win32Backend::OpenUrl(std::string_view url) {
  if (!OpensAsWebAddress(url)) return false;
  // ShellExecuteW answers a value above 32 when the handler started.
  const auto started = reinterpret_cast<INT_PTR>(::ShellExecuteW(
      DialogOwner(), L"open", os::Widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return started > 32;
}

}  // namespace win32ui
