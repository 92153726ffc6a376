// The Win32 backend's event queue (platform/ui_events.h): the message pump,
// the keys and pointer moves it turns into events, the calls posted to the
// main thread, dropped files and the file watcher.
#include <windows.h>

#include <utility>

#include "platform/win32/win32_backend_impl.h"
#include "platform/win32/win32_file_watcher.h"

namespace win32ui {

namespace {

unsigned ModifiersDown() {
  unsigned mods = 0;
  if (::GetKeyState(VK_CONTROL) < 0) mods |= kCtrl;
  if (::GetKeyState(VK_SHIFT) < 0) mods |= kShift;
  if (::GetKeyState(VK_MENU) < 0) mods |= kAlt;
  return mods;
}

// The keypad's plus and minus are the same keys to a shortcut, and "+" is
// reached with or without Shift depending on the keyboard.
bool Matches(const KeyChord& want, unsigned key, unsigned mods) {
  if (key == VK_ADD) key = VK_OEM_PLUS;
  if (key == VK_SUBTRACT) key = VK_OEM_MINUS;
  if (want.key != key) return false;
  if (key == VK_OEM_PLUS) return (want.modifiers & ~kShift) == (mods & ~kShift);
  return want.modifiers == mods;
}

}  // namespace

// Keys pressed in one of the program's windows: its shortcuts, the main
// window's menu items' keys, Return for a default button and Escape, which
// closes a dialog or tool window as its close box does. True when the key
// was taken.
bool Win32Backend::TakeKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
  const int id = IdOfWindow(root);
  Object* window = Find(id);
  if (!window || window->kind != Kind::Window) return false;
  const auto key = static_cast<unsigned>(msg.wParam);
  const unsigned mods = ModifiersDown();
  for (const Shortcut& shortcut : window->shortcuts) {
    if (Matches(shortcut.chord, key, mods)) {
      Push(shortcut.event);
      return true;
    }
  }
  if (id == mainWindow_) {
    for (auto& [menu, record] : menus_) {
      for (const ui::MenuItem& item : record.items) {
        if (item.kind != ui::MenuItemKind::Item || item.shortcut.empty()) continue;
        const std::optional<KeyChord> chord = ParseKeys(item.shortcut);
        if (chord && Matches(*chord, key, mods)) {
          if (MenuEnabled(item.id)) Push({ui::kMenu, item.id, id});
          return true;
        }
      }
    }
  }
  // An open drop-down list takes its own Return and Escape.
  wchar_t cls[32] = {};
  ::GetClassNameW(msg.hwnd, cls, 32);
  const bool droppedList =
      ::SendMessageW(msg.hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0 && lstrcmpiW(cls, WC_COMBOBOXW) == 0;
  if (droppedList || mods != 0) return false;
  if (key == VK_RETURN) {
    for (auto& [gadget, object] : objects_) {
      if (object.kind == Kind::Button && (object.flags & ui::kButtonDefault) &&
          TopWindowOf(gadget) == id && ::IsWindowEnabled(object.hwnd)) {
        Push({ui::kGadget, gadget, object.window, ui::GadgetEvent::Click});
        return true;
      }
    }
    return true;  // never the dialog manager's IDOK
  }
  if (key == VK_ESCAPE) {
    if (id != mainWindow_ && !(window->flags & ui::kWindowBorderlessPopup))
      Push({ui::kClose, 0, id});
    return true;
  }
  return false;
}

// Moves and buttons over a window that WatchPointer watches, and over its
// gadgets. Windows reports the primary button as the left one in messages
// (it has swapped them already when the user asked it to).
void Win32Backend::TakePointer(const MSG& msg) {
  int button = 0;
  switch (msg.message) {
    case WM_MOUSEMOVE: break;
    case WM_LBUTTONDOWN: button = ui::kPrimaryButton; break;
    case WM_LBUTTONUP: button = -ui::kPrimaryButton; break;
    case WM_RBUTTONDOWN: button = ui::kSecondaryButton; break;
    case WM_RBUTTONUP: button = -ui::kSecondaryButton; break;
    default: return;
  }
  const int id = IdOfWindow(::GetAncestor(msg.hwnd, GA_ROOT));
  Object* window = Find(id);
  if (!window || !window->watchPointer) return;
  if (button == 0)
    Push({ui::kPointerMoved, 0, id});
  else
    Push({ui::kPointerButton, button, id});
}

void Win32Backend::RunPosted() {
  std::deque<std::function<void()>> calls;
  {
    const std::lock_guard lock(postedMutex_);
    calls.swap(posted_);
  }
  for (auto& call : calls) call();
}

void Win32Backend::Wake() {
  if (!wakePending_.exchange(true) && !::PostMessageW(messageWindow_, kWakeMessage, 0, 0))
    wakePending_ = false;
}

// Takes one message (waiting for it when `wait`); false when none came.
bool Win32Backend::Pump(bool wait) {
  MSG msg;
  if (wait) {
    if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) return false;
  } else if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    return false;
  }
  TakePointer(msg);
  if (TakeKey(msg)) return true;
  // Tab and the arrow keys move between the gadgets of our windows.
  HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && IdOfWindow(root) > 0 && msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST &&
      ::IsDialogMessageW(root, &msg))
    return true;
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
  return true;
}

ui::Event Win32Backend::WaitWindowEvent() {
  for (;;) {
    RunPosted();
    if (!queue_.empty()) {
      const ui::Event event = queue_.front();
      queue_.pop_front();
      return event;
    }
    if (!Pump(true)) return {};
  }
}

ui::Event Win32Backend::PollWindowEvent() {
  RunPosted();
  // What waits now, not what arrives while it is handled.
  for (int i = 0; i < 256 && queue_.empty() && Pump(false); ++i) {
  }
  RunPosted();
  if (queue_.empty()) return {};
  const ui::Event event = queue_.front();
  queue_.pop_front();
  return event;
}

void Win32Backend::PostToMainThread(std::function<void()> call) {
  {
    const std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(call));
  }
  Wake();
}

// Any thread: the event joins the queue on the main thread, after the
// events queued before it, and wakes a waiting WaitWindowEvent.
void Win32Backend::PostEvent(ui::Event event) {
  PostToMainThread([this, event] { Push(event); });
}

std::vector<std::string> Win32Backend::DroppedFiles() { return dropped_; }

platform::FileWatcher* Win32Backend::FileWatcher() {
  if (!watcher_) watcher_ = std::make_unique<Win32FileWatcher>(*this, messageWindow_);
  return watcher_.get();
}

}  // namespace win32ui
