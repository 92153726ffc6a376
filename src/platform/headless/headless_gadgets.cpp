// The headless backend's gadgets (platform/ui_gadgets.h): their text, state,
// value and image kept in memory, the status bar's fields, the previews.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/headless/headless_ui.h"

namespace ui {

// ---- Gadgets ----------------------------------------------------------------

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

// Where the headless backend places a panel's pages: the measures of the
// platform the dialogs were laid out for (an image view's first pixel is at
// its rectangle's corner, its frame lies outside).
constexpr int kPageLeft = 4, kPageTop = 24;
}  // namespace

bool HeadlessBackend::AddGadget(int id, HeadlessGadget gadget) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(gadget.window)) return false;
  if (id != 0 && NumberRefused(id, "gadget")) return false;
  // Unnumbered gadgets get private negative numbers so they can be listed.
  if (id == 0) id = -static_cast<int>(gadgetOrder_.size()) - 1;
  gadgets_[id] = std::move(gadget);
  gadgetOrder_.push_back(id);
  return true;
}

// Adds a gadget with a fresh tool record; null when the window is not there
// or the number is refused. Called without the lock held, returns with it
// held in `lock`.
HeadlessBackend::ToolGadget* HeadlessBackend::AddToolGadget(int window, int id, Rect r, bool frame,
                                                            std::unique_lock<std::mutex>& lock) {
  HeadlessGadget g;
  g.kind = frame ? HeadlessGadget::Frame : HeadlessGadget::Text;
  g.window = window;
  g.rect = r;
  const bool added = AddGadget(id, g);
  lock = std::unique_lock(mutex_);
  if (!added) return nullptr;
  return &(toolGadgets_[id] = ToolGadget{});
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

void HeadlessBackend::AddPicture(int window, int id, Rect r) {
  AddImageView(window, id, r);
  std::lock_guard lock(mutex_);
  if (gadgets_.count(id)) toolGadgets_[id].plain = true;
}

void HeadlessBackend::AddTrackBar(int window, int id, Rect r, int min, int max) {
  std::unique_lock<std::mutex> lock;
  if (ToolGadget* t = AddToolGadget(window, id, r, false, lock))
    t->min = min, t->max = max, t->value = min;
}

void HeadlessBackend::AddPanel(int window, int id, Rect r, const std::vector<std::string>& pages,
                               const std::vector<int>& pageWindows) {
  std::unique_lock<std::mutex> lock;
  ToolGadget* t = AddToolGadget(window, id, r, true, lock);
  if (!t) return;
  t->entries = pages;
  for (std::size_t i = 0; i < pages.size() && i < pageWindows.size(); ++i) {
    if (NumberRefused(pageWindows[i], "panel page")) continue;
    // A page's client area starts below the tabs, inside the panel's edge.
    windows_[pageWindows[i]] = {
        Rect{r.x + kPageLeft, r.y + kPageTop, r.w - 2 * kPageLeft, r.h - kPageTop - kPageLeft},
        pages[i], 0, window};
    pageOwner_[pageWindows[i]] = window;
  }
}

void HeadlessBackend::AddInsetPanel(int window, int id, Rect r) {
  HeadlessGadget g = MakeGadget(HeadlessGadget::InsetPanel, window, r, {}, 0);
  g.state = -1;  // no item selected, as in the lists it groups
  AddGadget(id, std::move(g));
}

void HeadlessBackend::MoveGadget(int id, Rect r) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it != gadgets_.end()) it->second.rect = r;
}

bool HeadlessBackend::IsGadget(int id) {
  std::lock_guard lock(mutex_);
  return gadgets_.count(id) != 0;
}

void HeadlessBackend::DisableGadget(int id, bool disabled) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it != gadgets_.end()) it->second.disabled = disabled;
}

// ---- A gadget's text, state, value, image and colour ------------------------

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

void HeadlessBackend::SetGadgetValue(int id, int value) {
  std::lock_guard lock(mutex_);
  auto it = toolGadgets_.find(id);
  if (it == toolGadgets_.end() || !gadgets_.count(id)) return;
  ToolGadget& t = it->second;
  if (t.max > t.min) value = std::clamp(value, t.min, t.max);
  if (!t.entries.empty()) value = std::clamp(value, -1, static_cast<int>(t.entries.size()) - 1);
  t.value = value;
}

int HeadlessBackend::GadgetValue(int id) {
  std::lock_guard lock(mutex_);
  auto it = toolGadgets_.find(id);
  return it == toolGadgets_.end() || !gadgets_.count(id) ? 0 : it->second.value;
}

void HeadlessBackend::SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it == gadgets_.end() || width <= 0 || height <= 0) return;
  it->second.imageWidth = width;
  it->second.imageHeight = height;
  it->second.image.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
}

void HeadlessBackend::SetGadgetBackground(int id, std::uint32_t rgb) {
  std::lock_guard lock(mutex_);
  if (!gadgets_.count(id)) return;
  ToolGadget& t = toolGadgets_[id];
  t.background = rgb & 0xFFFFFFu;
  t.hasBackground = true;
}

void HeadlessBackend::WatchFocus(int id) {
  std::lock_guard lock(mutex_);
  if (gadgets_.count(id)) toolGadgets_[id].focusWatched = true;
}

void HeadlessBackend::SelectAllText(int id) {
  std::lock_guard lock(mutex_);
  if (gadgets_.count(id)) ++toolGadgets_[id].selectAllCount;
}

std::optional<HeadlessBackend::ToolGadget> HeadlessBackend::ToolGadgetOf(int id) const {
  std::lock_guard lock(mutex_);
  auto it = toolGadgets_.find(id);
  if (it == toolGadgets_.end() || !gadgets_.count(id)) return std::nullopt;
  return it->second;
}

// ---- Status bar -------------------------------------------------------------

void HeadlessBackend::AddStatusBar(int window, int id, const std::vector<int>& fieldWidths) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(window)) return;
  // One per window: a new one replaces the window's old one.
  std::erase_if(statusOwner_, [window](const auto& entry) { return entry.second == window; });
  if (NumberRefused(id, "status bar")) return;
  statusFields_[id] = fieldWidths;
  statusOwner_[id] = window;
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

std::vector<int> HeadlessBackend::StatusFields(int statusBar) const {
  std::lock_guard lock(mutex_);
  auto it = statusFields_.find(statusBar);
  return it == statusFields_.end() ? std::vector<int>() : it->second;
}

// ---- The preview ------------------------------------------------------------

FramePresenter* HeadlessBackend::OpenPreview(int window, Rect) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(window)) return nullptr;
  auto& slot = presenters_[window];
  if (!slot) slot = std::make_unique<HeadlessPresenter>();
  return slot.get();
}

}  // namespace ui
