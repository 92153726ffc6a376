#pragma once
// The gadgets and watchers of the skinning tools' windows: track bars,
// drop-down lists, tabbed panels, and the filter that turns pointer moves,
// button presses and focus changes into events.
#include <QObject>
#include <QPoint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui.h"

class QWidget;
class QSlider;
class QComboBox;
class QTabWidget;

namespace qtui {

QSlider* MakeTrackBar(QWidget* window, ui::Rect r, int min, int max);
// The panel and, per caption, the widget that holds the page's gadgets
// (its origin lies at (4, 24) inside the panel, whatever the style).
QTabWidget* MakePanel(QWidget* window, ui::Rect r, const std::vector<std::string>& pages,
                      std::vector<QWidget*>* pageWidgets);

// The window property that makes the filter drop a window's input (mouse
// buttons, wheel, keys and the close box).
inline constexpr const char* kInputBlockedProperty = "tavrelInputBlocked";

// An application-wide filter: pointer moves and button presses over watched
// windows, focus changes of watched fields, each handed to `push`; input of
// windows with kInputBlockedProperty set is dropped.
class ToolEventFilter : public QObject {
 public:
  explicit ToolEventFilter(std::function<void(ui::Event)> push);
  ~ToolEventFilter() override;
  // Turns on mouse tracking for the window and every widget in it.
  void WatchPointer(QWidget* window, int id);
  void WatchFocus(QWidget* field, int id, int window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(ui::Event)> push_;
  std::set<int> pointerWindows_;
  struct Seen {
    int type = 0;
    unsigned long long time = 0;
    Qt::MouseButton button = Qt::NoButton;
    QPoint global;
    bool operator==(const Seen&) const = default;
  } last_;
};

}  // namespace qtui
