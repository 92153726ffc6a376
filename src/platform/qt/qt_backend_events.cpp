// The Qt backend's event queue (platform/ui_events.h): the events the widgets
// pushed, the calls posted to the GUI thread, dropped files, the watcher.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/thread_handoff.h"

namespace qtui {

ui::Event QtBackend::WaitWindowEvent() {
  return Call([&] {
    for (;;) {
      if (std::optional<ui::Event> event = hub_->Pop()) return *event;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      // Outside a running event loop Qt leaves deleteLater() to the caller.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  });
}

ui::Event QtBackend::PollWindowEvent() {
  return Call([&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return hub_->Pop().value_or(ui::Event{});
  });
}

void QtBackend::PostToMainThread(std::function<void()> call) {
  // Always queued, also from the GUI thread: the call runs from the event
  // loop, after what the caller is doing now. A call still queued when the
  // backend (and with it the hub) goes away is dropped by Qt.
  InvokeOn(hub_.get(), std::move(call), Qt::QueuedConnection);
}

void QtBackend::PostEvent(ui::Event event) {
  // Queued like a posted call, which wakes WaitWindowEvent; the event is
  // then taken from the hub as the window system's are.
  EventHub* hub = hub_.get();
  InvokeOn(
      hub, [hub, event] { hub->Push(event); }, Qt::QueuedConnection);
}

std::vector<std::string> QtBackend::DroppedFiles() {
  return Call([&] { return dropped_; });
}

platform::FileWatcher* QtBackend::FileWatcher() {
  return Call([&]() -> platform::FileWatcher* {
    if (!watcher_)
      watcher_ = std::make_unique<QtFileWatcher>([this](ui::Event e) { hub_->Push(e); });
    return watcher_.get();
  });
}

}  // namespace qtui
