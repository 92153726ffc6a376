// The headless backend's windows (platform/ui_windows.h): kept in memory
// with their state, place, zoom and keys.
#include <algorithm>
#include <vector>

#include "platform/headless/headless_ui.h"
#include "platform/number_in_use.h"

namespace ui {

// ---- Windows ----------------------------------------------------------------

bool HeadlessBackend::OpenWindow(int id, Rect client, std::string_view title, unsigned flags,
                                 int parent) {
  // A window opened again is a new one: the old one goes first, with its
  // gadgets, pages and shortcuts.
  if (IsWindow(id)) CloseWindow(id);
  std::lock_guard lock(mutex_);
  if (NumberRefused(id, "window")) return false;
  windows_[id] = {client, std::string(title), flags, parent};
  if (flags & kWindowMain) mainWindow_ = id;
  return true;
}

void HeadlessBackend::CloseWindow(int id) {
  std::vector<int> pages;
  {
    std::lock_guard lock(mutex_);
    windows_.erase(id);
    std::erase_if(statusOwner_, [id](const auto& entry) { return entry.second == id; });
    std::erase_if(keyShortcuts_, [id](const auto& entry) { return entry.first.first == id; });
    windowDisabled_.erase(id);
    windowHidden_.erase(id);
    if (activeWindow_ == id) activeWindow_ = 0;
    for (auto it = gadgets_.begin(); it != gadgets_.end();)
      it = it->second.window == id ? gadgets_.erase(it) : std::next(it);
    // The pages of the window's panels go with it.
    for (auto it = pageOwner_.begin(); it != pageOwner_.end();) {
      if (it->second == id) {
        pages.push_back(it->first);
        it = pageOwner_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (int page : pages) CloseWindow(page);
}

bool HeadlessBackend::IsWindow(int id) {
  std::lock_guard lock(mutex_);
  return windows_.count(id) != 0;
}

void HeadlessBackend::RepaintWindow(int id) {
  std::lock_guard lock(mutex_);
  if (windows_.count(id)) ++repaints_[id];
}

void HeadlessBackend::SetWindowTitle(int id, std::string_view title) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(id); it != windows_.end()) it->second.title = std::string(title);
}

void HeadlessBackend::ShowWindow(int id, bool shown) {
  std::lock_guard lock(mutex_);
  if (windows_.count(id)) windowHidden_[id] = !shown;
}

void HeadlessBackend::ActivateWindow(int id) {
  std::lock_guard lock(mutex_);
  if (windows_.count(id)) activeWindow_ = id;
}

void HeadlessBackend::RaiseWindow(int window) {
  std::lock_guard lock(mutex_);
  if (windows_.count(window)) raised_.push_back(window);
}

void HeadlessBackend::SetWindowEnabled(int id, bool enabled) {
  std::lock_guard lock(mutex_);
  if (windows_.count(id)) windowDisabled_[id] = !enabled;
}

bool HeadlessBackend::WindowEnabled(int id) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(id)) return false;
  auto it = windowDisabled_.find(id);
  return it == windowDisabled_.end() || !it->second;
}

// ---- Size and place ---------------------------------------------------------

Rect HeadlessBackend::ClientRect(int window) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return {};
  return {0, 0, it->second.client.w, it->second.client.h};
}

void HeadlessBackend::SetMinimumClientSize(int, int, int) {}

void HeadlessBackend::MoveWindow(int id, int x, int y) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  it->second.client.x = x;
  it->second.client.y = y;
}

void HeadlessBackend::SetWindowZoom(int window, int zoom) {
  std::lock_guard lock(mutex_);
  zoom_[window] = zoom;
}

// ---- Keys and skin-module containers ----------------------------------------

void HeadlessBackend::AddKeyShortcut(int window, std::string_view keys, Event event) {
  std::lock_guard lock(mutex_);
  keyShortcuts_[{window, std::string(keys)}] = event;
}

std::uintptr_t HeadlessBackend::AddContainer(int window) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return 0;
  // A made-up native id, distinct per window.
  it->second.container = 0x10000u + static_cast<std::uintptr_t>(static_cast<unsigned>(window));
  return it->second.container;
}

// ---- The test's side --------------------------------------------------------

int HeadlessBackend::Repaints(int id) const {
  std::lock_guard lock(mutex_);
  auto it = repaints_.find(id);
  return it == repaints_.end() ? 0 : it->second;
}

bool HeadlessBackend::WindowShown(int id) const {
  std::lock_guard lock(mutex_);
  if (!windows_.count(id)) return false;
  auto it = windowHidden_.find(id);
  return it == windowHidden_.end() || !it->second;
}

int HeadlessBackend::ActiveWindow() const {
  std::lock_guard lock(mutex_);
  return activeWindow_;
}

std::vector<int> HeadlessBackend::RaisedWindows() const {
  std::lock_guard lock(mutex_);
  return raised_;
}

int HeadlessBackend::WindowZoom(int window) const {
  std::lock_guard lock(mutex_);
  auto it = zoom_.find(window);
  return it == zoom_.end() ? 1 : it->second;
}

void HeadlessBackend::ResizeWindow(int window, int w, int h) {
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.client.w = w;
    it->second.client.h = h;
  }
  PostEvent({kResized, 0, window, GadgetEvent::Click});
}

bool HeadlessBackend::PressKeys(int window, std::string_view keys) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(window)) return false;
  auto it = keyShortcuts_.find({window, std::string(keys)});
  if (it == keyShortcuts_.end()) return false;
  // As on screen: keys that stand for a disabled gadget press nothing.
  if (it->second.type == kGadget)
    if (auto g = gadgets_.find(it->second.item); g != gadgets_.end() && g->second.disabled)
      return true;
  events_.push_back(it->second);
  return true;
}

// ---- Numbers ------------------------------------------------------------------

bool HeadlessBackend::NumberRefused(int id, std::string_view refused) {
  const char* holder = nullptr;
  if (windows_.count(id))
    holder = pageOwner_.count(id) ? "panel page" : "window";
  else if (gadgets_.count(id))
    holder = "gadget";
  else if (auto bar = statusOwner_.find(id);
           bar != statusOwner_.end() && windows_.count(bar->second))
    holder = "status bar";
  if (!holder) return false;
  ++numbersRefused_;
  platform::ReportNumberInUse(id, refused, holder);
  return true;
}

int HeadlessBackend::NumbersRefused() const {
  std::lock_guard lock(mutex_);
  return numbersRefused_;
}

}  // namespace ui
