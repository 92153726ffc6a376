// The Win32 backend's life, its window classes and window procedures, the
// registry of numbered windows and gadgets, and the message pump that turns
// what the user does into the program's events.
#include "platform/win32/win32_backend.h"

#include <windows.h>
// The other Win32 headers need the types of windows.h.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "os/wide_text.h"
#include "platform/number_in_use.h"
#include "platform/win32/win32_backend_impl.h"
#include "platform/win32/win32_file_watcher.h"
#include "platform/win32/win32_preview.h"

namespace win32ui {

namespace {

Win32Backend* g_backend = nullptr;
int g_nextUnnumbered = -1;  // unnumbered gadgets are kept under negative numbers

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_backend) return g_backend->Handle(hwnd, message, wParam, lParam);
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The image views: the image's first pixel at the client area's top-left,
// the rest in the window's colour; a click is the gadget's Click.
LRESULT CALLBACK ImageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Backend* backend = g_backend;
  if (!backend) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      RECT area;
      ::GetClientRect(hwnd, &area);
      ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
      const int id = backend->IdOfWindow(hwnd);
      if (Object* view = backend->Find(id); view && view->imageW > 0 && view->imageH > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = view->imageW;
        info.bmiHeader.biHeight = -view->imageH;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        ::SetDIBitsToDevice(dc, 0, 0, view->imageW, view->imageH, 0, 0, 0, view->imageH,
                            view->image.data(), &info, DIB_RGB_COLORS);
      }
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
      const int id = backend->IdOfWindow(hwnd);
      if (Object* view = backend->Find(id); view && id > 0)
        backend->PushEvent({ui::kGadget, id, view->window, ui::GadgetEvent::Click});
      return 0;
    }
    default: break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* presenter = FromMessage<Win32Presenter*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      if (presenter) presenter->Paint(dc);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case kFrameMessage:
      // Drawn at once, not left to WM_PAINT, which Windows sends only when
      // no other message waits.
      if (presenter) {
        HDC dc = ::GetDC(hwnd);
        presenter->Paint(dc);
        ::ReleaseDC(hwnd, dc);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST:
      // Clicks go through to the window: the program reads the pointer.
      return HTTRANSPARENT;
    default: break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW window{};
  window.cbSize = sizeof window;
  window.lpfnWndProc = WindowProc;
  window.hInstance = instance;
  window.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window.hbrBackground = FromMessage<HBRUSH>(COLOR_BTNFACE + 1);  // a system colour
  window.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  if (!window.hIcon) window.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  window.lpszClassName = kWindowClass;
  WNDCLASSEXW image = window;
  image.lpfnWndProc = ImageProc;
  image.hIcon = nullptr;
  image.lpszClassName = kImageClass;
  WNDCLASSEXW preview = window;
  preview.lpfnWndProc = PreviewProc;
  preview.hIcon = nullptr;
  preview.hbrBackground = nullptr;
  preview.lpszClassName = kPreviewClass;
  return ::RegisterClassExW(&window) && ::RegisterClassExW(&image) && ::RegisterClassExW(&preview);
}

// Per-monitor DPI awareness (v2 where Windows has it, Windows 10 1703 on;
// else the system-wide awareness of Windows 7), asked for by name so the
// program starts on systems without the newer calls.
void BecomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  const auto setContext =
      SystemFunction<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext");
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE.
  if (setContext && (setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4))) ||
                     setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3)))))
    return;
  ::SetProcessDPIAware();
}

}  // namespace

Win32Backend* TheBackend() { return g_backend; }

Buttons ButtonsDown() {
  const bool swapped = ::GetSystemMetrics(SM_SWAPBUTTON) != 0;
  const bool left = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  const bool right = (::GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
  return swapped ? Buttons{right, left} : Buttons{left, right};
}

bool IsForeground(Win32Backend& backend, HWND active) {
  const std::lock_guard lock(backend.foregroundMutex_);
  return active && backend.foregroundWindows_.count(active) != 0;
}

Win32Backend::Win32Backend() = default;

Win32Backend::~Win32Backend() {
  presenters_.clear();
  for (auto& [id, object] : objects_) {
    if (object.background) ::DeleteObject(object.background);
    if (object.icons) ImageList_Destroy(object.icons);
  }
  for (auto& [id, object] : objects_)
    if (object.kind == Kind::Window && object.hwnd) ::DestroyWindow(object.hwnd);
  objects_.clear();
  for (auto& [id, menu] : menus_) ::DestroyMenu(menu.handle);
  for (auto& [scale, font] : fonts_) ::DeleteObject(font);
  watcher_.reset();  // its thread ends before the calls it posted are dropped
  if (messageWindow_) ::DestroyWindow(messageWindow_);
  // A later backend of this process registers them afresh.
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  for (const wchar_t* cls : {kWindowClass, kImageClass, kPreviewClass})
    ::UnregisterClassW(cls, instance);
  {
    const std::lock_guard lock(postedMutex_);
    posted_.clear();  // calls that have not run are dropped
  }
  if (comReady_) ::CoUninitialize();
  if (g_backend == this) g_backend = nullptr;
}

bool Win32Backend::Start(std::string* why) {
  thread_ = ::GetCurrentThreadId();
  BecomeDpiAware();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES |
                                                     ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES |
                                                     ICC_STANDARD_CLASSES};
  if (!::InitCommonControlsEx(&controls)) {
    if (why) *why = "the common controls cannot be loaded";
    return false;
  }
  comReady_ =
      SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!RegisterClasses(instance)) {
    if (why) *why = "cannot register the window classes: " + os::WindowsErrorText(::GetLastError());
    return false;
  }
  g_backend = this;
  messageWindow_ = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     instance, nullptr);
  if (!messageWindow_) {
    if (why) *why = "cannot make a message window: " + os::WindowsErrorText(::GetLastError());
    return false;
  }
  return true;
}

std::unique_ptr<ui::Backend> CreateWin32Backend(std::string* why) {
  if (g_backend) {
    if (why) *why = "a window backend exists already";
    return nullptr;
  }
  auto backend = std::make_unique<Win32Backend>();
  if (!backend->Start(why)) return nullptr;
  return backend;
}

// ---- The registry ----------------------------------------------------------------

Object* Win32Backend::Find(int id) {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

HWND Win32Backend::HwndOf(int id) {
  Object* object = Find(id);
  return object ? object->hwnd : nullptr;
}

int Win32Backend::IdOfWindow(HWND hwnd) const {
  auto it = byHwnd_.find(hwnd);
  return it == byHwnd_.end() ? 0 : it->second;
}

Object* Win32Backend::WindowOf(int id) {
  Object* object = Find(id);
  return object && (object->kind == Kind::Window || object->kind == Kind::Page) ? object : nullptr;
}

Object* Win32Backend::Gadget(int id) {
  Object* object = Find(id);
  return object && object->kind != Kind::Window && object->kind != Kind::Page ? object : nullptr;
}

namespace {

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Window:
    case Kind::Page: return "window";
    case Kind::StatusBar: return "status bar";
    default: return "gadget";
  }
}

}  // namespace

bool Win32Backend::Register(int id, Object&& object) {
  if (id == 0) id = g_nextUnnumbered--;
  if (Object* live = Find(id)) {
    platform::ReportNumberInUse(id, KindName(object.kind), KindName(live->kind));
    if (object.hwnd) ::DestroyWindow(object.hwnd);
    return false;
  }
  if (object.hwnd) byHwnd_[object.hwnd] = id;
  objects_.emplace(id, std::move(object));
  return true;
}

void Win32Backend::Forget(int id) {
  auto it = objects_.find(id);
  if (it == objects_.end()) return;
  if (it->second.background) ::DeleteObject(it->second.background);
  if (it->second.icons) ImageList_Destroy(it->second.icons);
  byHwnd_.erase(it->second.hwnd);
  objects_.erase(it);
}

int Win32Backend::TopWindowOf(int id) {
  for (int depth = 0; depth < 16; ++depth) {
    Object* object = Find(id);
    if (!object) return 0;
    if (object->kind == Kind::Window) return id;
    id = object->window;
  }
  return 0;
}

int Win32Backend::ScreenFactor(HWND hwnd) const {
  using GetDpi = UINT(WINAPI*)(HWND);
  static const auto getDpi = SystemFunction<GetDpi>(L"user32.dll", "GetDpiForWindow");
  UINT dpi = 0;
  if (getDpi && hwnd) dpi = getDpi(hwnd);
  if (dpi == 0) {
    HDC screen = ::GetDC(nullptr);
    dpi = static_cast<UINT>(::GetDeviceCaps(screen, LOGPIXELSX));
    ::ReleaseDC(nullptr, screen);
  }
  // Whole factors only: 125 % and 150 % draw at 1, so the preview's pixels
  // stay exact; 200 % and more at 2, 3, ...
  return std::max(1, static_cast<int>(dpi) / 96);
}

int Win32Backend::ScaleOf(int window) {
  Object* top = Find(TopWindowOf(window));
  if (!top) return 1;
  return top->zoom * ScreenFactor(top->hwnd);
}

HFONT Win32Backend::FontFor(int scale) {
  HFONT& font = fonts_[scale];
  if (!font) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW face{};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      face = metrics.lfMessageFont;
    else
      std::wcscpy(face.lfFaceName, L"Tahoma");
    // The layout is in pixels at scale 1: a font of 8 points at 96 dpi,
    // times the scale, whatever size the system's settings give.
    face.lfHeight = -11 * scale;
    face.lfWidth = 0;
    font = ::CreateFontIndirectW(&face);
  }
  return font;
}

void Win32Backend::ApplyFont(HWND hwnd, int scale) {
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(scale)), TRUE);
}

void Win32Backend::Place(Object& gadget) {
  const int scale = ScaleOf(gadget.window);
  const ui::Rect r = gadget.base;
  int h = r.h * scale;
  // A drop-down list's height is that of its opened list.
  ::SetWindowPos(gadget.hwnd, nullptr, r.x * scale, r.y * scale, r.w * scale, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Win32Backend::MakeChild(int window, int id, Kind kind, const wchar_t* cls,
                             std::wstring_view text, DWORD style, DWORD exStyle, ui::Rect r,
                             unsigned flags) {
  Object* parent = WindowOf(window);
  if (!parent) return nullptr;
  if (id != 0 && Find(id)) {
    platform::ReportNumberInUse(id, KindName(kind), KindName(Find(id)->kind));
    return nullptr;
  }
  const int scale = ScaleOf(window);
  const std::wstring caption(text);
  HWND hwnd = ::CreateWindowExW(exStyle, cls, caption.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, r.x * scale,
                                r.y * scale, r.w * scale, r.h * scale, parent->hwnd, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return nullptr;
  ApplyFont(hwnd, scale);
  Object object;
  object.hwnd = hwnd;
  object.kind = kind;
  object.window = window;
  object.base = r;
  object.flags = flags;
  if (!Register(id, std::move(object))) return nullptr;
  // Windows puts each new child below its elder siblings, which keeps the
  // tab order the order of making. Frames and inset panels stay below the
  // gadgets over them, whenever those are made, and the status bar above.
  for (auto& [other, sibling] : objects_) {
    if (sibling.window != window) continue;
    if (sibling.kind == Kind::Frame || sibling.kind == Kind::InsetPanel)
      ::SetWindowPos(sibling.hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    else if (sibling.kind == Kind::StatusBar)
      ::SetWindowPos(sibling.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return hwnd;
}

HWND Win32Backend::DialogOwner() {
  HWND active = ::GetActiveWindow();
  if (active && IdOfWindow(active) > 0) return active;
  return HwndOf(mainWindow_);
}

// ---- Window procedure --------------------------------------------------------------

void Win32Backend::Command(HWND from, int code) {
  const int id = IdOfWindow(from);
  Object* gadget = Gadget(id);
  if (!gadget || id <= 0) return;
  const int window = gadget->window;
  switch (gadget->kind) {
    case Kind::Button:
      if (code == BN_CLICKED) Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
      break;
    case Kind::TextField:
      if (code == EN_CHANGE && !quiet_)
        Push({ui::kGadget, id, window, ui::GadgetEvent::Change});
      else if (code == EN_SETFOCUS && gadget->watchFocus)
        Push({ui::kGadget, id, window, ui::GadgetEvent::Focus});
      else if (code == EN_KILLFOCUS && gadget->watchFocus)
        Push({ui::kGadget, id, window, ui::GadgetEvent::FocusLost});
      break;
    case Kind::ListBox:
      if (code == LBN_SELCHANGE && !quiet_) Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
      break;
    case Kind::DropDown:
      if (code == CBN_SELCHANGE && !quiet_)
        Push({ui::kGadget, id, window, ui::GadgetEvent::Change});
      break;
    default: break;
  }
}

LRESULT Win32Backend::Notify(const NMHDR& header) {
  const int id = IdOfWindow(header.hwndFrom);
  Object* gadget = Gadget(id);
  if (!gadget || id <= 0) return 0;
  const int window = gadget->window;
  if (gadget->kind == Kind::Panel && header.code == TCN_SELCHANGE) {
    const int shown = TabCtrl_GetCurSel(gadget->hwnd);
    for (std::size_t i = 0; i < gadget->pages.size(); ++i)
      if (HWND page = HwndOf(gadget->pages[i]))
        ::ShowWindow(page, static_cast<int>(i) == shown ? SW_SHOW : SW_HIDE);
    if (!quiet_) Push({ui::kGadget, id, window, ui::GadgetEvent::Change});
  } else if (gadget->kind == Kind::IconList) {
    if (header.code == LVN_ITEMCHANGED) {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if (!quiet_ && (change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
          !(change.uOldState & LVIS_SELECTED))
        Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
    } else if (header.code == NM_DBLCLK) {
      const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
      if (activate.iItem >= 0) Push({ui::kGadget, id, window, ui::GadgetEvent::DoubleClick});
    }
  }
  return 0;
}

void Win32Backend::StatusLayout(Object& bar) {
  ::SendMessageW(bar.hwnd, WM_SIZE, 0, 0);
  RECT area;
  ::GetClientRect(bar.hwnd, &area);
  // The fields share the bar's width in the proportions of the widths they
  // were made with; a width of 0 or less takes what the others leave of the
  // window's width at scale 1.
  Object* window = Find(bar.window);
  const int windowWidth = window ? window->base.w : area.right;
  long given = 0;
  for (int w : bar.widths) given += std::max(0, w);
  std::vector<long> weights;
  long total = 0;
  for (int w : bar.widths) {
    weights.push_back(w > 0 ? w : std::max<long>(1, windowWidth - given));
    total += weights.back();
  }
  std::vector<int> rights;
  long before = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    before += weights[i];
    rights.push_back(
        i + 1 == weights.size() || total == 0 ? -1 : static_cast<int>(before * area.right / total));
  }
  if (rights.empty()) rights.push_back(-1);
  ::SendMessageW(bar.hwnd, SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
  for (std::size_t i = 0; i < bar.fields.size(); ++i)
    ::SendMessageW(bar.hwnd, SB_SETTEXTW, i,
                   reinterpret_cast<LPARAM>(os::Widen(bar.fields[i]).c_str()));
}

LRESULT Win32Backend::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == messageWindow_ && message == kWakeMessage) {
    wakePending_ = false;
    RunPosted();
    return 0;
  }
  if (hwnd == messageWindow_ && message == WM_TIMER && wParam == Win32FileWatcher::kTimerId) {
    ::KillTimer(hwnd, Win32FileWatcher::kTimerId);  // once, as WakeAfter promises
    Push({ui::kWatchTimer, 0, 0});
    return 0;
  }
  const int id = IdOfWindow(hwnd);
  Object* self = id ? Find(id) : nullptr;
  switch (message) {
    case WM_COMMAND:
      if (lParam) Command(FromMessage<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: return Notify(*FromMessage<const NMHDR*>(lParam));
    case WM_HSCROLL: {
      const int bar = IdOfWindow(FromMessage<HWND>(lParam));
      Object* gadget = Gadget(bar);
      // Every move of the user's; TB_ENDTRACK only ends one that was reported.
      if (gadget && gadget->kind == Kind::TrackBar && LOWORD(wParam) != TB_ENDTRACK &&
          LOWORD(wParam) != TB_THUMBPOSITION && !quiet_)
        Push({ui::kGadget, bar, gadget->window, ui::GadgetEvent::Change});
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      Object* gadget = Gadget(IdOfWindow(FromMessage<HWND>(lParam)));
      if (gadget && gadget->background) {
        HDC dc = FromMessage<HDC>(wParam);
        LOGBRUSH brush;
        ::GetObjectW(gadget->background, sizeof brush, &brush);
        ::SetBkColor(dc, brush.lbColor);
        ::SetTextColor(dc, gadget->textColour);
        return reinterpret_cast<LRESULT>(gadget->background);
      }
      break;
    }
    case WM_CLOSE:
      // The close box is the program's to answer: the window stays open.
      if (self) Push({ui::kClose, 0, id});
      return 0;
    case WM_SIZE:
      if (self && self->kind == Kind::Window) {
        for (auto& [other, bar] : objects_)
          if (bar.kind == Kind::StatusBar && bar.window == id) StatusLayout(bar);
        if (wParam != SIZE_MINIMIZED && !quiet_ && (self->flags & ui::kWindowSizable))
          Push({ui::kResized, 0, id});
      }
      break;
    case WM_MOVE:
      if (self && self->kind == Kind::Window && !quiet_ && !::IsIconic(hwnd))
        Push({ui::kMoved, 0, id});
      break;
    case WM_GETMINMAXINFO:
      if (self && self->kind == Kind::Window && (self->minW > 0 || self->minH > 0)) {
        const int scale = ScaleOf(id);
        RECT frame{0, 0, self->minW * scale, self->minH * scale};
        ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
        auto* info = FromMessage<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = frame.right - frame.left;
        info->ptMinTrackSize.y = frame.bottom - frame.top;
        return 0;
      }
      break;
    case WM_DROPFILES: {
      auto drop = FromMessage<HDROP>(wParam);
      dropped_.clear();
      const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        ::DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        dropped_.push_back(os::Narrow(path));
      }
      ::DragFinish(drop);
      if (self && !dropped_.empty()) Push({ui::kFilesDropped, 0, TopWindowOf(id)});
      return 0;
    }
    case 0x02E0: {  // WM_DPICHANGED: the window moved to a screen of another scale
      if (self && self->kind == Kind::Window) {
        const auto* suggested = FromMessage<const RECT*>(lParam);
        ::SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        Rescale(id);
      }
      return 0;
    }
    default: break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win32ui
