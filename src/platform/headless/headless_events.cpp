// The headless backend's event queue (platform/ui_events.h): the events a
// test posted, then the main window's close; the calls posted to the main
// thread.
#include "platform/headless/headless_ui.h"

namespace ui {

Event HeadlessBackend::WaitWindowEvent() {
  RunPostedCalls();
  Event e;
  std::function<void(const Event&)> hook;
  {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return {kClose, 0, mainWindow_, GadgetEvent::Click};
    e = events_.front();
    events_.pop_front();
    hook = onEventTaken_;
  }
  if (hook) hook(e);
  return e;
}

Event HeadlessBackend::PollWindowEvent() {
  RunPostedCalls();
  Event e;
  std::function<void(const Event&)> hook;
  {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return {};
    e = events_.front();
    events_.pop_front();
    hook = onEventTaken_;
  }
  if (hook) hook(e);
  return e;
}

void HeadlessBackend::PostToMainThread(std::function<void()> call) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(call));
}

int HeadlessBackend::RunPostedCalls() {
  int ran = 0;
  for (;;) {
    std::deque<std::function<void()>> calls;
    {
      std::lock_guard lock(mutex_);
      calls.swap(posted_);
    }
    if (calls.empty()) return ran;
    for (auto& call : calls) {
      call();
      ++ran;
    }
  }
}

}  // namespace ui
