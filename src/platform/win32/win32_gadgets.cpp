// The Win32 backend's gadgets (platform/ui_gadgets.h): the system's own
// controls, the status bar and the preview.
#include <windows.h>
// The other Win32 headers need the types of windows.h.
#include <commctrl.h>

#include <algorithm>

#include "os/wide_text.h"
#include "platform/win32/win32_backend_impl.h"
#include "platform/win32/win32_preview.h"

namespace win32ui {

namespace {

// The program's CR LF and LF line breaks are both line breaks to a control.
std::wstring ControlText(std::string_view utf8) {
  std::wstring text = os::Widen(utf8), out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
    out += text[i];
  }
  return out;
}

std::string WindowText(HWND hwnd) {
  const int length = ::GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(0, got)));
  return os::Narrow(text);
}

}  // namespace

void Win32Backend::AddFrame(int window, int id, ui::Rect r, std::string_view caption) {
  HWND frame =
      MakeChild(window, id, Kind::Frame, WC_BUTTONW, ControlText(caption), BS_GROUPBOX, 0, r, 0);
  if (!frame) return;
  // Below the gadgets it frames, whenever they were made.
  ::SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (Object* self = Find(id)) self->text = std::string(caption);
}

void Win32Backend::AddButton(int window, int id, ui::Rect r, std::string_view caption,
                             unsigned flags) {
  DWORD style = WS_TABSTOP;
  if (flags & ui::kButtonToggle)
    style |= BS_AUTOCHECKBOX | BS_PUSHLIKE;
  else
    style |= (flags & ui::kButtonDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  if (flags & ui::kButtonMultiLine) style |= BS_MULTILINE;
  if (MakeChild(window, id, Kind::Button, WC_BUTTONW, ControlText(caption), style, 0, r, flags))
    if (Object* self = Find(id)) self->text = std::string(caption);
}

void Win32Backend::AddText(int window, int id, ui::Rect r, std::string_view text, unsigned flags) {
  DWORD style = SS_NOPREFIX;
  style |= (flags & ui::kTextCentred) ? SS_CENTER : SS_LEFT;
  if (!(flags & ui::kTextWrap) && !(flags & ui::kTextCentred)) style |= SS_LEFTNOWORDWRAP;
  const DWORD ex = (flags & ui::kTextBorder) ? WS_EX_STATICEDGE : 0;
  if (MakeChild(window, id, Kind::Text, WC_STATICW, ControlText(text), style, ex, r, flags))
    if (Object* self = Find(id)) self->text = std::string(text);
}

void Win32Backend::AddTextField(int window, int id, ui::Rect r, std::string_view text,
                                unsigned flags) {
  DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
  if (flags & ui::kTextReadOnly) style |= ES_READONLY;
  if (flags & ui::kTextDigitsOnly) style |= ES_NUMBER;
  if (flags & ui::kTextCentred) style |= ES_CENTER;
  quiet_ = true;
  MakeChild(window, id, Kind::TextField, WC_EDITW, os::Widen(text), style, WS_EX_CLIENTEDGE, r,
            flags);
  quiet_ = false;
}

void Win32Backend::AddImageView(int window, int id, ui::Rect r) {
  MakeChild(window, id, Kind::ImageView, kImageClass, L"", 0, WS_EX_CLIENTEDGE, r, 0);
}

void Win32Backend::AddPicture(int window, int id, ui::Rect r) {
  MakeChild(window, id, Kind::ImageView, kImageClass, L"", 0, 0, r, 0);
}

void Win32Backend::AddTrackBar(int window, int id, ui::Rect r, int min, int max) {
  HWND bar = MakeChild(window, id, Kind::TrackBar, TRACKBAR_CLASSW, L"",
                       WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS, 0, r, 0);
  if (!bar) return;
  ::SendMessageW(bar, TBM_SETRANGEMIN, FALSE, min);
  ::SendMessageW(bar, TBM_SETRANGEMAX, TRUE, max);
}

void Win32Backend::AddPanel(int window, int id, ui::Rect r, const std::vector<std::string>& pages,
                            const std::vector<int>& pageWindows) {
  HWND tabs = MakeChild(window, id, Kind::Panel, WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPCHILDREN,
                        WS_EX_CONTROLPARENT, r, 0);
  if (!tabs) return;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::wstring caption = os::Widen(pages[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    ::SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  const int scale = ScaleOf(window);
  RECT inside{0, 0, r.w * scale, r.h * scale};
  TabCtrl_AdjustRect(tabs, FALSE, &inside);
  Object* panel = Find(id);
  for (std::size_t i = 0; i < pageWindows.size() && i < pages.size(); ++i) {
    // A page is a window of the program's class inside the tab control, so
    // the messages of the gadgets on it come to the backend.
    HWND page = ::CreateWindowExW(
        WS_EX_CONTROLPARENT, kWindowClass, L"",
        WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (i == 0 ? WS_VISIBLE : 0), inside.left,
        inside.top, inside.right - inside.left, inside.bottom - inside.top, tabs, nullptr,
        ::GetModuleHandleW(nullptr), nullptr);
    if (!page) continue;
    Object object;
    object.hwnd = page;
    object.kind = Kind::Page;
    object.window = window;
    if (Register(pageWindows[i], std::move(object)) && panel) panel = Find(id);
    if (panel) panel->pages.push_back(pageWindows[i]);
  }
}

void Win32Backend::AddInsetPanel(int window, int id, ui::Rect r) {
  HWND panel = MakeChild(window, id, Kind::InsetPanel, WC_STATICW, L"", SS_SUNKEN, 0, r, 0);
  if (panel)
    ::SetWindowPos(panel, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Backend::MoveGadget(int id, ui::Rect r) {
  Object* gadget = Gadget(id);
  if (!gadget || gadget->kind == Kind::StatusBar) return;
  gadget->base = r;
  Place(*gadget);
}

bool Win32Backend::IsGadget(int id) { return Gadget(id) != nullptr; }

void Win32Backend::DisableGadget(int id, bool disabled) {
  if (Object* gadget = Gadget(id)) ::EnableWindow(gadget->hwnd, disabled ? FALSE : TRUE);
}

void Win32Backend::SetGadgetText(int id, std::string_view text) {
  Object* gadget = Gadget(id);
  if (!gadget || gadget->kind == Kind::StatusBar) return;
  gadget->text = std::string(text);
  quiet_ = true;
  ::SetWindowTextW(gadget->hwnd, ControlText(text).c_str());
  quiet_ = false;
}

std::string Win32Backend::GadgetText(int id) {
  Object* gadget = Gadget(id);
  if (!gadget) return {};
  // The user may have typed into a field since the program set it.
  if (gadget->kind == Kind::TextField) return WindowText(gadget->hwnd);
  if (gadget->kind == Kind::DropDown || gadget->kind == Kind::ListBox ||
      gadget->kind == Kind::IconList) {
    const int selected = GadgetState(id);
    return selected >= 0 ? ListItemText(id, selected) : std::string();
  }
  return gadget->text;
}

void Win32Backend::SetGadgetState(int id, int state) {
  Object* gadget = Gadget(id);
  if (!gadget) return;
  gadget->state = state;
  quiet_ = true;
  switch (gadget->kind) {
    case Kind::Button:
      if (gadget->flags & ui::kButtonToggle)
        ::SendMessageW(gadget->hwnd, BM_SETCHECK, state ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Kind::ListBox: ::SendMessageW(gadget->hwnd, LB_SETCURSEL, state, 0); break;
    case Kind::DropDown: ::SendMessageW(gadget->hwnd, CB_SETCURSEL, state, 0); break;
    case Kind::IconList: {
      LVITEMW none{};
      none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      ::SendMessageW(gadget->hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&none));
      if (state >= 0) {
        LVITEMW item{};
        item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(gadget->hwnd, LVM_SETITEMSTATE, state, reinterpret_cast<LPARAM>(&item));
        ::SendMessageW(gadget->hwnd, LVM_ENSUREVISIBLE, state, FALSE);
      }
      break;
    }
    default: break;
  }
  quiet_ = false;
}

int Win32Backend::GadgetState(int id) {
  Object* gadget = Gadget(id);
  if (!gadget) return 0;
  switch (gadget->kind) {
    case Kind::Button:
      if (gadget->flags & ui::kButtonToggle)
        return ::SendMessageW(gadget->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
      break;
    case Kind::ListBox: return static_cast<int>(::SendMessageW(gadget->hwnd, LB_GETCURSEL, 0, 0));
    case Kind::DropDown: return static_cast<int>(::SendMessageW(gadget->hwnd, CB_GETCURSEL, 0, 0));
    case Kind::IconList:
      return static_cast<int>(
          ::SendMessageW(gadget->hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    default: break;
  }
  return gadget->state;
}

void Win32Backend::SetGadgetValue(int id, int value) {
  Object* gadget = Gadget(id);
  if (!gadget) return;
  quiet_ = true;
  if (gadget->kind == Kind::TrackBar) {
    ::SendMessageW(gadget->hwnd, TBM_SETPOS, TRUE, value);
  } else if (gadget->kind == Kind::Panel) {
    ::SendMessageW(gadget->hwnd, TCM_SETCURSEL, value, 0);
    const int shown = static_cast<int>(::SendMessageW(gadget->hwnd, TCM_GETCURSEL, 0, 0));
    for (std::size_t i = 0; i < gadget->pages.size(); ++i)
      if (HWND page = HwndOf(gadget->pages[i]))
        ::ShowWindow(page, static_cast<int>(i) == shown ? SW_SHOW : SW_HIDE);
  }
  quiet_ = false;
}

int Win32Backend::GadgetValue(int id) {
  Object* gadget = Gadget(id);
  if (!gadget) return 0;
  if (gadget->kind == Kind::TrackBar)
    return static_cast<int>(::SendMessageW(gadget->hwnd, TBM_GETPOS, 0, 0));
  if (gadget->kind == Kind::Panel)
    return static_cast<int>(::SendMessageW(gadget->hwnd, TCM_GETCURSEL, 0, 0));
  return 0;
}

void Win32Backend::SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) {
  Object* gadget = Gadget(id);
  if (!gadget || gadget->kind != Kind::ImageView || !pixels || width <= 0 || height <= 0) return;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  gadget->image.resize(count);
  for (std::size_t i = 0; i < count; ++i) gadget->image[i] = pixels[i] & 0xFFFFFFu;
  gadget->imageW = width;
  gadget->imageH = height;
  ::InvalidateRect(gadget->hwnd, nullptr, FALSE);
}

void Win32Backend::SetGadgetBackground(int id, std::uint32_t rgb) {
  Object* gadget = Gadget(id);
  if (!gadget) return;
  if (gadget->background) ::DeleteObject(gadget->background);
  const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  gadget->background = ::CreateSolidBrush(RGB(r, g, b));
  // Black text on dark colours would vanish: the caption follows the colour.
  const int luma = (299 * r + 587 * g + 114 * b) / 1000;
  gadget->textColour = luma < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  ::InvalidateRect(gadget->hwnd, nullptr, TRUE);
}

void Win32Backend::WatchFocus(int id) {
  if (Object* gadget = Gadget(id)) gadget->watchFocus = true;
}

void Win32Backend::SelectAllText(int id) {
  Object* gadget = Gadget(id);
  if (gadget && gadget->kind == Kind::TextField) ::SendMessageW(gadget->hwnd, EM_SETSEL, 0, -1);
}

void Win32Backend::AddStatusBar(int window, int id, const std::vector<int>& fieldWidths) {
  Object* self = Find(window);
  if (!self || self->kind != Kind::Window) return;
  // One per window: a new one replaces the old.
  std::vector<int> old;
  for (auto& [other, object] : objects_)
    if (object.kind == Kind::StatusBar && object.window == window) old.push_back(other);
  for (int other : old) {
    ::DestroyWindow(HwndOf(other));
    Forget(other);
  }
  HWND bar = MakeChild(window, id, Kind::StatusBar, STATUSCLASSNAMEW, L"", 0, 0, {0, 0, 0, 0}, 0);
  if (!bar) return;
  Object* entry = Find(id);
  entry->widths = fieldWidths;
  entry->fields.resize(fieldWidths.size());
  StatusLayout(*entry);
}

void Win32Backend::SetStatusText(int statusBar, int field, std::string_view text) {
  Object* bar = Find(statusBar);
  if (!bar || bar->kind != Kind::StatusBar || field < 0 ||
      field >= static_cast<int>(bar->fields.size()))
    return;
  bar->fields[field] = std::string(text);
  ::SendMessageW(bar->hwnd, SB_SETTEXTW, field, reinterpret_cast<LPARAM>(os::Widen(text).c_str()));
}

std::string Win32Backend::StatusText(int statusBar, int field) {
  Object* bar = Find(statusBar);
  if (!bar || bar->kind != Kind::StatusBar || field < 0 ||
      field >= static_cast<int>(bar->fields.size()))
    return {};
  return bar->fields[field];
}

ui::FramePresenter* Win32Backend::OpenPreview(int window, ui::Rect r) {
  Object* self = WindowOf(window);
  if (!self) return nullptr;
  std::unique_ptr<Win32Presenter>& presenter = presenters_[window];
  if (!presenter) presenter = std::make_unique<Win32Presenter>(*this, self->hwnd);
  presenter->Attach(self->hwnd, r, ScaleOf(window));
  for (auto& [other, bar] : objects_)
    if (bar.kind == Kind::StatusBar && bar.window == window)
      ::SetWindowPos(bar.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return presenter.get();
}

}  // namespace win32ui
