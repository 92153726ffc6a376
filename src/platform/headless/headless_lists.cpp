// The headless backend's list gadgets (platform/ui_lists.h): list boxes,
// drop-down lists and icon lists with their items and image lists.
#include "platform/headless/headless_ui.h"

namespace ui {

namespace {

// Builds the record that the four Add calls below pass to AddGadget. A gadget's default state is
// 0, which in a list means the first item, so the selection has to be set to -1 here. Inset panels
// come this way too and also start at -1.
HeadlessGadget ListGadget(HeadlessGadget::Kind kind, int window, Rect r) {
  HeadlessGadget g;
  g.kind = kind;
  g.window = window;
  g.rect = r;
  g.state = -1;  // no item selected
  return g;
}

// Guards the calls that change items. An inset panel is built by ListGadget but is not a list, so
// items sent to it are dropped.
bool IsList(const HeadlessGadget& g) {
  return g.kind == HeadlessGadget::ListBox || g.kind == HeadlessGadget::DropDownList ||
         g.kind == HeadlessGadget::IconList;
}

}  // namespace

void HeadlessBackend::AddListBox(int window, int id, Rect r) {
  AddGadget(id, ListGadget(HeadlessGadget::ListBox, window, r));
}

void HeadlessBackend::AddDropDownList(int window, int id, Rect r) {
  AddGadget(id, ListGadget(HeadlessGadget::DropDownList, window, r));
}

void HeadlessBackend::AddIconList(int window, int id, Rect r) {
  AddGadget(id, ListGadget(HeadlessGadget::IconList, window, r));
}

void HeadlessBackend::ClearListItems(int id) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it == gadgets_.end() || !IsList(it->second)) return;
  // Only the items go. The icon images stay, so image indexes handed out by AddIconImage remain
  // usable for the items added next.
  it->second.items.clear();
  it->second.state = -1;
}

void HeadlessBackend::AddListItem(int id, std::string_view text, int data, int image) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it == gadgets_.end() || !IsList(it->second)) return;
  it->second.items.push_back({std::string(text), data, image});
}

// The kind is not checked: a gadget that is no list has no items and so counts 0, as an unknown id
// does.
int HeadlessBackend::ListItemCount(int id) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  return it == gadgets_.end() ? 0 : static_cast<int>(it->second.items.size());
}

std::string HeadlessBackend::ListItemText(int id, int index) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it == gadgets_.end() || index < 0 || index >= static_cast<int>(it->second.items.size()))
    return {};
  return it->second.items[index].text;
}

int HeadlessBackend::ListItemData(int id, int index) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(id);
  if (it == gadgets_.end() || index < 0 || index >= static_cast<int>(it->second.items.size()))
    return 0;
  return it->second.items[index].data;
}

// Items refer to images by index, so they are dropped together with the images. The size set here
// is the only one AddIconImage accepts afterwards.
void HeadlessBackend::ResetIconImages(int iconList, int w, int h) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(iconList);
  if (it == gadgets_.end() || it->second.kind != HeadlessGadget::IconList) return;
  it->second.icons.clear();
  it->second.items.clear();
  it->second.state = -1;
  it->second.iconWidth = w;
  it->second.iconHeight = h;
}

int HeadlessBackend::AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(iconList);
  if (it == gadgets_.end() || it->second.kind != HeadlessGadget::IconList) return -1;
  HeadlessGadget& g = it->second;
  // The size is 0 by 0 until ResetIconImages has run, so that call must come first; before it,
  // images of any size are refused with -1.
  if (w != g.iconWidth || h != g.iconHeight || w <= 0 || h <= 0) return -1;
  g.icons.emplace_back(pixels, pixels + static_cast<std::size_t>(w) * h);
  // The index of the image just added, for use as an item's `image`: the third image after a reset
  // gets 2.
  return static_cast<int>(g.icons.size()) - 1;
}

void HeadlessBackend::SetIconSpacing(int iconList, int dx, int dy) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(iconList);
  if (it == gadgets_.end()) return;
  it->second.spacingX = dx;
  it->second.spacingY = dy;
}

void HeadlessBackend::ArrangeIcons(int iconList) {
  std::lock_guard lock(mutex_);
  auto it = gadgets_.find(iconList);
  if (it != gadgets_.end()) ++it->second.arranged;
}

}  // namespace ui
