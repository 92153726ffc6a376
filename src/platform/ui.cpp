#include "platform/ui.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {
std::atomic<Backend*> installed{nullptr};
}  // namespace

// The release pairs with the acquire in InstalledBackend: a thread that sees the pointer also sees
// the setup done before it was stored.
void InstallBackend(Backend* backend) { installed.store(backend, std::memory_order_release); }

Backend* InstalledBackend() { return installed.load(std::memory_order_acquire); }

Backend& CurrentBackend() {
  Backend* backend = InstalledBackend();
  if (!backend) {
    std::fputs("tavrel: a window-layer call was made before a window backend was installed\n",
               stderr);
    std::abort();
  }
  return *backend;
}

// Each role is the installed backend seen through that role.
WindowBackend& CurrentWindowBackend() { return CurrentBackend(); }
GadgetBackend& CurrentGadgetBackend() { return CurrentBackend(); }
ListBackend& CurrentListBackend() { return CurrentBackend(); }
MenuBackend& CurrentMenuBackend() { return CurrentBackend(); }
DialogBackend& CurrentDialogBackend() { return CurrentBackend(); }
DesktopBackend& CurrentDesktopBackend() { return CurrentBackend(); }
EventBackend& CurrentEventBackend() { return CurrentBackend(); }

}  // namespace ui
