#pragma once
// Popup menus by number. Menu item numbers share the program's one number
// space, so an item is found by its number alone. GUI thread only.
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui.h"

class QAction;
class QMenu;
class QWidget;

namespace qtui {

class MenuSet {
 public:
  // Called with the item and the window the menu was popped up for.
  using Chosen = std::function<void(int item, int window)>;
  explicit MenuSet(Chosen chosen);
  ~MenuSet();

  // Replaces menu `menu`; its items start unchecked and enabled.
  void Build(int menu, const std::vector<ui::MenuItem>& items);
  // The menu as Qt holds it, in the form it was built from.
  std::vector<ui::MenuItem> Items(int menu) const;
  QMenu* Menu(int menu) const;
  void Popup(int menu, int window, QPoint at);

  void SetEnabled(int item, bool enabled);
  bool Enabled(int item) const;
  void SetChecked(int item, bool checked);
  bool Checked(int item) const;

  // The window whose keys choose the items that have a shortcut (while it
  // is active); its number is the one their events carry.
  void SetShortcutWindow(QWidget* window, int id);

 private:
  QAction* Action(int item) const;

  Chosen chosen_;
  std::map<int, std::unique_ptr<QMenu>> menus_;
  std::map<int, int> popupWindow_;  // menu -> window it was last shown for
  std::map<int, QPointer<QAction>> actions_;
  QPointer<QWidget> shortcutWindow_;
  int shortcutWindowId_ = 0;
  void AttachShortcuts();
};

}  // namespace qtui
