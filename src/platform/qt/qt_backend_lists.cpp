// The Qt backend's list gadgets (platform/ui_lists.h): list boxes, drop-down
// lists and icon lists.
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/qt/list_gadgets.h"
#include "platform/qt/qt_backend_impl.h"

namespace qtui {

void QtBackend::AddListBox(int window, int id, ui::Rect r) {
  Post([this, window, id, r] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    // The handler runs long after this call has returned, so it holds copies of id and window.
    QWidget* list = MakeListBox(parent, r, [this, id, window] {
      hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
    });
    AddGadget(window, id, WidgetKind::ListBox, list, {}, 0);
  });
}

void QtBackend::AddDropDownList(int window, int id, ui::Rect r) {
  Post([this, window, id, r] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    QWidget* box = MakeDropDownList(parent, r, [this, id, window] {
      hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Change});
    });
    AddGadget(window, id, WidgetKind::DropDownList, box, {}, 0);
  });
}

void QtBackend::AddIconList(int window, int id, ui::Rect r) {
  Post([this, window, id, r] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    QWidget* list = MakeIconList(
        parent, r,
        [this, id, window] {
          hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
        },
        [this, id, window] {
          hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::DoubleClick});
        });
    // Images left from an earlier icon list with this id are dropped. Until ResetIconImages sets a
    // size, AddIconImage answers -1 for the new list.
    iconImages_.erase(id);
    AddGadget(window, id, WidgetKind::IconList, list, {}, 0);
  });
}

void QtBackend::ClearListItems(int id) {
  Post([this, id] {
    if (Entry* gadget = registry_.Gadget(id); gadget && IsListKind(gadget->kind))
      ClearItems(gadget->widget);
  });
}

void QtBackend::AddListItem(int id, std::string_view text, int data, int image) {
  // The text is copied into a string of the closure's own, because the characters behind the view
  // may be gone when a queued call runs.
  Post([this, id, text = std::string(text), data, image] {
    Entry* gadget = registry_.Gadget(id);
    if (!gadget || !IsListKind(gadget->kind)) return;
    const QIcon* icon = nullptr;
    auto images = iconImages_.find(id);
    // An index without an image gives an item without an icon: with three images, 0 to 2 find one,
    // while -1 and 3 leave the pointer null. The pointer leads into the vector, which a later
    // AddIconImage may reallocate, so it is good for this call only.
    if (images != iconImages_.end() && image >= 0 &&
        image < static_cast<int>(images->second.icons.size()))
      icon = &images->second.icons[image];
    AddItem(gadget->widget, text, data, icon);
  });
}

int QtBackend::ListItemCount(int id) {
  return Call([&] {
    Entry* gadget = registry_.Gadget(id);
    return gadget && IsListKind(gadget->kind) ? ItemCount(gadget->widget) : 0;
  });
}

std::string QtBackend::ListItemText(int id, int index) {
  return Call([&] {
    Entry* gadget = registry_.Gadget(id);
    return gadget && IsListKind(gadget->kind) ? ItemText(gadget->widget, index) : std::string();
  });
}

int QtBackend::ListItemData(int id, int index) {
  return Call([&] {
    Entry* gadget = registry_.Gadget(id);
    // An unknown gadget or one that is no list also gives 0, which a caller cannot tell from an
    // item whose data is 0.
    return gadget && IsListKind(gadget->kind) ? ItemData(gadget->widget, index) : 0;
  });
}

void QtBackend::ResetIconImages(int iconList, int w, int h) {
  Post([this, iconList, w, h] {
    Entry* gadget = registry_.Gadget(iconList);
    if (!gadget || gadget->kind != WidgetKind::IconList) {
      iconImages_.erase(iconList);
      return;
    }
    ClearItems(gadget->widget);  // the items' icons go with the list
    // Starts an empty set, so image numbers begin at 0 again, and fixes the size that AddIconImage
    // will demand.
    iconImages_[iconList] = IconImages{QSize(w, h), {}};
    SetIconGeometry(gadget->widget, QSize(w, h), QSize());
  });
}

int QtBackend::AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) {
  if (w <= 0 || h <= 0) return -1;
  // The image is filled on the calling thread, as QImage may be used on any thread; the QPixmap is
  // made inside Call because it belongs to the GUI thread.
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    // The source rows follow each other without gaps, so pixel (x, y) is at y * w + x.
    // Format_RGB32 wants the top byte set: 0x00102030 is stored as 0xff102030.
    for (int x = 0; x < w; ++x) row[x] = pixels[static_cast<std::size_t>(y) * w + x] | 0xff000000u;
  }
  return Call([&] {
    auto it = iconImages_.find(iconList);
    // Refused without a preceding ResetIconImages, or when the size differs: after a reset to 32
    // by 32, a 48 by 48 image gives -1.
    if (it == iconImages_.end() || it->second.size != QSize(w, h)) return -1;
    it->second.icons.emplace_back(QPixmap::fromImage(image));
    // The new image's index, which AddListItem takes as its image argument: 0 for the first after
    // a reset, then 1.
    return static_cast<int>(it->second.icons.size()) - 1;
  });
}

void QtBackend::SetIconSpacing(int iconList, int dx, int dy) {
  Post([this, iconList, dx, dy] {
    if (Entry* gadget = registry_.Gadget(iconList))
      SetIconGeometry(gadget->widget, QSize(), QSize(dx, dy));
  });
}

void QtBackend::ArrangeIcons(int iconList) {
  Post([this, iconList] {
    if (Entry* gadget = registry_.Gadget(iconList)) RelayoutIcons(gadget->widget);
  });
}

}  // namespace qtui
