#include "platform/qt/window_zoom.h"

#include <QFont>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>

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

QRect Scaled(QRect r, int zoom) {
  return QRect(r.x() * zoom, r.y() * zoom, r.width() * zoom, r.height() * zoom);
}

}  // namespace

void ZoomWindow(QWidget* window, int zoom) {
  if (!window || zoom < 1) return;
  // Gadgets are placed relative to their parents, so scaling each one's own
  // geometry scales the whole tree. Child windows (dialogs) keep their size.
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (child->isWindow() || child->window() != window) continue;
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
