#include "platform/qt/menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace qtui {

namespace {

constexpr const char* kItemId = "tavrelItem";

QString Caption(const std::string& utf8) { return QString::fromUtf8(utf8.data(), utf8.size()); }

void ListItems(const QMenu* menu, std::vector<ui::MenuItem>& out) {
  for (QAction* action : menu->actions()) {
    const int id = action->property(kItemId).toInt();
    if (action->isSeparator()) {
      out.push_back({ui::MenuItemKind::Separator, id, {}});
    } else if (const QMenu* sub = action->menu()) {
      out.push_back({ui::MenuItemKind::OpenSubmenu, id, sub->title().toStdString()});
      ListItems(sub, out);
      out.push_back({ui::MenuItemKind::CloseSubmenu, 0, {}});
    } else {
      out.push_back({ui::MenuItemKind::Item, id, action->text().toStdString(),
                     action->shortcut().toString(QKeySequence::PortableText).toStdString()});
    }
  }
}

}  // namespace

MenuSet::MenuSet(Chosen chosen) : chosen_(std::move(chosen)) {}

MenuSet::~MenuSet() = default;

void MenuSet::Build(int menu, const std::vector<ui::MenuItem>& items) {
  menus_.erase(menu);  // deletes the old menu with its actions and submenus
  auto root = std::make_unique<QMenu>();
  std::vector<QMenu*> open{root.get()};
  for (const ui::MenuItem& item : items) {
    QMenu* into = open.back();
    switch (item.kind) {
      case ui::MenuItemKind::Item: {
        QAction* action = into->addAction(Caption(item.caption));
        action->setProperty(kItemId, item.id);
        const int id = item.id;
        QObject::connect(
            action, &QAction::triggered, action, [this, menu, id, action](bool checked) {
              // Qt flips a checkable item when it is chosen; here only the
              // program sets check marks, so undo that.
              if (action->isCheckable()) action->setChecked(!checked);
              auto window = popupWindow_.find(menu);
              chosen_(id, window != popupWindow_.end() ? window->second : shortcutWindowId_);
            });
        if (!item.shortcut.empty()) {
          action->setShortcut(
              QKeySequence::fromString(Caption(item.shortcut), QKeySequence::PortableText));
          action->setShortcutContext(Qt::WindowShortcut);
        }
        actions_[id] = action;
        break;
      }
      case ui::MenuItemKind::Separator: into->addSeparator()->setProperty(kItemId, item.id); break;
      case ui::MenuItemKind::OpenSubmenu: {
        QMenu* sub = into->addMenu(Caption(item.caption));
        sub->menuAction()->setProperty(kItemId, item.id);
        open.push_back(sub);
        break;
      }
      case ui::MenuItemKind::CloseSubmenu:
        if (open.size() > 1) open.pop_back();
        break;
    }
  }
  menus_[menu] = std::move(root);
  AttachShortcuts();
}

void MenuSet::SetShortcutWindow(QWidget* window, int id) {
  shortcutWindow_ = window;
  shortcutWindowId_ = id;
  AttachShortcuts();
}

// A shortcut works only for an action of a visible widget: the menu is
// hidden most of the time, so the actions with keys are added to the
// window as well. An action already there is not added twice; a deleted
// one leaves the window by itself.
void MenuSet::AttachShortcuts() {
  if (!shortcutWindow_) return;
  for (auto& [id, action] : actions_)
    if (action && !action->shortcut().isEmpty()) shortcutWindow_->addAction(action);
}

std::vector<ui::MenuItem> MenuSet::Items(int menu) const {
  std::vector<ui::MenuItem> out;
  if (const QMenu* root = Menu(menu)) ListItems(root, out);
  return out;
}

QMenu* MenuSet::Menu(int menu) const {
  auto it = menus_.find(menu);
  return it == menus_.end() ? nullptr : it->second.get();
}

void MenuSet::Popup(int menu, int window, QPoint at) {
  QMenu* root = Menu(menu);
  if (!root) return;
  popupWindow_[menu] = window;
  root->popup(at);
}

QAction* MenuSet::Action(int item) const {
  auto it = actions_.find(item);
  return it == actions_.end() ? nullptr : it->second.data();
}

void MenuSet::SetEnabled(int item, bool enabled) {
  if (QAction* action = Action(item)) action->setEnabled(enabled);
}

bool MenuSet::Enabled(int item) const {
  QAction* action = Action(item);
  return !action || action->isEnabled();
}

void MenuSet::SetChecked(int item, bool checked) {
  QAction* action = Action(item);
  if (!action) return;
  // Only an item with a check mark is checkable, so unchecked items show no
  // empty box in styles that draw one.
  action->setCheckable(checked);
  action->setChecked(checked);
}

bool MenuSet::Checked(int item) const {
  QAction* action = Action(item);
  return action && action->isChecked();
}

}  // namespace qtui
