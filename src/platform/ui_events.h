#pragma once
// The window layer's event queue: what the user did, what the file watcher
// saw, and calls other threads hand to the main thread, all taken in order
// by the program's one event loop.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_watcher.h"

namespace ui {

enum EventType {
  kNoEvent = 0,
  kMoved = 3,
  kResized = 5,
  kClose = 16,
  kPointerMoved = 512,
  kGadget = 13100,
  kMenu = 13101,
  // The program's own additions, never handed to tool windows or modules:
  kFilesChanged = 0x7F01,  // the FileWatcher saw a change
  kWatchTimer = 0x7F02,    // the FileWatcher's WakeAfter has passed
  kFilesDropped = 0x7F03,  // files were dropped on `window`: DroppedFiles()
  kInterrupted = 0x7F04,   // SIGINT or SIGTERM came: the program ends (os/interrupts.h)
};
enum class GadgetEvent { Click, DoubleClick, Change, Focus, FocusLost };

struct Event {
  int type = kNoEvent;
  int item = 0;    // gadget or menu item
  int window = 0;  // the window the event belongs to
  GadgetEvent kind = GadgetEvent::Click;
};

// A mouse button went down or up over a window that WatchPointer watches
// (kPointerMoved reports the moves). The event's item is the button, 1
// primary or 2 secondary, negated for a release: a quick click can be over
// before the program looks at the buttons' state.
constexpr int kPointerButton = 513;
constexpr int kPrimaryButton = 1, kSecondaryButton = 2;
// Whether the event is a press of `button`.
inline bool IsPress(const Event& e, int button) {
  return e.type == kPointerButton && e.item == button;
}

// One pure virtual per free function below, in their order.
class EventBackend {
 public:
  virtual ~EventBackend() = default;
  virtual Event WaitWindowEvent() = 0;
  virtual Event PollWindowEvent() = 0;
  virtual void PostToMainThread(std::function<void()> call) = 0;
  virtual void PostEvent(Event event) = 0;
  virtual std::vector<std::string> DroppedFiles() = 0;
  virtual platform::FileWatcher* FileWatcher() = 0;
};
EventBackend& CurrentEventBackend();

// Blocks until the next event. PollWindowEvent returns kNoEvent at once when
// there is none.
inline Event WaitWindowEvent() { return CurrentEventBackend().WaitWindowEvent(); }
inline Event PollWindowEvent() { return CurrentEventBackend().PollWindowEvent(); }
// Runs `call` on the main thread, after the calls posted before it, while
// the main thread waits for or polls events. Any thread may post. A call
// that has not run when the backend goes away is dropped.
inline void PostToMainThread(std::function<void()> call) {
  CurrentEventBackend().PostToMainThread(std::move(call));
}
// Queues `event` for WaitWindowEvent, after the events queued before it.
// Any thread may post.
inline void PostEvent(Event event) { CurrentEventBackend().PostEvent(event); }
// Local paths of the files and folders of the last kFilesDropped event.
inline std::vector<std::string> DroppedFiles() { return CurrentEventBackend().DroppedFiles(); }
// The watcher of files on disk, owned by the backend; null when the platform
// has none. Its notices arrive as kFilesChanged and kWatchTimer.
inline platform::FileWatcher* FileWatcher() { return CurrentEventBackend().FileWatcher(); }

}  // namespace ui
