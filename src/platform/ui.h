#pragma once
// The window layer. Every window, gadget and menu item is addressed by a
// number the program chooses; gadgets and menu items share one number space.
// The layer knows none of those numbers: what a window is to the program (its
// main window, a drop target) comes with the window, as flags of OpenWindow.
//
// The contract is split by role, one header each:
//   ui_windows.h  WindowBackend   windows: open, close, state, size, place,
//                                 zoom, keys, a skin module's container
//   ui_gadgets.h  GadgetBackend   controls in a window, the status bar, the
//                                 preview of the simulated screens
//   ui_lists.h    ListBackend     list boxes, drop-down lists, the icon list
//   ui_menus.h    MenuBackend     popup menus
//   ui_dialogs.h  DialogBackend   message boxes, requesters, the about box
//   ui_desktop.h  DesktopBackend  screens, the pointer, the screen copy,
//                                 opening a web address
//   ui_events.h   EventBackend    the event queue, calls posted to the main
//                                 thread, dropped files, the file watcher
// In each, the free functions ui::Foo(...) are the contract: the program
// calls them, and they are documented there. Each forwards to the installed
// backend's role, whose class lists one pure virtual per free function,
// same name, same parameters, same order. A backend is one class deriving
// from ui::Backend below, which is every role at once: it implements every
// call, and one it forgets leaves it abstract, a compile error where it is
// made. There are no default bodies and no fallback: a call with no backend
// installed ends the process with a message. The executables and the tests
// install theirs (Qt in the window program, headless elsewhere).
// Plain declarations rather than a macro-expanded list, so that every
// signature reads and greps as written and each slip is a compiler error at
// its line. A new call is written in six places, each checked: its free
// function and its pure virtual in the role's header, and its declaration
// and definition in each backend.
//
// The program includes this header, which brings every role. The headless
// backend keeps the same state in memory, answers message boxes and
// requesters from a script and records what was shown, so the program's
// dialogs run in tests as they are. All calls are made on the main thread,
// except the FramePresenter's, which the render thread makes, and those
// documented as thread-safe.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui_desktop.h"
#include "platform/ui_dialogs.h"
#include "platform/ui_events.h"
#include "platform/ui_gadgets.h"
#include "platform/ui_lists.h"
#include "platform/ui_menus.h"
#include "platform/ui_rect.h"
#include "platform/ui_windows.h"

namespace ui {

// ---- The backend -------------------------------------------------------------

// Every role of the window layer. No default arguments here: the free
// functions carry them.
class Backend : public WindowBackend,
                public GadgetBackend,
                public ListBackend,
                public MenuBackend,
                public DialogBackend,
                public DesktopBackend,
                public EventBackend {
 public:
  ~Backend() override = default;
};

// The backend all calls go to; null uninstalls it. Any thread may ask for
// it. CurrentBackend() ends the process with a message when none is
// installed: a program that forgot to choose one learns it at its first call.
void InstallBackend(Backend* backend);
Backend& CurrentBackend();
Backend* InstalledBackend();  // nullptr while none is installed

}  // namespace ui
