// The headless backend's own side: the presenter that keeps the last frame,
// the scripts a test fills, the records it reads, and installing it.
#include "platform/headless/headless_ui.h"

#include <algorithm>

namespace ui {

// ---- HeadlessPresenter ------------------------------------------------------

void HeadlessPresenter::Present(const std::uint32_t* pixels, int width, int height, int stride) {
  // `stride` counts pixels, not bytes, and the rows are stored without their padding: at width 3
  // and stride 4, row 1 is read from pixel 4 and stored from pixel 3. The lock lets a test read
  // the frame while a render thread presents.
  std::lock_guard lock(mutex_);
  last_.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels + static_cast<std::size_t>(y) * stride, width,
                last_.begin() + static_cast<std::ptrdiff_t>(y) * width);
  ++frames_;
}

PreviewState HeadlessPresenter::State() {
  std::lock_guard lock(mutex_);
  return state_;
}

PointerState HeadlessPresenter::Pointer() {
  std::lock_guard lock(mutex_);
  return pointer_;
}

void HeadlessPresenter::SetState(PreviewState state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

void HeadlessPresenter::SetPointer(PointerState pointer) {
  std::lock_guard lock(mutex_);
  pointer_ = pointer;
}

long HeadlessPresenter::Frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

std::vector<std::uint32_t> HeadlessPresenter::LastFrame() const {
  std::lock_guard lock(mutex_);
  return last_;
}

// ---- Script, records and hooks ----------------------------------------------

void HeadlessBackend::ScriptAnswers(std::initializer_list<int> answers) {
  std::lock_guard lock(mutex_);
  // Appends, so several calls queue their answers one after another.
  script_.insert(script_.end(), answers.begin(), answers.end());
}

void HeadlessBackend::ScriptRequesters(std::initializer_list<std::string> answers) {
  std::lock_guard lock(mutex_);
  requesterScript_.insert(requesterScript_.end(), answers.begin(), answers.end());
}

void HeadlessBackend::PostEvent(Event event) {
  std::lock_guard lock(mutex_);
  events_.push_back(event);
}

void HeadlessBackend::OnEventTaken(std::function<void(const Event&)> hook) {
  std::lock_guard lock(mutex_);
  onEventTaken_ = std::move(hook);
}

void HeadlessBackend::OnMessageShown(std::function<void(const ShownMessage&)> hook) {
  std::lock_guard lock(mutex_);
  onMessageShown_ = std::move(hook);
}

std::vector<ShownMessage> HeadlessBackend::Shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void HeadlessBackend::ClearShown() {
  std::lock_guard lock(mutex_);
  shown_.clear();
}

std::vector<ShownRequester> HeadlessBackend::Requesters() const {
  std::lock_guard lock(mutex_);
  return requesters_;
}

std::vector<std::pair<int, int>> HeadlessBackend::PopupsShown() const {
  std::lock_guard lock(mutex_);
  return popups_;
}

std::vector<std::string> HeadlessBackend::UrlsOpened() const {
  std::lock_guard lock(mutex_);
  return urls_;
}

std::optional<HeadlessWindow> HeadlessBackend::Window(int id) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return std::nullopt;
  // A copy, so later changes to the window do not show in it; ask again to see them. Gadget works
  // the same way.
  return it->second;
}

std::optional<HeadlessGadget> HeadlessBackend::Gadget(int id) const {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it == gadgets_.end()) return std::nullopt;
  return it->second;
}

std::vector<int> HeadlessBackend::GadgetsOf(int window) const {
  std::lock_guard lock(mutex_);
  std::vector<int> ids;
  // Closed windows leave their gadgets' ids in gadgetOrder_, so each id is looked up again and
  // those no longer in the map are skipped.
  for (int id : gadgetOrder_) {
    auto it = gadgets_.find(id);
    if (it != gadgets_.end() && it->second.window == window) ids.push_back(id);
  }
  return ids;
}

// Null until OpenPreview has run for the window. The backend owns the presenter, so the caller
// must not delete it or use it after the backend is gone.
HeadlessPresenter* HeadlessBackend::Presenter(int window) {
  std::lock_guard lock(mutex_);
  auto it = presenters_.find(window);
  return it == presenters_.end() ? nullptr : it->second.get();
}

// ---- Installing -------------------------------------------------------------

ScopedHeadlessBackend::ScopedHeadlessBackend() : previous_(InstalledBackend()) {
  InstallBackend(&backend_);
}

// The body runs before backend_ is destroyed, so the previous backend is back in place by the time
// this one goes.
ScopedHeadlessBackend::~ScopedHeadlessBackend() { InstallBackend(previous_); }

}  // namespace ui
