#include "platform/headless/headless_ui.h"

#include <algorithm>
#include <cstdio>

namespace ui {

// ---- HeadlessPresenter ---------------------------------------------------------

void HeadlessPresenter::Present(const std::uint32_t* pixels, int width, int height, int stride) {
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

// ---- Script and records --------------------------------------------------------

void HeadlessBackend::ScriptAnswers(std::initializer_list<int> answers) {
  std::lock_guard lock(mutex_);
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
  for (int id : gadgetOrder_) {
    auto it = gadgets_.find(id);
    if (it != gadgets_.end() && it->second.window == window) ids.push_back(id);
  }
  return ids;
}

HeadlessPresenter* HeadlessBackend::Presenter(int window) {
  std::lock_guard lock(mutex_);
  auto it = presenters_.find(window);
  return it == presenters_.end() ? nullptr : it->second.get();
}

// ---- Windows and gadgets ---------------------------------------------------------

namespace {
HeadlessGadget MakeGadget(HeadlessGadget::Kind kind, int window, Rect r, std::string text,
                          unsigned flags) {
  HeadlessGadget g;
  g.kind = kind;
  g.window = window;
  g.rect = r;
  g.text = std::move(text);
  g.flags = flags;
  return g;
}
}  // namespace

bool HeadlessBackend::OpenWindow(int id, Rect client, std::string_view title, unsigned flags,
                                 int parent) {
  std::lock_guard lock(mutex_);
  windows_[id] = {client, std::string(title), flags, parent};
  // A window opened again is a new one, without the old one's shortcuts.
  std::erase_if(keyShortcuts_, [id](const auto& entry) { return entry.first.first == id; });
  if (flags & kWindowMain) mainWindow_ = id;
  return true;
}

void HeadlessBackend::CloseWindow(int id) {
  std::vector<int> pages;
  {
    std::lock_guard lock(mutex_);
    windows_.erase(id);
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

int HeadlessBackend::Repaints(int id) const {
  std::lock_guard lock(mutex_);
  auto it = repaints_.find(id);
  return it == repaints_.end() ? 0 : it->second;
}

void HeadlessBackend::AddGadget(int id, HeadlessGadget gadget) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(gadget.window)) return;
  // Unnumbered gadgets get private negative numbers so they can be listed.
  if (id == 0) id = -static_cast<int>(gadgetOrder_.size()) - 1;
  gadgets_[id] = std::move(gadget);
  gadgetOrder_.push_back(id);
}

void HeadlessBackend::AddFrame(int window, int id, Rect r, std::string_view caption) {
  AddGadget(id, MakeGadget(HeadlessGadget::Frame, window, r, std::string(caption), 0));
}

void HeadlessBackend::AddButton(int window, int id, Rect r, std::string_view caption,
                                unsigned flags) {
  AddGadget(id, MakeGadget(HeadlessGadget::Button, window, r, std::string(caption), flags));
}

void HeadlessBackend::AddText(int window, int id, Rect r, std::string_view text, unsigned flags) {
  AddGadget(id, MakeGadget(HeadlessGadget::Text, window, r, std::string(text), flags));
}

void HeadlessBackend::AddTextField(int window, int id, Rect r, std::string_view text,
                                   unsigned flags) {
  AddGadget(id, MakeGadget(HeadlessGadget::TextField, window, r, std::string(text), flags));
}

void HeadlessBackend::AddImageView(int window, int id, Rect r) {
  AddGadget(id, MakeGadget(HeadlessGadget::ImageView, window, r, {}, 0));
}

void HeadlessBackend::SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it == gadgets_.end() || width <= 0 || height <= 0) return;
  it->second.imageWidth = width;
  it->second.imageHeight = height;
  it->second.image.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
}

void HeadlessBackend::SetGadgetText(int id, std::string_view text) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it != gadgets_.end()) it->second.text = std::string(text);
}

std::string HeadlessBackend::GadgetText(int id) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  return it == gadgets_.end() ? std::string() : it->second.text;
}

void HeadlessBackend::SetGadgetState(int id, int state) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it != gadgets_.end()) it->second.state = state;
}

int HeadlessBackend::GadgetState(int id) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  return it == gadgets_.end() ? 0 : it->second.state;
}

void HeadlessBackend::DisableGadget(int id, bool disabled) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it != gadgets_.end()) it->second.disabled = disabled;
}

bool HeadlessBackend::IsGadget(int id) {
  std::lock_guard lock(mutex_);
  return gadgets_.count(id) != 0;
}

// ---- Status bar ------------------------------------------------------------------

void HeadlessBackend::AddStatusBar(int window, int id, const std::vector<int>& fieldWidths) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(window)) return;
  statusFields_[id] = fieldWidths;
}

std::vector<int> HeadlessBackend::StatusFields(int statusBar) const {
  std::lock_guard lock(mutex_);
  auto it = statusFields_.find(statusBar);
  return it == statusFields_.end() ? std::vector<int>() : it->second;
}

void HeadlessBackend::SetStatusText(int statusBar, int field, std::string_view text) {
  std::lock_guard lock(mutex_);
  status_[{statusBar, field}] = std::string(text);
}

std::string HeadlessBackend::StatusText(int statusBar, int field) {
  std::lock_guard lock(mutex_);
  auto it = status_.find({statusBar, field});
  return it == status_.end() ? std::string() : it->second;
}

// ---- Events, preview, URLs ---------------------------------------------------------

Event HeadlessBackend::WaitWindowEvent() {
  RunPostedCalls();
  Event e;
  std::function<void(const Event&)> hook;
  {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return {kClose, 0, mainWindow_, GadgetEvent::Click};
    e = events_.front();
    events_.pop_front();
    hook = onEventTaken_;
  }
  if (hook) hook(e);
  return e;
}

Event HeadlessBackend::PollWindowEvent() {
  RunPostedCalls();
  Event e;
  std::function<void(const Event&)> hook;
  {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return {};
    e = events_.front();
    events_.pop_front();
    hook = onEventTaken_;
  }
  if (hook) hook(e);
  return e;
}

FramePresenter* HeadlessBackend::OpenPreview(int window, Rect) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(window)) return nullptr;
  auto& slot = presenters_[window];
  if (!slot) slot = std::make_unique<HeadlessPresenter>();
  return slot.get();
}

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

void HeadlessBackend::AddKeyShortcut(int window, std::string_view keys, Event event) {
  std::lock_guard lock(mutex_);
  keyShortcuts_[{window, std::string(keys)}] = event;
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

void HeadlessBackend::SetWindowZoom(int window, int zoom) {
  std::lock_guard lock(mutex_);
  zoom_[window] = zoom;
}

int HeadlessBackend::WindowZoom(int window) const {
  std::lock_guard lock(mutex_);
  auto it = zoom_.find(window);
  return it == zoom_.end() ? 1 : it->second;
}

void HeadlessBackend::SetAvailableScreenArea(Rect area) {
  std::lock_guard lock(mutex_);
  availableArea_ = area;
}

Rect HeadlessBackend::AvailableScreenArea(int) {
  std::lock_guard lock(mutex_);
  return availableArea_;
}

void HeadlessBackend::ShowToolkitAbout(int parent) {
  std::lock_guard lock(mutex_);
  toolkitAbouts_.push_back(parent);
}

std::vector<int> HeadlessBackend::ToolkitAboutsShown() const {
  std::lock_guard lock(mutex_);
  return toolkitAbouts_;
}

ScopedHeadlessBackend::ScopedHeadlessBackend() : previous_(InstalledBackend()) {
  InstallBackend(&backend_);
}

ScopedHeadlessBackend::~ScopedHeadlessBackend() { InstallBackend(previous_); }

// ---- Skin-module windows ----

void HeadlessBackend::SetWindowTitle(int id, std::string_view title) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(id); it != windows_.end()) it->second.title = std::string(title);
}

std::uintptr_t HeadlessBackend::AddContainer(int window) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return 0;
  // A made-up native id, distinct per window.
  it->second.container = 0x10000u + static_cast<std::uintptr_t>(static_cast<unsigned>(window));
  return it->second.container;
}

}  // namespace ui
