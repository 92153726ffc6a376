#include "skindb/window_link.h"

#include "platform/ui.h"
#include "state/object_ids.h"

namespace skindb {

namespace {
// Main thread only.
int lastOpening = 0;
int openOpening = 0;
}  // namespace

void PostToWindow(const WindowLink& link, std::function<void()> call) {
  if (link.opening == 0) return;
  ui::PostToMainThread([opening = link.opening, call = std::move(call)] {
    if (opening == openOpening && ui::IsWindow(ids::kSkinDatabaseWindow)) call();
  });
}

WindowLink BeginOpening() {
  openOpening = ++lastOpening;
  return {openOpening};
}

void EndOpening() { openOpening = 0; }

WindowLink OpenWindowLink() { return {openOpening}; }

}  // namespace skindb
