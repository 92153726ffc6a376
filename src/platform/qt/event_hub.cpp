#include "platform/qt/event_hub.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace qtui {

namespace {
constexpr const char* kWindowIdProperty = "tavrelWindowId";
}

int WindowIdOf(const QWidget* window) {
  return window ? window->property(kWindowIdProperty).toInt() : 0;
}

void EventHub::Push(ui::Event event) { queue_.push_back(event); }

std::optional<ui::Event> EventHub::Pop() {
  if (queue_.empty()) return std::nullopt;
  ui::Event event = queue_.front();
  queue_.pop_front();
  return event;
}

void EventHub::WatchWindow(QWidget* window, int id) {
  window->setProperty(kWindowIdProperty, id);
  window->installEventFilter(this);
}

bool EventHub::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QWidget*>(watched);
  const int id = WindowIdOf(window);
  if (id == 0) return false;
  switch (event->type()) {
    case QEvent::Close:
      // Every close request (close box, window menu, Alt+F4) only asks.
      event->ignore();
      Push({ui::kClose, 0, id});
      return true;
    case QEvent::Move:
      // Qt also sends moves and resizes of its own while it sets a window
      // up; only those the window system reports are the user's.
      if (event->spontaneous() && window->isVisible()) Push({ui::kMoved, 0, id});
      break;
    case QEvent::Resize:
      if (event->spontaneous() && window->isVisible()) Push({ui::kResized, 0, id});
      break;
    default: break;
  }
  return false;
}

}  // namespace qtui
