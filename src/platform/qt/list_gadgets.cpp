/*
 * Builds list boxes, drop-down lists, icon lists and inset panels as Qt widgets, and reads and
 * changes their items through one set of functions. Those functions find the kind of list by
 * qobject_cast, so a widget of another class is left alone or answers with 0, -1 or an empty
 * string. ClearItems, AddItem and SelectItem block the widget's signals, which keeps the callbacks
 * connected at creation silent while the program fills a list or selects in it. Separately, an
 * event filter keeps a window's status bar at its foot.
 */
#include "platform/qt/list_gadgets.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QListWidget>
#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>

#include "platform/qt/gadgets.h"

namespace qtui {

namespace {

QRect ToQRect(ui::Rect r) { return QRect(r.x, r.y, r.w, r.h); }

template <class W>
W* Place(W* gadget, ui::Rect r) {
  // Going through PlaceGadget gives a new drop-down list the same height limit as one moved later.
  PlaceGadget(gadget, r);
  gadget->show();
  return gadget;
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class StatusBarFollower : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      auto* window = static_cast<QWidget*>(watched);
      // Looked up at each resize, so the bar may be made after the filter is installed; it must be
      // a direct child bearing this name. In a window of 400 by 300, a bar 20 high goes to y = 280
      // with width 400.
      if (auto* bar = window->findChild<QWidget*>(kStatusBarName, Qt::FindDirectChildrenOnly))
        bar->setGeometry(0, window->height() - bar->height(), window->width(), bar->height());
    }
    // The event goes on to the window, which still handles its own resize.
    return false;
  }
};

}  // namespace

void PlaceGadget(QWidget* gadget, ui::Rect r) {
  QRect rect = ToQRect(r);
  // For a drop-down list r.h describes the opened list, so the closed box takes at most 22 of it:
  // 200 gives 22, 15 stays 15.
  if (qobject_cast<QComboBox*>(gadget)) rect.setHeight(std::min(r.h, 22));
  gadget->setGeometry(rect);
}

QWidget* MakeListBox(QWidget* window, ui::Rect r, std::function<void()> userSelected) {
  auto* list = new QListWidget(window);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(list, &QListWidget::currentRowChanged, list,
                   [userSelected = std::move(userSelected)](int row) {
                     // Row -1 means that no row is current any more, which is not a choice.
                     if (row >= 0) userSelected();
                   });
  return Place(list, r);
}

QWidget* MakeDropDownList(QWidget* window, ui::Rect r, std::function<void()> userChose) {
  auto* box = new QComboBox(window);
  // Counts 20 pixels to a row: a height of 110 shows 5 entries before scrolling, and one below 20
  // still shows 1.
  box->setMaxVisibleItems(std::max(1, r.h / 20));
  // Qt emits activated only for the user's choice, even when the same entry is picked again.
  QObject::connect(box, &QComboBox::activated, box,
                   [userChose = std::move(userChose)](int) { userChose(); });
  return Place(box, r);
}

QWidget* MakeIconList(QWidget* window, ui::Rect r, std::function<void()> userSelected,
                      std::function<void()> doubleClicked) {
  auto* list = new QListWidget(window);
  list->setViewMode(QListView::IconMode);
  // Icon mode would otherwise let the user drag the icons about.
  list->setMovement(QListView::Static);
  list->setResizeMode(QListView::Adjust);
  list->setFlow(QListView::LeftToRight);
  list->setWrapping(true);
  list->setUniformItemSizes(true);
  list->setWordWrap(true);
  list->setTextElideMode(Qt::ElideRight);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(list, &QListWidget::currentRowChanged, list,
                   [userSelected = std::move(userSelected)](int row) {
                     if (row >= 0) userSelected();
                   });
  QObject::connect(
      list, &QListWidget::itemDoubleClicked, list,
      [doubleClicked = std::move(doubleClicked)](QListWidgetItem*) { doubleClicked(); });
  return Place(list, r);
}

QWidget* MakeInsetPanel(QWidget* window, ui::Rect r) {
  auto* panel = new QFrame(window);
  panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  panel->lower();  // under the gadgets placed over it
  return Place(panel, r);
}

void ClearItems(QWidget* widget) {
  // Clearing can change the current row or index; the blocker holds back the widget's signals
  // until the function returns.
  const QSignalBlocker quiet(widget);
  if (auto* list = qobject_cast<QListWidget*>(widget))
    list->clear();
  else if (auto* box = qobject_cast<QComboBox*>(widget))
    box->clear();
}

void AddItem(QWidget* widget, std::string_view text, int data, const QIcon* icon) {
  const QSignalBlocker quiet(widget);
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    // Passing the list as parent appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(FromUtf8(text), list);
    item->setData(Qt::UserRole, data);
    item->setToolTip(FromUtf8(text));
    if (icon) item->setIcon(*icon);
    if (list->viewMode() == QListView::IconMode)
      item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
  } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
    box->addItem(FromUtf8(text), data);
  }
}

int ItemCount(QWidget* widget) {
  if (auto* list = qobject_cast<QListWidget*>(widget)) return list->count();
  if (auto* box = qobject_cast<QComboBox*>(widget)) return box->count();
  return 0;
}

std::string ItemText(QWidget* widget, int index) {
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    // QListWidget returns null for an index out of range, so the list needs no bounds check of its
    // own.
    if (QListWidgetItem* item = list->item(index)) return item->text().toStdString();
  } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
    if (index >= 0 && index < box->count()) return box->itemText(index).toStdString();
  }
  return {};
}

int ItemData(QWidget* widget, int index) {
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (QListWidgetItem* item = list->item(index)) return item->data(Qt::UserRole).toInt();
  } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
    if (index >= 0 && index < box->count()) return box->itemData(index).toInt();
  }
  // A missing item and one stored with data 0 give the same answer; ItemCount tells them apart.
  return 0;
}

void SelectItem(QWidget* widget, int index) {
  const QSignalBlocker quiet(widget);
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    list->setCurrentRow(index);
    // The current row and the selection are separate states in Qt, so both are cleared.
    if (index < 0) list->clearSelection();
  } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
    box->setCurrentIndex(index);
  }
}

int SelectedItem(QWidget* widget) {
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    // Asks for the selection, not the current row, since an item can be current without being
    // selected.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
  }
  if (auto* box = qobject_cast<QComboBox*>(widget)) return box->currentIndex();
  return -1;
}

void SetIconGeometry(QWidget* widget, QSize iconSize, QSize spacing) {
  auto* list = qobject_cast<QListWidget*>(widget);
  if (!list) return;
  // A size with a zero or negative side leaves the present setting alone, so either value can be
  // changed by itself.
  if (iconSize.isValid() && !iconSize.isEmpty()) list->setIconSize(iconSize);
  if (spacing.isValid() && !spacing.isEmpty()) list->setGridSize(spacing);
}

void RelayoutIcons(QWidget* widget) {
  if (auto* list = qobject_cast<QListWidget*>(widget)) list->doItemsLayout();
}

void KeepStatusBarAtFoot(QWidget* window) {
  // The window owns the filter as its child, so the filter lasts as long as the window does. Each
  // call adds another one.
  window->installEventFilter(new StatusBarFollower(window));
}

}  // namespace qtui
