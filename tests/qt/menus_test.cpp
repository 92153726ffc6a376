// Popup menus of the Qt backend.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <algorithm>
#include <tuple>

#include "qt_fixture.h"
#include "state/object_ids.h"

namespace {

using QtMenus = qttest::QtFixture;
using ui::MenuItem;
using ui::MenuItemKind;

// Drives the Qt backend's menus and window keys, then checks the outcome both through the backend
// and on the real QMenu, QAction and QWidget objects. Menus are built from a flat item list under
// a numeric id, and building the same id again replaces the old menu and its state. User input is
// simulated with QTest and comes back through NextEvent, which drops events of other types while
// it waits. Key tests must first wait for the window to become active, since keys sent earlier may
// not reach it.
const std::vector<MenuItem> kTools = {
    {MenuItemKind::Item, ids::kMenuXmlEditor, "XML &Editor"},
    {MenuItemKind::Item, ids::kMenuIconTool, "Icon tool"},
    {MenuItemKind::Separator, 0, ""},
    {MenuItemKind::OpenSubmenu, 0, "Export"},
    {MenuItemKind::Item, ids::kMenuCreateZip,
     "Create \xC3\x9C"
     "bersicht.zip"},
    {MenuItemKind::CloseSubmenu, 0, ""},
    {MenuItemKind::Item, 3000, "Last"},
};

bool SameItems(const std::vector<MenuItem>& a, const std::vector<MenuItem>& b) {
  // The four-iterator form returns false when the lengths differ, so neither list is read past its
  // end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const MenuItem& x, const MenuItem& y) {
                      // Shortcuts are not compared here; the shortcut test checks them itself.
                      return x.kind == y.kind && x.id == y.id && x.caption == y.caption;
                    });
}

TEST_F(QtMenus, BuildShowsCaptionsAndSubmenus) {
  backend().BuildMenu(ids::kToolsMenu, kTools);
  QMenu* menu = backend().MenuOf(ids::kToolsMenu);
  ASSERT_TRUE(menu);
  const QList<QAction*> top = menu->actions();
  // The size is asserted before indexing, so a short list ends the test instead of reading out of
  // range.
  ASSERT_EQ(top.size(), 5);
  EXPECT_EQ(top[0]->text(), "XML &Editor");
  EXPECT_EQ(top[1]->text(), "Icon tool");
  EXPECT_TRUE(top[2]->isSeparator());
  ASSERT_TRUE(top[3]->menu());
  EXPECT_EQ(top[3]->menu()->title(), "Export");
  ASSERT_EQ(top[3]->menu()->actions().size(), 1);
  EXPECT_EQ(top[3]->menu()->actions()[0]->text(), QString::fromUtf8("Create Übersicht.zip"));
  EXPECT_EQ(top[4]->text(), "Last");
  // An action becomes checkable through SetMenuChecked, so a freshly built menu has none.
  for (QAction* action : top) EXPECT_FALSE(action->isCheckable());

  // The flat list must come back whole, with the separator and the submenu markers in their
  // places.
  EXPECT_TRUE(SameItems(backend().MenuItems(ids::kToolsMenu), kTools));
  // An id that was never built gives an empty list.
  EXPECT_TRUE(backend().MenuItems(4242).empty());
}

TEST_F(QtMenus, RebuildResetsCheckMarksAndDisabledItems) {
  backend().BuildMenu(ids::kToolsMenu, kTools);
  // QPointer turns null when its menu is deleted, which lets the test see below that a rebuild
  // destroys the old one.
  QPointer<QMenu> old = backend().MenuOf(ids::kToolsMenu);
  backend().SetMenuChecked(ids::kMenuIconTool, true);
  backend().SetMenuChecked(ids::kMenuCreateZip, true);
  backend().SetMenuEnabled(ids::kMenuXmlEditor, false);
  // These raw pointers belong to the old menu and must not be used after the rebuild.
  const QList<QAction*> actions = old->actions();
  EXPECT_TRUE(actions[1]->isCheckable() && actions[1]->isChecked());
  EXPECT_FALSE(actions[0]->isEnabled());
  EXPECT_TRUE(backend().MenuChecked(ids::kMenuCreateZip));  // found inside the submenu
  EXPECT_FALSE(backend().MenuEnabled(ids::kMenuXmlEditor));
  backend().SetMenuChecked(ids::kMenuCreateZip, false);
  EXPECT_FALSE(backend().MenuChecked(ids::kMenuCreateZip));

  // The same two ids return in the new menu, one formerly checked and one formerly disabled, so
  // state carried over by id would show.
  backend().BuildMenu(ids::kToolsMenu, {kTools[0], kTools[1]});
  EXPECT_TRUE(old.isNull());
  EXPECT_FALSE(backend().MenuChecked(ids::kMenuIconTool));
  EXPECT_TRUE(backend().MenuEnabled(ids::kMenuXmlEditor));
  const QList<QAction*> rebuilt = backend().MenuOf(ids::kToolsMenu)->actions();
  ASSERT_EQ(rebuilt.size(), 2);
  EXPECT_FALSE(rebuilt[1]->isChecked());
  EXPECT_TRUE(rebuilt[0]->isEnabled());
  // Items of the old menu that the new one lacks are gone.
  EXPECT_FALSE(backend().MenuChecked(ids::kMenuCreateZip));
  // Marking an item that no menu holds is dropped: it is not remembered and still reads as
  // unchecked.
  backend().SetMenuChecked(ids::kMenuCreateZip, true);
  EXPECT_FALSE(backend().MenuChecked(ids::kMenuCreateZip));
}

TEST_F(QtMenus, ChosenItemArrivesForThePopupWindow) {
  OpenTestWindow(ids::kMainWindow);
  backend().BuildMenu(ids::kToolsMenu, kTools);
  // A checkable QAction toggles itself when triggered, so this mark would be off after the click
  // below if the backend let that stand.
  backend().SetMenuChecked(ids::kMenuIconTool, true);
  // The cursor is placed before the popup opens, since the menu is expected to appear under it.
  QCursor::setPos(QPoint(200, 150));
  backend().PopupMenu(ids::kToolsMenu, ids::kMainWindow);
  QMenu* menu = backend().MenuOf(ids::kToolsMenu);
  // PopupMenu returns while the menu is still open; a click needs the menu on screen with its
  // actions laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  EXPECT_TRUE(menu->geometry().contains(QCursor::pos()));

  QAction* iconTool = menu->actions()[1];
  // The click goes to the middle of the action's own rectangle, so it does not depend on font or
  // style metrics.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(iconTool).center());
  const auto event = NextEvent(ui::kMenu);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->item, ids::kMenuIconTool);
  EXPECT_EQ(event->window, ids::kMainWindow);
  EXPECT_TRUE(backend().MenuChecked(ids::kMenuIconTool));  // only the program changes marks
  EXPECT_FALSE(menu->isVisible());

  // No window, no menu.
  backend().PopupMenu(ids::kToolsMenu, 4242);
  EXPECT_FALSE(menu->isVisible());
}

// Shortcuts show in the menu and choose their item while the main window is
// active, the menu not shown; they survive a rebuild of the menu.
TEST_F(QtMenus, ShortcutsChooseTheirItemFromTheMainWindow) {
  const std::vector<MenuItem> items = {
      {MenuItemKind::Item, ids::kMenuNewSkin, "New Skin", "Ctrl+N"},
      {MenuItemKind::OpenSubmenu, 0, "Screenshots"},
      {MenuItemKind::Item, ids::kMenuScreenshotCurrent, "Current View", "Ctrl+P"},
      {MenuItemKind::CloseSubmenu, 0, ""},
      {MenuItemKind::Item, ids::kMenuSaveSkinAs, "Save Skin As", "Ctrl+Shift+S"},
      {MenuItemKind::Item, ids::kMenuIconTool, "Icon tool"},
  };
  backend().BuildMenu(ids::kToolsMenu, items);
  QWidget* main = OpenTestWindow(ids::kMainWindow, 320, 240, 0,
                                 ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowMain);
  ASSERT_TRUE(main);
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  const std::vector<MenuItem> listed = backend().MenuItems(ids::kToolsMenu);
  ASSERT_EQ(listed.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(listed[i].shortcut, items[i].shortcut) << items[i].caption;
  QMenu* menu = backend().MenuOf(ids::kToolsMenu);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int item;
  } keys[] = {
      {Qt::Key_N, Qt::ControlModifier, ids::kMenuNewSkin},
      {Qt::Key_P, Qt::ControlModifier, ids::kMenuScreenshotCurrent},
      {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, ids::kMenuSaveSkinAs},
  };
  for (int build = 0; build < 2; ++build) {
    for (const auto& k : keys) {
      QTest::keyClick(main, k.key, k.mods);
      const auto event = NextEvent(ui::kMenu);
      ASSERT_TRUE(event) << k.item << " build " << build;
      EXPECT_EQ(event->item, k.item);
      EXPECT_EQ(event->window, ids::kMainWindow);
    }
    EXPECT_FALSE(menu->isVisible());
    backend().BuildMenu(ids::kToolsMenu, items);
    menu = backend().MenuOf(ids::kToolsMenu);
  }
  // Keys without an item choose nothing.
  QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(NextEvent(ui::kMenu, std::chrono::milliseconds(100)));

  // A window's own keys deliver their event.
  backend().AddKeyShortcut(ids::kMainWindow, "F5", {ui::kGadget, ids::kReloadButton, 0});
  backend().AddKeyShortcut(ids::kMainWindow, "Ctrl+Q", {ui::kClose, 0, ids::kMainWindow});
  ASSERT_TRUE(qttest::WaitUntil([&] { return main->findChildren<QShortcut*>().size() >= 2; }));
  QTest::keyClick(main, Qt::Key_F5);
  const auto reload = NextEvent(ui::kGadget);
  ASSERT_TRUE(reload);
  EXPECT_EQ(reload->item, ids::kReloadButton);
  QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
  const auto close = NextEvent(ui::kClose);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->window, ids::kMainWindow);

  // Keys that stand for a disabled button press nothing.
  const int button = ids::kFirstViewButton + 3;
  backend().AddButton(ids::kMainWindow, button, {290, 130, 70, 30}, "", ui::kButtonToggle);
  backend().AddKeyShortcut(ids::kMainWindow, "Ctrl+4", {ui::kGadget, button, ids::kMainWindow});
  backend().DisableGadget(button, true);
  ASSERT_TRUE(qttest::WaitUntil([&] { return main->findChildren<QShortcut*>().size() >= 3; }));
  QTest::keyClick(main, Qt::Key_4, Qt::ControlModifier);
  EXPECT_FALSE(NextEvent(ui::kGadget, std::chrono::milliseconds(200)));
  backend().DisableGadget(button, false);
  QTest::keyClick(main, Qt::Key_4, Qt::ControlModifier);
  const auto pressed = NextEvent(ui::kGadget);
  ASSERT_TRUE(pressed);
  EXPECT_EQ(pressed->item, button);
}

// Escape is the close box of every dialog and tool window; the main window
// and borderless popups stay.
TEST_F(QtMenus, EscapeClosesDialogsAndToolWindows) {
  // Order matters: the main window comes first and stays open, because the last two rows name it
  // as their parent.
  const struct {
    int id, parent;
    unsigned flags;
    bool closes;
  } windows[] = {
      {ids::kMainWindow, 0, ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowMain, false},
      {4300, 0, ui::kWindowBorderlessPopup, false},
      {ids::kIconToolWindow, ids::kMainWindow, ui::kWindowTitleBar | ui::kWindowSystemMenu, true},
      {ids::kInfoWindow, ids::kMainWindow, ui::kWindowTitleBar, true},
  };
  for (const auto& w : windows) {
    QWidget* window = OpenTestWindow(w.id, 200, 100, w.parent, w.flags);
    ASSERT_TRUE(window) << w.id;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << w.id;
    QTest::keyClick(window, Qt::Key_Escape);
    // An expected close gets up to 3000 ms, while an expected silence costs 100 ms per window.
    const auto event = NextEvent(ui::kClose, std::chrono::milliseconds(w.closes ? 3000 : 100));
    EXPECT_EQ(event.has_value(), w.closes) << w.id;
    if (event) {
      EXPECT_EQ(event->window, w.id);
    }
    // NextEvent returned at the first close, so a second one from the same key press would still
    // be waiting here.
    EXPECT_FALSE(NextEvent(ui::kClose, std::chrono::milliseconds(50))) << "closed twice: " << w.id;
    // The program decides: the window is still there until it closes it.
    EXPECT_TRUE(backend().IsWindow(w.id));
    // Windows that ignore Escape are left open, which keeps the parent alive for the later rows.
    if (w.closes) backend().CloseWindow(w.id);
  }
}

// Return and Enter press a window's default button, also from a text field;
// a window without one ignores them.
TEST_F(QtMenus, ReturnPressesTheDefaultButton) {
  QWidget* window = OpenTestWindow(ids::kInfoWindow, 300, 120);
  ASSERT_TRUE(window);
  backend().AddTextField(ids::kInfoWindow, 4401, {10, 10, 100, 20}, "", 0);
  // This button is added first and lacks the default flag, so a backend that simply pressed the
  // first button would report 4402.
  backend().AddButton(ids::kInfoWindow, 4402, {10, 40, 80, 30}, "Other", 0);
  backend().AddButton(ids::kInfoWindow, ids::kInfoOkButton, {100, 40, 80, 30}, "OK",
                      ui::kButtonDefault);
  QWidget* field = widget(4401);
  ASSERT_TRUE(field);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  field->setFocus();
  // Qt has separate codes for the main Return key and the keypad's Enter, and both must work.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    // The key goes to the text field, so it has to get past the field to reach the button.
    QTest::keyClick(field, key);
    const auto event = NextEvent(ui::kGadget);
    ASSERT_TRUE(event) << key;
    EXPECT_EQ(event->item, ids::kInfoOkButton);
  }
  QWidget* other = OpenTestWindow(ids::kIconToolWindow, 200, 100);
  // A lone button without the flag must not be promoted to default.
  backend().AddButton(ids::kIconToolWindow, 4403, {10, 10, 80, 30}, "Save", 0);
  other->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other));
  QTest::keyClick(other, Qt::Key_Return);
  // Any gadget event within 100 ms would mean that Return pressed "Save".
  EXPECT_FALSE(NextEvent(ui::kGadget, std::chrono::milliseconds(100)));
}

}  // namespace
