// The Win32 backend's list gadgets (platform/ui_lists.h): a list box, a
// drop-down list and a list view in large-icon mode with its image list.
#include <windows.h>
// The other Win32 headers need the types of windows.h.
#include <commctrl.h>

#include "os/wide_text.h"
#include "platform/win32/win32_backend_impl.h"

namespace win32ui {

void Win32Backend::AddListBox(int window, int id, ui::Rect r) {
  MakeChild(window, id, Kind::ListBox, WC_LISTBOXW, L"",
            WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, r, 0);
}

void Win32Backend::AddDropDownList(int window, int id, ui::Rect r) {
  // The height given is the opened list's; the closed box takes its own.
  MakeChild(window, id, Kind::DropDown, WC_COMBOBOXW, L"",
            WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, r, 0);
}

void Win32Backend::AddIconList(int window, int id, ui::Rect r) {
  HWND list = MakeChild(window, id, Kind::IconList, WC_LISTVIEWW, L"",
                        WS_TABSTOP | LVS_ICON | LVS_SINGLESEL | LVS_AUTOARRANGE | LVS_SHOWSELALWAYS,
                        WS_EX_CLIENTEDGE, r, 0);
  if (list)
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, LVS_EX_DOUBLEBUFFER);
}

void Win32Backend::ClearListItems(int id) {
  Object* list = Gadget(id);
  if (!list) return;
  quiet_ = true;
  switch (list->kind) {
    case Kind::ListBox: ::SendMessageW(list->hwnd, LB_RESETCONTENT, 0, 0); break;
    case Kind::DropDown: ::SendMessageW(list->hwnd, CB_RESETCONTENT, 0, 0); break;
    case Kind::IconList: ::SendMessageW(list->hwnd, LVM_DELETEALLITEMS, 0, 0); break;
    default: break;
  }
  quiet_ = false;
  list->itemData.clear();
}

void Win32Backend::AddListItem(int id, std::string_view text, int data, int image) {
  Object* list = Gadget(id);
  if (!list) return;
  std::wstring caption = os::Widen(text);
  quiet_ = true;
  switch (list->kind) {
    case Kind::ListBox:
    case Kind::DropDown:
      ::SendMessageW(list->hwnd, list->kind == Kind::ListBox ? LB_ADDSTRING : CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(caption.c_str()));
      break;
    case Kind::IconList: {
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = static_cast<int>(list->itemData.size());
      item.pszText = caption.data();
      item.iImage = image >= 0 ? image : I_IMAGENONE;
      ::SendMessageW(list->hwnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      break;
    }
    default: quiet_ = false; return;
  }
  quiet_ = false;
  list->itemData.push_back(data);
}

int Win32Backend::ListItemCount(int id) {
  Object* list = Gadget(id);
  return list ? static_cast<int>(list->itemData.size()) : 0;
}

std::string Win32Backend::ListItemText(int id, int index) {
  Object* list = Gadget(id);
  if (!list || index < 0 || index >= static_cast<int>(list->itemData.size())) return {};
  std::wstring text;
  switch (list->kind) {
    case Kind::ListBox: {
      text.resize(static_cast<std::size_t>(::SendMessageW(list->hwnd, LB_GETTEXTLEN, index, 0)) +
                  1);
      const auto n =
          ::SendMessageW(list->hwnd, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
      text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      break;
    }
    case Kind::DropDown: {
      text.resize(static_cast<std::size_t>(::SendMessageW(list->hwnd, CB_GETLBTEXTLEN, index, 0)) +
                  1);
      const auto n =
          ::SendMessageW(list->hwnd, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
      text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      break;
    }
    case Kind::IconList: {
      text.resize(1024);
      LVITEMW item{};
      item.pszText = text.data();
      item.cchTextMax = static_cast<int>(text.size());
      const auto n =
          ::SendMessageW(list->hwnd, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
      text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      break;
    }
    default: break;
  }
  return os::Narrow(text);
}

int Win32Backend::ListItemData(int id, int index) {
  Object* list = Gadget(id);
  if (!list || index < 0 || index >= static_cast<int>(list->itemData.size())) return 0;
  return list->itemData[static_cast<std::size_t>(index)];
}

void Win32Backend::ResetIconImages(int iconList, int w, int h) {
  Object* list = Gadget(iconList);
  if (!list || list->kind != Kind::IconList || w <= 0 || h <= 0) return;
  ClearListItems(iconList);
  HIMAGELIST images = ImageList_Create(w, h, ILC_COLOR32, 16, 16);
  ::SendMessageW(list->hwnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  if (list->icons) ImageList_Destroy(list->icons);
  list->icons = images;
  list->iconW = w;
  list->iconH = h;
}

int Win32Backend::AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) {
  Object* list = Gadget(iconList);
  if (!list || list->kind != Kind::IconList || !list->icons || !pixels || w != list->iconW ||
      h != list->iconH)
    return -1;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (!bitmap) return -1;
  // Opaque: the image list reads the fourth byte as alpha.
  auto* out = static_cast<std::uint32_t*>(bits);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i)
    out[i] = pixels[i] | 0xFF000000u;
  const int index = ImageList_Add(list->icons, bitmap, nullptr);
  ::DeleteObject(bitmap);
  return index;
}

void Win32Backend::SetIconSpacing(int iconList, int dx, int dy) {
  Object* list = Gadget(iconList);
  if (!list || list->kind != Kind::IconList) return;
  const int scale = ScaleOf(list->window);
  ::SendMessageW(list->hwnd, LVM_SETICONSPACING, 0, MAKELPARAM(dx * scale, dy * scale));
}

void Win32Backend::ArrangeIcons(int iconList) {
  Object* list = Gadget(iconList);
  if (list && list->kind == Kind::IconList) ::SendMessageW(list->hwnd, LVM_ARRANGE, LVA_DEFAULT, 0);
}

}  // namespace win32ui
