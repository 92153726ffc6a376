#pragma once
// The queue the program's event loop reads. Qt signals and window events are
// turned into ui::Event records on the GUI thread and wait here until
// WaitWindowEvent or PollWindowEvent takes them.
#include <QObject>
#include <deque>
#include <optional>

#include "platform/ui.h"

class QWidget;

namespace qtui {

class EventHub : public QObject {
 public:
  void Push(ui::Event event);
  std::optional<ui::Event> Pop();

  // Reports the window's close box as kClose (the window stays open: the
  // program decides) and its moves and resizes by the window system as
  // kMoved and kResized.
  void WatchWindow(QWidget* window, int id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::deque<ui::Event> queue_;
};

// The number a window was opened with, or 0 for widgets that are no window
// of ours.
int WindowIdOf(const QWidget* window);

}  // namespace qtui
