// The headless backend's popup menus (platform/ui_menus.h): their items,
// check marks and disabled states kept, each popup recorded.
#include "platform/headless/headless_ui.h"

namespace ui {

void HeadlessBackend::BuildMenu(int menu, const std::vector<MenuItem>& items) {
  std::lock_guard lock(mutex_);
  menus_[menu] = items;
  for (const MenuItem& item : items) {
    if (item.kind != MenuItemKind::Item) continue;
    disabled_.erase(item.id);
    checked_.erase(item.id);
  }
}

std::vector<MenuItem> HeadlessBackend::MenuItems(int menu) {
  std::lock_guard lock(mutex_);
  auto it = menus_.find(menu);
  return it == menus_.end() ? std::vector<MenuItem>() : it->second;
}

void HeadlessBackend::PopupMenu(int menu, int window) {
  std::lock_guard lock(mutex_);
  popups_.emplace_back(menu, window);
}

void HeadlessBackend::SetMenuEnabled(int item, bool enabled) {
  std::lock_guard lock(mutex_);
  disabled_[item] = !enabled;
}

bool HeadlessBackend::MenuEnabled(int item) {
  std::lock_guard lock(mutex_);
  auto it = disabled_.find(item);
  return it == disabled_.end() || !it->second;
}

void HeadlessBackend::SetMenuChecked(int item, bool checked) {
  std::lock_guard lock(mutex_);
  checked_[item] = checked;
}

bool HeadlessBackend::MenuChecked(int item) {
  std::lock_guard lock(mutex_);
  auto it = checked_.find(item);
  return it != checked_.end() && it->second;
}

}  // namespace ui
