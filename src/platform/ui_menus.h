#pragma once
// The window layer's popup menus. Menu items share the gadgets' number
// space; a chosen item arrives as a kMenu event.
#include <string>
#include <vector>

namespace ui {

enum class MenuItemKind { Item, Separator, OpenSubmenu, CloseSubmenu };
struct MenuItem {
  MenuItemKind kind = MenuItemKind::Item;
  int id = 0;
  std::string caption;
  // Keys that choose the item, in portable form ("Ctrl+N", "Ctrl+Shift+S",
  // "F5"): shown beside the caption, and working while the main window is
  // active, the menu shown or not. Empty for none.
  std::string shortcut = {};
};

// One pure virtual per free function below, in their order.
class MenuBackend {
 public:
  virtual ~MenuBackend() = default;
  virtual void BuildMenu(int menu, const std::vector<MenuItem>& items) = 0;
  virtual std::vector<MenuItem> MenuItems(int menu) = 0;
  virtual void PopupMenu(int menu, int window) = 0;
  virtual void SetMenuEnabled(int item, bool enabled) = 0;
  virtual bool MenuEnabled(int item) = 0;
  virtual void SetMenuChecked(int item, bool checked) = 0;
  virtual bool MenuChecked(int item) = 0;
};
MenuBackend& CurrentMenuBackend();

// Building a menu replaces an existing one of that number, and with it the
// check marks and disabled states of its items.
inline void BuildMenu(int menu, const std::vector<MenuItem>& items) {
  CurrentMenuBackend().BuildMenu(menu, items);
}
inline std::vector<MenuItem> MenuItems(int menu) { return CurrentMenuBackend().MenuItems(menu); }
// Shows the menu at the pointer, owned by `window`; a chosen item arrives as
// a kMenu event.
inline void PopupMenu(int menu, int window) { CurrentMenuBackend().PopupMenu(menu, window); }
inline void SetMenuEnabled(int item, bool enabled) {
  CurrentMenuBackend().SetMenuEnabled(item, enabled);
}
inline bool MenuEnabled(int item) { return CurrentMenuBackend().MenuEnabled(item); }
inline void SetMenuChecked(int item, bool checked) {
  CurrentMenuBackend().SetMenuChecked(item, checked);
}
inline bool MenuChecked(int item) { return CurrentMenuBackend().MenuChecked(item); }

}  // namespace ui
