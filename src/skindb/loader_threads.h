#pragma once
// The worker threads of the catalogue and page loaders. Each loader is
// counted in loaderBusy from the moment it is started (on the main thread)
// until its body has ended, and its body runs only after the loader started
// before it has ended: loaders never run at the same time, so they share the
// catalogue lists without further locking.
#include <chrono>
#include <functional>

namespace skindb {

void StartLoader(std::function<void()> body);

// Shutdown and tests: ends the window's opening (so loaders working for it
// stop) and waits up to `limit` for every loader to end. True when
// all have ended (their threads are joined). False when one still runs: its
// thread is left running, and the process must then end without running
// static destructors (the loader still uses the browser state).
bool StopLoaders(std::chrono::milliseconds limit);

}  // namespace skindb
