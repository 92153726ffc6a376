#include "skindb/window_link.h"

#include <atomic>

#include "platform/ui.h"
#include "state/object_ids.h"

namespace skindb {

namespace {
int lastOpening = 0;  // main thread only
// Written on the main thread only; the workers read it to learn that their
// window has gone.
std::atomic<int> openOpening{0};
}  // namespace

void PostToWindow(const WindowLink& link, std::function<void()> call) {
  if (link.opening == 0) return;
  ui::PostToMainThread([opening = link.opening, call = std::move(call)] {
    if (opening == openOpening.load(std::memory_order_relaxed) &&
        ui::IsWindow(ids::kSkinDatabaseWindow))
      call();
  });
}

bool StillWanted(const WindowLink& link) {
  return link.opening == 0 || link.opening == openOpening.load(std::memory_order_acquire);
}

WindowLink BeginOpening() {
  openOpening.store(++lastOpening, std::memory_order_release);
  return {lastOpening};
}

void EndOpening() { openOpening.store(0, std::memory_order_release); }

WindowLink OpenWindowLink() { return {openOpening.load(std::memory_order_relaxed)}; }

}  // namespace skindb
