#pragma once
// The window layer's lists: a one-column list box, a drop-down list, a list
// view in large-icon mode with its image list, and a panel; and the status
// bar of a sizable window, kept at the window's foot.
#include <QIcon>
#include <QSize>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

class QWidget;

namespace qtui {

// `userSelected` runs when the user (not the program) changes the selection.
QWidget* MakeListBox(QWidget* window, ui::Rect r, std::function<void()> userSelected);
// `userChose` runs when the user picks an entry. `r.h` is the height of
// the opened list; the closed box is one line high.
QWidget* MakeDropDownList(QWidget* window, ui::Rect r, std::function<void()> userChose);
QWidget* MakeIconList(QWidget* window, ui::Rect r, std::function<void()> userSelected,
                      std::function<void()> doubleClicked);
QWidget* MakeInsetPanel(QWidget* window, ui::Rect r);
// Moves and sizes any gadget (a drop-down list keeps its one-line height).
void PlaceGadget(QWidget* gadget, ui::Rect r);

// Items of the three lists. Selecting by the program sends no signal.
void ClearItems(QWidget* list);
void AddItem(QWidget* list, std::string_view text, int data, const QIcon* icon);
int ItemCount(QWidget* list);
std::string ItemText(QWidget* list, int index);
int ItemData(QWidget* list, int index);
void SelectItem(QWidget* list, int index);  // -1 clears the selection
int SelectedItem(QWidget* list);            // -1 none

// The images of an icon list, by index.
struct IconImages {
  QSize size;
  std::vector<QIcon> icons;
};
// Icon size and grid spacing of a large-icon list, and a fresh layout.
void SetIconGeometry(QWidget* iconList, QSize iconSize, QSize spacing);
void RelayoutIcons(QWidget* iconList);

// A sizable window's status bar follows the window's foot and width.
void KeepStatusBarAtFoot(QWidget* window);

}  // namespace qtui
