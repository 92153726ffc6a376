// The Win32 backend's popup menus (platform/ui_menus.h). Each menu is a
// popup menu with its submenus; items carry their numbers as command ids,
// the keys shown after a tab. The keys themselves are taken by the message
// pump (win32_events.cpp) while the main window is active.
#include <windows.h>

#include "os/wide_text.h"
#include "platform/win32/win32_backend_impl.h"

namespace win32ui {

void Win32Backend::BuildMenu(int menu, const std::vector<ui::MenuItem>& items) {
  if (auto old = menus_.find(menu); old != menus_.end()) {
    for (const ui::MenuItem& item : old->second.items) {
      menuEnabled_.erase(item.id);
      menuChecked_.erase(item.id);
    }
    ::DestroyMenu(old->second.handle);  // with its submenus
    menus_.erase(old);
  }
  HMENU root = ::CreatePopupMenu();
  std::vector<HMENU> open{root};
  for (const ui::MenuItem& item : items) {
    HMENU into = open.back();
    switch (item.kind) {
      case ui::MenuItemKind::Item: {
        std::string caption = item.caption;
        if (!item.shortcut.empty()) caption += "\t" + item.shortcut;
        ::AppendMenuW(into, MF_STRING, static_cast<UINT_PTR>(item.id), os::Widen(caption).c_str());
        break;
      }
      case ui::MenuItemKind::Separator: ::AppendMenuW(into, MF_SEPARATOR, 0, nullptr); break;
      case ui::MenuItemKind::OpenSubmenu: {
        HMENU sub = ::CreatePopupMenu();
        ::AppendMenuW(into, MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                      os::Widen(item.caption).c_str());
        open.push_back(sub);
        break;
      }
      case ui::MenuItemKind::CloseSubmenu:
        if (open.size() > 1) open.pop_back();
        break;
    }
  }
  menus_[menu] = {root, items};
}

std::vector<ui::MenuItem> Win32Backend::MenuItems(int menu) {
  auto it = menus_.find(menu);
  return it == menus_.end() ? std::vector<ui::MenuItem>{} : it->second.items;
}

void Win32Backend::PopupMenu(int menu, int window) {
  auto it = menus_.find(menu);
  HWND owner = HwndOf(TopWindowOf(window));
  if (it == menus_.end() || !owner) return;
  POINT at;
  ::GetCursorPos(&at);
  // The owner must be in front, or the menu does not close when the user
  // clicks elsewhere (TrackPopupMenu's documented requirement).
  ::SetForegroundWindow(owner);
  const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY |
                     (::GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
  const BOOL chosen = ::TrackPopupMenuEx(it->second.handle, flags, at.x, at.y, owner, nullptr);
  ::PostMessageW(owner, WM_NULL, 0, 0);
  if (chosen > 0) Push({ui::kMenu, static_cast<int>(chosen), window});
}

void Win32Backend::SetMenuEnabled(int item, bool enabled) {
  menuEnabled_[item] = enabled;
  for (auto& [menu, record] : menus_)
    ::EnableMenuItem(record.handle, static_cast<UINT>(item),
                     MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool Win32Backend::MenuEnabled(int item) {
  auto it = menuEnabled_.find(item);
  return it == menuEnabled_.end() || it->second;
}

void Win32Backend::SetMenuChecked(int item, bool checked) {
  menuChecked_[item] = checked;
  for (auto& [menu, record] : menus_)
    ::CheckMenuItem(record.handle, static_cast<UINT>(item),
                    MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool Win32Backend::MenuChecked(int item) {
  auto it = menuChecked_.find(item);
  return it != menuChecked_.end() && it->second;
}

}  // namespace win32ui
