// The headless backend's desktop (platform/ui_desktop.h): the screens, the
// pointer and the screen's pixels the test sets, the web addresses opened.
#include <algorithm>
#include <vector>

#include "platform/headless/headless_ui.h"

namespace ui {

// ---- Screens ----------------------------------------------------------------

Rect HeadlessBackend::AvailableScreenArea(int) {
  std::lock_guard lock(mutex_);
  return availableArea_;
}

Rect HeadlessBackend::PointerScreen() {
  std::lock_guard lock(mutex_);
  return screen_;
}

bool HeadlessBackend::GrabScreen(Rect r, std::vector<std::uint32_t>& pixels) {
  std::lock_guard lock(mutex_);
  if (r.w <= 0 || r.h <= 0 || r.x < screen_.x || r.y < screen_.y ||
      r.x + r.w > screen_.x + screen_.w || r.y + r.h > screen_.y + screen_.h)
    return false;
  pixels.resize(static_cast<std::size_t>(r.w) * r.h);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      pixels[static_cast<std::size_t>(y) * r.w + x] =
          screenPixels_[static_cast<std::size_t>(r.y - screen_.y + y) * screen_.w +
                        (r.x - screen_.x + x)];
  return true;
}

// ---- The pointer ------------------------------------------------------------

void HeadlessBackend::WatchPointer(int window) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(window); it != windows_.end()) it->second.pointerWatched = true;
}

WindowPointer HeadlessBackend::PointerIn(int object) {
  std::lock_guard lock(mutex_);
  int x = 0, y = 0;
  int window = object;
  if (auto g = gadgets_.find(object); g != gadgets_.end()) {
    if (g->second.kind != HeadlessGadget::ImageView) return {};
    x = g->second.rect.x, y = g->second.rect.y;
    window = g->second.window;
  }
  // Pages lie inside their owner's client area.
  for (;;) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return {};
    x += it->second.client.x, y += it->second.client.y;
    auto owner = pageOwner_.find(window);
    if (owner == pageOwner_.end()) break;
    window = owner->second;
  }
  return {true, pointerX_ - x, pointerY_ - y, pointerPrimary_, pointerSecondary_};
}

// ---- Web addresses ----------------------------------------------------------

bool HeadlessBackend::OpenUrl(std::string_view url) {
  std::lock_guard lock(mutex_);
  if (!urlHandler_) return false;
  urls_.emplace_back(url);
  return true;
}

void HeadlessBackend::SetUrlHandlerAvailable(bool available) {
  std::lock_guard lock(mutex_);
  urlHandler_ = available;
}

// ---- The test's side --------------------------------------------------------

void HeadlessBackend::SetAvailableScreenArea(Rect area) {
  std::lock_guard lock(mutex_);
  availableArea_ = area;
}

void HeadlessBackend::SetScreen(Rect r, std::vector<std::uint32_t> pixels) {
  std::lock_guard lock(mutex_);
  if (pixels.size() != static_cast<std::size_t>(std::max(0, r.w)) * std::max(0, r.h)) return;
  screen_ = r;
  screenPixels_ = std::move(pixels);
}

void HeadlessBackend::SetDesktopPointer(int x, int y, bool primary, bool secondary) {
  std::lock_guard lock(mutex_);
  pointerX_ = x, pointerY_ = y;
  pointerPrimary_ = primary, pointerSecondary_ = secondary;
}

}  // namespace ui
