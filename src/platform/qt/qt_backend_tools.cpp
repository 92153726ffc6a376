// The Qt backend's tool calls (platform/ui_tools.h). They are made on the
// GUI thread only, so they touch the widgets directly.
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QWidget>

#include "platform/qt/gadgets.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/tool_gadgets.h"
#include "platform/ui_tools.h"

namespace qtui {

ToolEventFilter& QtBackend::ToolFilter() {
  if (!toolFilter_)
    toolFilter_ = std::make_unique<ToolEventFilter>([this](ui::Event e) { hub_->Push(e); });
  return *toolFilter_;
}

void QtBackend::AddTrackBar(int window, int id, ui::Rect r, int min, int max) {
  QWidget* parent = registry_.WindowWidget(window);
  if (!parent) return;
  QSlider* slider = MakeTrackBar(parent, r, min, max);
  // Only the user's moves are reported, not SetGadgetValue.
  QObject::connect(slider, &QSlider::valueChanged, hub_.get(), [this, id, window] {
    hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Change});
  });
  AddGadget(window, id, WidgetKind::Text, slider, {}, 0);
}

void QtBackend::AddPanel(int window, int id, ui::Rect r, const std::vector<std::string>& pages,
                         const std::vector<int>& pageWindows) {
  QWidget* parent = registry_.WindowWidget(window);
  if (!parent) return;
  std::vector<QWidget*> pageWidgets;
  QTabWidget* panel = MakePanel(parent, r, pages, &pageWidgets);
  QObject::connect(panel, &QTabWidget::currentChanged, hub_.get(), [this, id, window] {
    hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Change});
  });
  AddGadget(window, id, WidgetKind::Frame, panel, {}, 0);
  for (std::size_t i = 0; i < pageWidgets.size() && i < pageWindows.size(); ++i)
    registry_.Add(pageWindows[i], pageWidgets[i], WidgetKind::Window, window);
}

void QtBackend::AddPicture(int window, int id, ui::Rect r) {
  QWidget* parent = registry_.WindowWidget(window);
  if (!parent) return;
  QWidget* view = MakeImageView(parent, r, [this, id, window] {
    hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
  });
  // Without a frame the image's first pixel is the widget's own: it lies
  // exactly at (r.x, r.y), not where the bordered view's frame would begin.
  static_cast<QFrame*>(view)->setFrameStyle(QFrame::NoFrame);
  view->setGeometry(r.x, r.y, r.w, r.h);
  AddGadget(window, id, WidgetKind::ImageView, view, {}, 0);
}

void QtBackend::SetGadgetValue(int id, int value) {
  Entry* gadget = registry_.Gadget(id);
  if (!gadget) return;
  QWidget* w = gadget->widget;
  const QSignalBlocker quiet(w);
  if (auto* slider = qobject_cast<QSlider*>(w))
    slider->setValue(value);
  else if (auto* panel = qobject_cast<QTabWidget*>(w))
    panel->setCurrentIndex(value);
}

int QtBackend::GadgetValue(int id) {
  Entry* gadget = registry_.Gadget(id);
  if (!gadget) return 0;
  QWidget* w = gadget->widget;
  if (auto* slider = qobject_cast<QSlider*>(w)) return slider->value();
  if (auto* panel = qobject_cast<QTabWidget*>(w)) return panel->currentIndex();
  return 0;
}

void QtBackend::SetGadgetBackground(int id, std::uint32_t rgb) {
  Entry* gadget = registry_.Gadget(id);
  if (!gadget) return;
  QWidget* w = gadget->widget;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(rgb & 0xFFFFFFu));
  // Black text on dark colours would vanish: the caption follows the colour.
  const int luma =
      (299 * ((rgb >> 16) & 255) + 587 * ((rgb >> 8) & 255) + 114 * (rgb & 255)) / 1000;
  palette.setColor(QPalette::WindowText, luma < 128 ? Qt::white : Qt::black);
  w->setPalette(palette);
  w->setAutoFillBackground(true);
  w->update();
}

void QtBackend::WatchFocus(int id) {
  if (Entry* gadget = registry_.Gadget(id))
    ToolFilter().WatchFocus(gadget->widget, id, gadget->window);
}

void QtBackend::SelectAllText(int id) {
  Entry* gadget = registry_.Gadget(id);
  if (!gadget) return;
  if (auto* field = qobject_cast<QLineEdit*>(gadget->widget)) {
    // A click that gave the field its focus places the cursor after the
    // focus event: select once that click is over.
    QPointer<QLineEdit> guarded(field);
    field->selectAll();
    QMetaObject::invokeMethod(
        field,
        [guarded] {
          if (guarded) guarded->selectAll();
        },
        Qt::QueuedConnection);
  }
}

// A disabled window takes no input, as on the desktops the dialogs were
// designed for, but keeps its look: QWidget::setEnabled would grey it and
// would disable the dialogs it owns as well. The tool filter drops the input.
void QtBackend::SetWindowEnabled(int id, bool enabled) {
  QWidget* w = registry_.WindowWidget(id);
  if (!w) return;
  ToolFilter();
  w->setProperty(kInputBlockedProperty, !enabled);
}

bool QtBackend::WindowEnabled(int id) {
  QWidget* w = registry_.WindowWidget(id);
  return w && !w->property(kInputBlockedProperty).toBool();
}

void QtBackend::ShowWindow(int id, bool shown) {
  if (QWidget* w = registry_.WindowWidget(id)) w->setVisible(shown);
}

void QtBackend::ActivateWindow(int id) {
  if (QWidget* w = registry_.WindowWidget(id)) {
    w->raise();
    w->activateWindow();
  }
}

void QtBackend::MoveWindow(int id, int x, int y) {
  if (QWidget* w = registry_.WindowWidget(id)) w->setGeometry(x, y, w->width(), w->height());
}

void QtBackend::WatchPointer(int window) {
  if (QWidget* w = registry_.WindowWidget(window)) ToolFilter().WatchPointer(w, window);
}

ui::WindowPointer QtBackend::PointerIn(int object) {
  Entry* entry = registry_.Find(object);
  if (!entry || entry->kind == WidgetKind::StatusBar) return {};
  QWidget* w = entry->widget;
  QPoint origin(0, 0);
  // An image view's coordinates start at the image's first pixel.
  if (auto* frame = qobject_cast<QFrame*>(w); frame && entry->kind == WidgetKind::ImageView)
    origin = frame->contentsRect().topLeft();
  const QPoint at = QCursor::pos() - w->mapToGlobal(origin);
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  return {true, at.x(), at.y(), (buttons & Qt::LeftButton) != 0, (buttons & Qt::RightButton) != 0};
}

ui::Rect QtBackend::PointerScreen() {
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect g = screen->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

bool QtBackend::GrabScreen(ui::Rect r, std::vector<std::uint32_t>& pixels) {
  if (r.w <= 0 || r.h <= 0) return false;
  QScreen* screen = QGuiApplication::screenAt(QPoint(r.x, r.y));
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  const QRect g = screen->geometry();
  QImage image = screen->grabWindow(0, r.x - g.x(), r.y - g.y(), r.w, r.h).toImage();
  if (image.isNull()) return false;
  // On a scaled screen the copy has device pixels: one sample per desktop pixel.
  if (image.width() != r.w || image.height() != r.h)
    image = image.scaled(r.w, r.h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  image = image.convertToFormat(QImage::Format_RGB32);
  pixels.resize(static_cast<std::size_t>(r.w) * r.h);
  for (int y = 0; y < r.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < r.w; ++x)
      pixels[static_cast<std::size_t>(y) * r.w + x] = row[x] & 0xFFFFFFu;
  }
  return true;
}

}  // namespace qtui
