#pragma once
// Windows, gadgets and status bars by the number the program gave them.
// Entries hold guarded pointers: a widget Qt deleted (a window closed with
// its owner, say) simply stops being found. GUI thread only.
#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace qtui {

enum class WidgetKind {
  Window,
  Frame,
  Button,
  Text,
  TextField,
  ImageView,
  StatusBar,
  ListBox,
  DropDownList,
  IconList,
  InsetPanel,
};

// List boxes, drop-down lists and icon lists: their state is the selection.
inline bool IsListKind(WidgetKind k) {
  return k == WidgetKind::ListBox || k == WidgetKind::DropDownList || k == WidgetKind::IconList;
}

struct Entry {
  QPointer<QWidget> widget;
  WidgetKind kind = WidgetKind::Window;
  int window = 0;                   // the window a gadget or status bar belongs to
  unsigned flags = 0;               // ButtonFlags or TextFlags
  std::string text;                 // as the program set it (UTF-8, CR LF line breaks)
  int state = 0;                    // the value of gadgets that are not toggle buttons
  std::vector<std::string> fields;  // status bar field texts
};

class WidgetRegistry {
 public:
  // Registers `widget` as `id` and returns its entry. A number that a live
  // widget already has is refused (platform/number_in_use.h): the fault is
  // reported, `widget` is deleted and null returned. A window opened again
  // under its own number is closed by OpenWindow before it gets here.
  Entry* Add(int id, QWidget* widget, WidgetKind kind, int window);

  Entry* Find(int id);  // any kind
  Entry* Window(int id);
  Entry* Gadget(int id);  // every kind but windows and status bars
  Entry* StatusBar(int id);
  QWidget* WindowWidget(int id);

  // Deletes every window (and with it every gadget).
  void DeleteAll();

 private:
  Entry* FindKind(int id, bool (*accept)(WidgetKind));
  std::map<int, Entry> entries_;
};

}  // namespace qtui
