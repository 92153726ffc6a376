// The Qt backend's popup menus (platform/ui_menus.h).
#include <QCursor>

#include "platform/qt/menus.h"
#include "platform/qt/qt_backend_impl.h"

namespace qtui {

void QtBackend::BuildMenu(int menu, const std::vector<ui::MenuItem>& items) {
  Post([this, menu, items] { menus_->Build(menu, items); });
}

std::vector<ui::MenuItem> QtBackend::MenuItems(int menu) {
  return Call([&] { return menus_->Items(menu); });
}

void QtBackend::PopupMenu(int menu, int window) {
  Post([this, menu, window] {
    if (registry_.Window(window)) menus_->Popup(menu, window, QCursor::pos());
  });
}

void QtBackend::SetMenuEnabled(int item, bool enabled) {
  Post([this, item, enabled] { menus_->SetEnabled(item, enabled); });
}

bool QtBackend::MenuEnabled(int item) {
  return Call([&] { return menus_->Enabled(item); });
}

void QtBackend::SetMenuChecked(int item, bool checked) {
  Post([this, item, checked] { menus_->SetChecked(item, checked); });
}

bool QtBackend::MenuChecked(int item) {
  return Call([&] { return menus_->Checked(item); });
}

}  // namespace qtui
