// The Qt backend's lists, icon lists, panels, sizable windows and the
// main-thread queue.
#include <QImage>
#include <QPixmap>

#include "platform/qt/gadgets.h"
#include "platform/qt/list_gadgets.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/thread_handoff.h"

namespace qtui {

void QtBackend::SetMinimumClientSize(int window, int w, int h) {
  Post([this, window, w, h] {
    if (QWidget* widget = registry_.WindowWidget(window)) widget->setMinimumSize(w, h);
  });
}

ui::Rect QtBackend::ClientRect(int window) {
  return Call([&] {
    QWidget* widget = registry_.WindowWidget(window);
    return widget ? ui::Rect{0, 0, widget->width(), widget->height()} : ui::Rect{};
  });
}

void QtBackend::RaiseWindow(int window) {
  Post([this, window] {
    if (QWidget* widget = registry_.WindowWidget(window)) {
      if (widget->isMinimized()) widget->showNormal();
      widget->raise();
      widget->activateWindow();
    }
  });
}

void QtBackend::MoveGadget(int id, ui::Rect r) {
  Post([this, id, r] {
    if (Entry* gadget = registry_.Gadget(id)) PlaceGadget(gadget->widget, r);
  });
}

void QtBackend::AddListBox(int window, int id, ui::Rect r) {
  Post([this, window, id, r] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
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
    iconImages_.erase(id);
    AddGadget(window, id, WidgetKind::IconList, list, {}, 0);
  });
}

void QtBackend::AddInsetPanel(int window, int id, ui::Rect r) {
  Post([this, window, id, r] {
    if (QWidget* parent = registry_.WindowWidget(window))
      AddGadget(window, id, WidgetKind::InsetPanel, MakeInsetPanel(parent, r), {}, 0);
  });
}

void QtBackend::ClearListItems(int id) {
  Post([this, id] {
    if (Entry* gadget = registry_.Gadget(id); gadget && IsListKind(gadget->kind))
      ClearItems(gadget->widget);
  });
}

void QtBackend::AddListItem(int id, std::string_view text, int data, int image) {
  Post([this, id, text = std::string(text), data, image] {
    Entry* gadget = registry_.Gadget(id);
    if (!gadget || !IsListKind(gadget->kind)) return;
    const QIcon* icon = nullptr;
    auto images = iconImages_.find(id);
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
    iconImages_[iconList] = IconImages{QSize(w, h), {}};
    SetIconGeometry(gadget->widget, QSize(w, h), QSize());
  });
}

int QtBackend::AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) {
  if (w <= 0 || h <= 0) return -1;
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = pixels[static_cast<std::size_t>(y) * w + x] | 0xff000000u;
  }
  return Call([&] {
    auto it = iconImages_.find(iconList);
    if (it == iconImages_.end() || it->second.size != QSize(w, h)) return -1;
    it->second.icons.emplace_back(QPixmap::fromImage(image));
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

void QtBackend::PostToMainThread(std::function<void()> call) {
  // Always queued, also from the GUI thread: the call runs from the event
  // loop, after what the caller is doing now. A call still queued when the
  // backend (and with it the hub) goes away is dropped by Qt.
  InvokeOn(hub_.get(), std::move(call), Qt::QueuedConnection);
}

void QtBackend::PostEvent(ui::Event event) {
  // Queued like a posted call, which wakes WaitWindowEvent; the event is
  // then taken from the hub as the window system's are.
  EventHub* hub = hub_.get();
  InvokeOn(
      hub, [hub, event] { hub->Push(event); }, Qt::QueuedConnection);
}

}  // namespace qtui
