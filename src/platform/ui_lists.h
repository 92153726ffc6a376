#pragma once
// The window layer's list gadgets (the skin-database browser's): list
// boxes, drop-down lists and the large-icon list with its image list. They
// share the gadgets' number space; SetGadgetState / GadgetState (ui_gadgets.h)
// select and read the selected item (-1 none), MoveGadget places them.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui_rect.h"

namespace ui {

// One pure virtual per free function below, in their order. No default
// arguments here: the free functions carry them.
class ListBackend {
 public:
  virtual ~ListBackend() = default;
  virtual void AddListBox(int window, int id, Rect r) = 0;
  virtual void AddDropDownList(int window, int id, Rect r) = 0;
  virtual void AddIconList(int window, int id, Rect r) = 0;
  virtual void ClearListItems(int id) = 0;
  virtual void AddListItem(int id, std::string_view text, int data, int image) = 0;
  virtual int ListItemCount(int id) = 0;
  virtual std::string ListItemText(int id, int index) = 0;
  virtual int ListItemData(int id, int index) = 0;
  virtual void ResetIconImages(int iconList, int w, int h) = 0;
  virtual int AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) = 0;
  virtual void SetIconSpacing(int iconList, int dx, int dy) = 0;
  virtual void ArrangeIcons(int iconList) = 0;
};
ListBackend& CurrentListBackend();

// A one-column list of texts; the user's selection arrives as a Click gadget
// event.
inline void AddListBox(int window, int id, Rect r) {
  CurrentListBackend().AddListBox(window, id, r);
}
// A drop-down list of texts; `r.h` is the height of the opened list. The
// user's choice arrives as a Change gadget event.
inline void AddDropDownList(int window, int id, Rect r) {
  CurrentListBackend().AddDropDownList(window, id, r);
}
// A list view in large-icon mode: icons from its own image list with a
// caption under each, laid out in rows. A selection arrives as a Click, a
// double click on an item as a DoubleClick gadget event.
inline void AddIconList(int window, int id, Rect r) {
  CurrentListBackend().AddIconList(window, id, r);
}
// Items of list boxes, drop-down lists and icon lists. Each carries a number
// of the program's choosing and, in an icon list, the index of its image (-1
// none).
inline void ClearListItems(int id) { CurrentListBackend().ClearListItems(id); }
inline void AddListItem(int id, std::string_view text, int data, int image = -1) {
  CurrentListBackend().AddListItem(id, text, data, image);
}
inline int ListItemCount(int id) { return CurrentListBackend().ListItemCount(id); }
inline std::string ListItemText(int id, int index) {
  return CurrentListBackend().ListItemText(id, index);
}
inline int ListItemData(int id, int index) { return CurrentListBackend().ListItemData(id, index); }
// An icon list's image list: Reset drops it (and the items) and starts an
// empty one for icons of w x h; AddIconImage copies 0x00RRGGBB pixels of
// exactly that size and returns the new image's index (-1 when refused).
inline void ResetIconImages(int iconList, int w, int h) {
  CurrentListBackend().ResetIconImages(iconList, w, h);
}
inline int AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) {
  return CurrentListBackend().AddIconImage(iconList, pixels, w, h);
}
// Distance between the left edges and the top edges of neighbouring icons.
inline void SetIconSpacing(int iconList, int dx, int dy) {
  CurrentListBackend().SetIconSpacing(iconList, dx, dy);
}
// Lays the icons out again for the list's current size.
inline void ArrangeIcons(int iconList) { CurrentListBackend().ArrangeIcons(iconList); }

}  // namespace ui
