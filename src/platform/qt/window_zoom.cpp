#include "platform/qt/window_zoom.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "platform/qt/gadgets.h"

namespace qtui {

namespace {

constexpr const char* kBaseGeometry = "tavrelBaseGeometry";
constexpr const char* kBaseFontSize = "tavrelBaseFontSize";

QRect BaseGeometry(QWidget* w) {
  const QVariant v = w->property(kBaseGeometry);
  if (v.isValid()) return v.toRect();
  w->setProperty(kBaseGeometry, w->geometry());
  return w->geometry();
}

// The window manager's frame around a shown top-level window; null when it
// has none or has not said yet.
QMargins FrameOf(const QWidget* w) {
  if (!w || !w->isVisible() || !w->isWindow()) return {};
  const QRect frame = w->frameGeometry(), client = w->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

// A title bar and thin borders, for a frame no window has shown yet.
constexpr int kEstimatedTitleBar = 32, kEstimatedBorder = 4;

QRect Scaled(QRect r, int zoom) {
  return QRect(r.x() * zoom, r.y() * zoom, r.width() * zoom, r.height() * zoom);
}

}  // namespace

QRect ClientRoom(const QWidget* window) {
  const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  QMargins frame = FrameOf(window);
  if (frame.isNull()) {
    for (const QWidget* other : QApplication::topLevelWidgets()) {
      if (other->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
      frame = FrameOf(other);
      if (!frame.isNull()) break;
    }
  }
  if (frame.isNull() && !(window && window->windowFlags().testFlag(Qt::FramelessWindowHint)))
    frame = QMargins(kEstimatedBorder, kEstimatedTitleBar, kEstimatedBorder, kEstimatedBorder);
  return screen->availableGeometry().marginsRemoved(frame);
}

void ZoomWindow(QWidget* window, int zoom) {
  if (!window || zoom < 1) return;
  // Gadgets are placed relative to their parents, so scaling each one's own
  // geometry scales the whole tree. Child windows (dialogs) keep their size.
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (child->isWindow() || child->window() != window) continue;
    if (child->property(kPlacedByParent).toBool()) continue;
    child->setGeometry(Scaled(BaseGeometry(child), zoom));
  }
  QVariant baseSize = window->property(kBaseFontSize);
  if (!baseSize.isValid()) {
    baseSize = window->font().pointSizeF();
    window->setProperty(kBaseFontSize, baseSize);
  }
  QFont font = window->font();
  font.setPointSizeF(baseSize.toDouble() * zoom);
  window->setFont(font);
  // The window grows about its centre and stays on its screen as far as it
  // fits (its top-left corner stays visible). Geometry is the client area,
  // so the frame the window manager adds does not shift it.
  const QRect base = BaseGeometry(window);
  const QSize size(base.width() * zoom, base.height() * zoom);
  const QRect old = window->geometry();
  if (old.size() == size) return;
  QPoint topLeft(old.x() + (old.width() - size.width()) / 2,
                 old.y() + (old.height() - size.height()) / 2);
  if (const QScreen* screen = window->screen()) {
    const QRect area = screen->availableGeometry();
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
  }
  window->setFixedSize(size);
  window->setGeometry(QRect(topLeft, size));
}

}  // namespace qtui
