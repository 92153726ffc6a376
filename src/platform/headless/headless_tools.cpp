// The headless backend's tool calls (platform/ui_tools.h): the gadgets'
// values and the windows' states kept in memory, the pointer and the screen
// set by the test.
#include <algorithm>

#include "platform/headless/headless_ui.h"
#include "platform/ui_tools.h"

namespace ui {

namespace {
// Where the headless backend places a panel's pages: the measures of the
// platform the dialogs were laid out for (an image view's first pixel is at
// its rectangle's corner, its frame lies outside).
constexpr int kPageLeft = 4, kPageTop = 24;
}  // namespace

// Adds a gadget with a fresh tool record; null when the window is
// not there. Called without the lock held, returns with it held in `lock`.
HeadlessBackend::ToolGadget* HeadlessBackend::AddToolGadget(int window, int id, Rect r, bool frame,
                                                            std::unique_lock<std::mutex>& lock) {
  HeadlessGadget g;
  // The gadget list has no kinds for track bars and panels: a panel is listed as a Frame, a track
  // bar as Text.
  g.kind = frame ? HeadlessGadget::Frame : HeadlessGadget::Text;
  g.window = window;
  g.rect = r;
  // AddGadget locks mutex_ itself, so the caller's lock can only be taken after it returns.
  AddGadget(id, g);
  lock = std::unique_lock(mutex_);
  // AddGadget silently drops a gadget whose window is not open; the missing id is how that shows
  // here.
  if (!gadgets_.count(id)) return nullptr;
  // Assigning a fresh record wipes what an earlier gadget of the same id left behind. Map entries
  // stay in place when others are added, but the pointer is to be used only while `lock` is held.
  return &(toolGadgets_[id] = ToolGadget{});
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
  // Stops at the shorter list, so a page name without a window remains in `entries` only. The page
  // windows are written straight into the map because OpenWindow would lock the mutex held here. A
  // panel at {10, 20, 300, 200} gives pages at {14, 44, 292, 172}, relative to the panel's window.
  for (std::size_t i = 0; i < pages.size() && i < pageWindows.size(); ++i) {
    // A page's client area starts below the tabs, inside the panel's edge.
    windows_[pageWindows[i]] = {
        Rect{r.x + kPageLeft, r.y + kPageTop, r.w - 2 * kPageLeft, r.h - kPageTop - kPageLeft},
        pages[i], 0, window};
    // PointerIn follows this link to add up positions, and CloseWindow to close the pages with
    // their owner.
    pageOwner_[pageWindows[i]] = window;
  }
}

void HeadlessBackend::AddPicture(int window, int id, Rect r) {
  AddImageView(window, id, r);
  // Taken only now because AddImageView locks on its own.
  std::lock_guard lock(mutex_);
  if (gadgets_.count(id)) toolGadgets_[id].plain = true;
}

// A gadget without a tool record is ignored. A track bar from 0 to 10 turns 15 into 10; a panel
// with three pages keeps values from -1 to 2. With neither a range nor entries the value is stored
// as given.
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
  // Both maps are asked because CloseWindow erases the gadget but leaves its tool record, which
  // must not answer for a closed gadget.
  return it == toolGadgets_.end() || !gadgets_.count(id) ? 0 : it->second.value;
}

void HeadlessBackend::SetGadgetBackground(int id, std::uint32_t rgb) {
  std::lock_guard lock(mutex_);
  if (!gadgets_.count(id)) return;
  // Creates the record on demand, so a gadget of another kind, such as a text, can have a
  // background too.
  ToolGadget& t = toolGadgets_[id];
  // Drops the top byte, so 0xFF102030 is kept as 0x102030. The flag tells a black background from
  // none.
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

void HeadlessBackend::SetWindowEnabled(int id, bool enabled) {
  std::lock_guard lock(mutex_);
  // The map stores the opposite of the argument, so a window without an entry counts as enabled.
  // CloseWindow erases the entry, and a window reopened after that starts enabled again.
  if (windows_.count(id)) windowDisabled_[id] = !enabled;
}

bool HeadlessBackend::WindowEnabled(int id) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(id)) return false;
  auto it = windowDisabled_.find(id);
  return it == windowDisabled_.end() || !it->second;
}

void HeadlessBackend::ShowWindow(int id, bool shown) {
  std::lock_guard lock(mutex_);
  // Kept inverted like the disabled state: no entry means shown.
  if (windows_.count(id)) windowHidden_[id] = !shown;
}

bool HeadlessBackend::WindowShown(int id) const {
  std::lock_guard lock(mutex_);
  if (!windows_.count(id)) return false;
  auto it = windowHidden_.find(id);
  return it == windowHidden_.end() || !it->second;
}

void HeadlessBackend::ActivateWindow(int id) {
  std::lock_guard lock(mutex_);
  if (windows_.count(id)) activeWindow_ = id;
}

int HeadlessBackend::ActiveWindow() const {
  std::lock_guard lock(mutex_);
  return activeWindow_;
}

// Changes the position only. Panel pages hold positions relative to their owner, so they need no
// update when it moves.
void HeadlessBackend::MoveWindow(int id, int x, int y) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  it->second.client.x = x;
  it->second.client.y = y;
}

void HeadlessBackend::WatchPointer(int window) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(window); it != windows_.end()) it->second.pointerWatched = true;
}

// Takes a window or an image view; gadgets are looked up first, so an id used for both means the
// gadget. With a view at 10, 20 in a window at 100, 50, a desktop pointer at 130, 90 comes out as
// 20, 20.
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
    // Each round adds one window's offset and then steps to its owner, until a window that is no
    // panel page ends the chain. A page at 14, 44 in a window at 100, 50 sums to 114, 94.
    auto it = windows_.find(window);
    if (it == windows_.end()) return {};
    x += it->second.client.x, y += it->second.client.y;
    auto owner = pageOwner_.find(window);
    if (owner == pageOwner_.end()) break;
    window = owner->second;
  }
  // The position is not clipped: it is negative when the pointer is left of or above the object.
  return {true, pointerX_ - x, pointerY_ - y, pointerPrimary_, pointerSecondary_};
}

void HeadlessBackend::SetDesktopPointer(int x, int y, bool primary, bool secondary) {
  std::lock_guard lock(mutex_);
  pointerX_ = x, pointerY_ = y;
  pointerPrimary_ = primary, pointerSecondary_ = secondary;
}

Rect HeadlessBackend::PointerScreen() {
  std::lock_guard lock(mutex_);
  return screen_;
}

// The rectangle must lie wholly on the screen; it is refused, not cut to fit, and `pixels` is then
// left untouched. While the screen is empty no rectangle passes.
bool HeadlessBackend::GrabScreen(Rect r, std::vector<std::uint32_t>& pixels) {
  std::lock_guard lock(mutex_);
  if (r.w <= 0 || r.h <= 0 || r.x < screen_.x || r.y < screen_.y ||
      r.x + r.w > screen_.x + screen_.w || r.y + r.h > screen_.y + screen_.h)
    return false;
  pixels.resize(static_cast<std::size_t>(r.w) * r.h);
  // The screen's corner need not be 0, 0, so it is subtracted before indexing. On a screen {-100,
  // 0, 200, 50}, the point -90, 5 is pixel 5 * 200 + 10 = 1010.
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      pixels[static_cast<std::size_t>(y) * r.w + x] =
          screenPixels_[static_cast<std::size_t>(r.y - screen_.y + y) * screen_.w +
                        (r.x - screen_.x + x)];
  return true;
}

void HeadlessBackend::SetScreen(Rect r, std::vector<std::uint32_t> pixels) {
  std::lock_guard lock(mutex_);
  // GrabScreen indexes by the screen's size alone, so a pixel count that does not match is refused
  // and the former screen stays. A 4 by 3 screen needs exactly 12 pixels.
  if (pixels.size() != static_cast<std::size_t>(std::max(0, r.w)) * std::max(0, r.h)) return;
  screen_ = r;
  screenPixels_ = std::move(pixels);
}

// Replaces the former hook; an empty function turns it off, as the event calls test it before use.
void HeadlessBackend::OnEventTaken(std::function<void(const Event&)> hook) {
  std::lock_guard lock(mutex_);
  onEventTaken_ = std::move(hook);
}

void HeadlessBackend::OnMessageShown(std::function<void(const ShownMessage&)> hook) {
  std::lock_guard lock(mutex_);
  onMessageShown_ = std::move(hook);
}

}  // namespace ui
