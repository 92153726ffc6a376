// The Win32 backend's windows (platform/ui_windows.h).
#include <windows.h>
// The other Win32 headers need the types of windows.h.
#include <shellapi.h>

#include <algorithm>

#include "os/wide_text.h"
#include "platform/win32/win32_backend_impl.h"
#include "platform/win32/win32_preview.h"

namespace win32ui {

namespace {

DWORD StyleOf(unsigned flags) {
  if (flags & ui::kWindowBorderlessPopup) return WS_POPUP | WS_CLIPCHILDREN;
  DWORD style = WS_OVERLAPPED | WS_CLIPCHILDREN;
  if (flags & ui::kWindowTitleBar) style |= WS_CAPTION;
  if (flags & ui::kWindowSystemMenu) style |= WS_SYSMENU | WS_CAPTION;
  if (flags & ui::kWindowMinimiseBox) style |= WS_MINIMIZEBOX | WS_SYSMENU;
  if (flags & ui::kWindowSizable) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
  if (!(flags & (ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowSizable)))
    style |= WS_BORDER;
  return style;
}

DWORD ExStyleOf(unsigned flags) {
  DWORD ex = WS_EX_CONTROLPARENT;
  if (flags & ui::kWindowBorderlessPopup) ex |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  if (flags & ui::kWindowAcceptsDrops) ex |= WS_EX_ACCEPTFILES;
  return ex;
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  HMONITOR monitor = window ? ::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)
                            : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  ::GetMonitorInfoW(monitor, &info);
  return info.rcWork;
}

// The frame Windows puts around a client area of this window's styles.
RECT FrameAround(HWND hwnd, int w, int h) {
  RECT frame{0, 0, w, h};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  return frame;
}

}  // namespace

bool Win32Backend::OpenWindow(int id, ui::Rect client, std::string_view title, unsigned flags,
                              int parent) {
  // Opening a window again under its number replaces it.
  if (Object* old = Find(id); old && old->kind == Kind::Window) CloseWindow(id);
  HWND owner = HwndOf(TopWindowOf(parent));
  const DWORD style = StyleOf(flags), ex = ExStyleOf(flags);
  HWND hwnd = ::CreateWindowExW(ex, kWindowClass, os::Widen(title).c_str(), style, CW_USEDEFAULT,
                                CW_USEDEFAULT, client.w, client.h, owner, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return false;
  Object window;
  window.hwnd = hwnd;
  window.kind = Kind::Window;
  window.window = id;
  window.base = client;
  window.flags = flags;
  window.parent = parent;
  if (!Register(id, std::move(window))) return false;
  const int scale = ScaleOf(id);
  const int w = client.w * scale, h = client.h * scale;
  const RECT frame = FrameAround(hwnd, w, h);
  const int frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;
  int x = client.x + frame.left, y = client.y + frame.top;
  RECT around{};
  bool centre = false;
  if ((flags & ui::kWindowCentredOnParent) && owner) {
    ::GetClientRect(owner, &around);
    ::MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&around), 2);
    centre = true;
  } else if (flags & (ui::kWindowCentred | ui::kWindowCentredOnParent)) {
    around = WorkAreaOf(owner);
    centre = true;
  }
  if (centre) {
    // The client area is centred, as the program's sizes are client sizes.
    x = around.left + (around.right - around.left - w) / 2 + frame.left;
    y = around.top + (around.bottom - around.top - h) / 2 + frame.top;
  }
  quiet_ = true;
  ::SetWindowPos(hwnd, nullptr, x, y, frameW, frameH, SWP_NOZORDER | SWP_NOACTIVATE);
  quiet_ = false;
  if (flags & ui::kWindowMain) mainWindow_ = id;
  if (flags & ui::kWindowKeepsPreviewForeground) {
    const std::lock_guard lock(foregroundMutex_);
    foregroundWindows_.insert(hwnd);
  }
  ::ShowWindow(hwnd, SW_SHOW);
  ::UpdateWindow(hwnd);
  return true;
}

void Win32Backend::CloseWindow(int id) {
  Object* window = Find(id);
  if (!window || window->kind != Kind::Window) return;
  HWND hwnd = window->hwnd;
  // Its pages and gadgets, its preview, its status bar and keys go with it.
  std::vector<int> owned{id};
  for (std::size_t i = 0; i < owned.size(); ++i)
    for (auto& [other, object] : objects_)
      if (object.window == owned[i] && other != owned[i]) owned.push_back(other);
  presenters_.erase(id);
  for (int other : owned) Forget(other);
  {
    const std::lock_guard lock(foregroundMutex_);
    foregroundWindows_.erase(hwnd);
  }
  if (mainWindow_ == id) mainWindow_ = 0;
  // Windows it owns would go with it; the program's own are closed by the
  // program, and any that are left become unowned first.
  for (auto& [other, object] : objects_)
    if (object.kind == Kind::Window && ::GetWindow(object.hwnd, GW_OWNER) == hwnd)
      ::SetWindowLongPtrW(object.hwnd, GWLP_HWNDPARENT, 0);
  ::DestroyWindow(hwnd);
}

bool Win32Backend::IsWindow(int id) {
  Object* window = Find(id);
  return window && window->kind == Kind::Window;
}

void Win32Backend::RepaintWindow(int id) {
  if (HWND hwnd = HwndOf(id))
    ::RedrawWindow(hwnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void Win32Backend::SetWindowTitle(int id, std::string_view title) {
  if (IsWindow(id)) ::SetWindowTextW(HwndOf(id), os::Widen(title).c_str());
}

void Win32Backend::ShowWindow(int id, bool shown) {
  if (IsWindow(id)) ::ShowWindow(HwndOf(id), shown ? SW_SHOW : SW_HIDE);
}

void Win32Backend::ActivateWindow(int id) {
  if (IsWindow(id)) {
    ::SetForegroundWindow(HwndOf(id));
    ::SetActiveWindow(HwndOf(id));
  }
}

void Win32Backend::RaiseWindow(int window) {
  if (!IsWindow(window)) return;
  HWND hwnd = HwndOf(window);
  if (::IsIconic(hwnd)) ::ShowWindow(hwnd, SW_RESTORE);
  ::BringWindowToTop(hwnd);
  ::SetForegroundWindow(hwnd);
  ::SetFocus(hwnd);
}

// A disabled window takes no input and keeps its look, the way Windows
// disables the owner of a modal dialog; the windows it owns stay enabled.
void Win32Backend::SetWindowEnabled(int id, bool enabled) {
  if (IsWindow(id)) ::EnableWindow(HwndOf(id), enabled ? TRUE : FALSE);
}

bool Win32Backend::WindowEnabled(int id) { return IsWindow(id) && ::IsWindowEnabled(HwndOf(id)); }

ui::Rect Win32Backend::ClientRect(int window) {
  if (!IsWindow(window)) return {};
  RECT r;
  ::GetClientRect(HwndOf(window), &r);
  return {0, 0, r.right, r.bottom};
}

void Win32Backend::SetMinimumClientSize(int window, int w, int h) {
  if (Object* self = Find(window); self && self->kind == Kind::Window) {
    self->minW = w;
    self->minH = h;
  }
}

void Win32Backend::MoveWindow(int id, int x, int y) {
  if (!IsWindow(id)) return;
  HWND hwnd = HwndOf(id);
  RECT frame, client;
  ::GetWindowRect(hwnd, &frame);
  ::GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  ::SetWindowPos(hwnd, nullptr, x - (origin.x - frame.left), y - (origin.y - frame.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets the client area to w x h, growing about its centre and staying on
// its screen as far as it fits.
void Win32Backend::ResizeClient(Object& window, int w, int h) {
  HWND hwnd = window.hwnd;
  RECT client;
  ::GetClientRect(hwnd, &client);
  if (client.right == w && client.bottom == h) return;
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  const RECT frame = FrameAround(hwnd, w, h);
  const RECT area = WorkAreaOf(hwnd);
  int x = origin.x + (client.right - w) / 2, y = origin.y + (client.bottom - h) / 2;
  x = std::max<int>(area.left - frame.left, std::min<int>(x, area.right - frame.right));
  y = std::max<int>(area.top - frame.top, std::min<int>(y, area.bottom - frame.bottom));
  quiet_ = true;
  ::SetWindowPos(hwnd, nullptr, x + frame.left, y + frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  quiet_ = false;
}

void Win32Backend::Rescale(int window) {
  Object* self = Find(window);
  if (!self || self->kind != Kind::Window) return;
  const int scale = ScaleOf(window);
  std::vector<int> owned{window};
  for (std::size_t i = 0; i < owned.size(); ++i)
    for (auto& [other, object] : objects_)
      if (object.window == owned[i] && other != owned[i]) owned.push_back(other);
  for (int id : owned) {
    Object* object = Find(id);
    if (!object || id == window) continue;
    if (object->kind == Kind::Page) {
      // A page fills its panel's display area, which Place of the panel set.
      continue;
    }
    if (object->kind != Kind::StatusBar) Place(*object);
    ApplyFont(object->hwnd, scale);
    if (object->kind == Kind::Panel) {
      RECT inside{0, 0, object->base.w * scale, object->base.h * scale};
      TabCtrl_AdjustRect(object->hwnd, FALSE, &inside);
      for (int page : object->pages)
        if (HWND hwnd = HwndOf(page))
          ::SetWindowPos(hwnd, nullptr, inside.left, inside.top, inside.right - inside.left,
                         inside.bottom - inside.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (auto it = presenters_.find(window); it != presenters_.end()) it->second->SetScale(scale);
  if (!(self->flags & ui::kWindowSizable))
    ResizeClient(*self, self->base.w * scale, self->base.h * scale);
  for (auto& [other, bar] : objects_)
    if (bar.kind == Kind::StatusBar && bar.window == window) StatusLayout(bar);
  ::RedrawWindow(self->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32Backend::SetWindowZoom(int window, int zoom) {
  Object* self = Find(window);
  if (!self || self->kind != Kind::Window || zoom < 1 || zoom > 4) return;
  self->zoom = zoom;
  Rescale(window);
}

void Win32Backend::AddKeyShortcut(int window, std::string_view keys, ui::Event event) {
  Object* self = Find(window);
  if (!self || self->kind != Kind::Window) return;
  if (const std::optional<KeyChord> chord = ParseKeys(keys))
    self->shortcuts.push_back({*chord, event});
}

std::uintptr_t Win32Backend::AddContainer(int window) {
  Object* self = WindowOf(window);
  if (!self) return 0;
  RECT client;
  ::GetClientRect(self->hwnd, &client);
  // A window of the program's class, so the controls a module puts in it
  // draw in the window's colour; the module handles their messages itself.
  HWND container = ::CreateWindowExW(
      WS_EX_CONTROLPARENT, kWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
      client.right, client.bottom, self->hwnd, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  return reinterpret_cast<std::uintptr_t>(container);
}

}  // namespace win32ui
