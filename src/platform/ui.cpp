#include "platform/ui.h"

#include <atomic>

#include "platform/headless/headless_ui.h"

namespace ui {

namespace {
std::atomic<Backend*> installed{nullptr};

HeadlessBackend& FallbackBackend() {
  static HeadlessBackend fallback;
  return fallback;
}
}  // namespace

void InstallBackend(Backend* backend) { installed.store(backend, std::memory_order_release); }

Backend* InstalledBackend() { return installed.load(std::memory_order_acquire); }

Backend& CurrentBackend() {
  Backend* backend = InstalledBackend();
  return backend ? *backend : FallbackBackend();
}

}  // namespace ui
