// The Qt backend's desktop (platform/ui_desktop.h): the screens, the pointer,
// the screen copy and the handler of web addresses.
#include <QCursor>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/tool_gadgets.h"
#include "platform/qt/window_zoom.h"

namespace qtui {

ui::Rect QtBackend::AvailableScreenArea(int window) {
  return Call([&] {
    const QRect room = ClientRoom(registry_.WindowWidget(window));
    return ui::Rect{room.x(), room.y(), room.width(), room.height()};
  });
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

bool QtBackend::OpenUrl(std::string_view url) {
  // Qt starts the desktop's handler (xdg-open) and only says whether it
  // could; the handler itself runs on without being waited for.
  return Call([&] {
    return QDesktopServices::openUrl(QUrl(
        QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::TolerantMode));
  });
}

}  // namespace qtui
