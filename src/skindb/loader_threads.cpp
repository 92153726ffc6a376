#include "skindb/loader_threads.h"

#include <thread>

#include "skindb/browser_state.h"
#include "skindb/window_link.h"

namespace skindb {

namespace {

// The newest loader's thread (main thread only; each loader joins the one
// before it). A process that ends without StopLoaders (a test, a command)
// joins it on the way out rather than end by std::terminate, which a
// joinable std::thread destroyed at exit would call; its body ends by its
// own timeouts.
struct NewestLoader {
  std::thread thread;
  NewestLoader() = default;
  NewestLoader(const NewestLoader&) = delete;
  NewestLoader& operator=(const NewestLoader&) = delete;
  ~NewestLoader() {
    if (thread.joinable()) thread.join();
  }
};
NewestLoader newestLoader;
std::thread& newest = newestLoader.thread;

}  // namespace

void StartLoader(std::function<void()> body) {
  TheBrowser().loaderBusy.fetch_add(1, std::memory_order_acq_rel);
  newest = std::thread([previous = std::move(newest), body = std::move(body)]() mutable {
    if (previous.joinable()) previous.join();
    body();
    TheBrowser().loaderBusy.fetch_sub(1, std::memory_order_release);
  });
}

bool StopLoaders(std::chrono::milliseconds limit) {
  // The window goes away with the program: loaders working for it stop at
  // their next step, and a download in progress is given up.
  EndOpening();
  const auto end = std::chrono::steady_clock::now() + limit;
  while (TheBrowser().loaderBusy.load(std::memory_order_acquire) != 0) {
    if (std::chrono::steady_clock::now() >= end) {
      if (newest.joinable()) newest.detach();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (newest.joinable()) newest.join();
  return true;
}

}  // namespace skindb
