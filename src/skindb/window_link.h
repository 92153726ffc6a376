#pragma once
// How a loader on a worker thread reaches the browser window it was started
// for. Each opening of window 4444 gets a number; a call posted for an
// opening runs on the main thread only while that same opening is still
// open, so a worker never touches a closed window, nor a later opening's
// controls. The check runs on the main thread, where windows open and
// close, so nothing can change between the check and the call.
#include <functional>

namespace skindb {

struct WindowLink {
  int opening = 0;  // 0: no window (the command line); nothing is posted
};

// Posts `call` to the main thread, to run there if the link's opening is
// still the open one.
void PostToWindow(const WindowLink& link, std::function<void()> call);

// Any thread: whether the link's work is still wanted. A loader asks it
// between its steps and while it downloads, and stops once its opening has
// closed (or another opening has taken its place). Always true for the
// command line's link.
bool StillWanted(const WindowLink& link);

// Main thread: a new opening of the window, and its closing.
WindowLink BeginOpening();
void EndOpening();
// Main thread: the link of the open window (opening 0 when it is closed).
WindowLink OpenWindowLink();

}  // namespace skindb
