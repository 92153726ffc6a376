#include "platform/qt/windows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

#include "platform/qt/list_gadgets.h"

namespace qtui {

Qt::WindowFlags QtWindowFlags(unsigned flags) {
  if (flags & ui::kWindowBorderlessPopup)
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
  // CustomizeWindowHint drops Qt's default decorations (the maximise box
  // among them); the hints below add back those asked for.
  Qt::WindowFlags out = Qt::Window | Qt::CustomizeWindowHint;
  if (flags & ui::kWindowTitleBar) out |= Qt::WindowTitleHint;
  if (flags & ui::kWindowSystemMenu) out |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (flags & ui::kWindowMinimiseBox) out |= Qt::WindowMinimizeButtonHint;
  if (flags & ui::kWindowSizable) out |= Qt::WindowMaximizeButtonHint;
  return out;
}

QRect PlaceClientArea(ui::Rect client, unsigned flags, const QWidget* parent) {
  const QSize size(client.w, client.h);
  QRect around;
  if ((flags & ui::kWindowCentredOnParent) && parent) {
    around = parent->geometry();  // a top-level's geometry is its client area
  } else if (flags & (ui::kWindowCentred | ui::kWindowCentredOnParent)) {
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) around = screen->availableGeometry();
  }
  if (around.isNull()) return QRect(QPoint(client.x, client.y), size);
  return QRect(around.x() + (around.width() - size.width()) / 2,
               around.y() + (around.height() - size.height()) / 2, size.width(), size.height());
}

QWidget* MakeWindow(ui::Rect client, std::string_view title, unsigned flags, QWidget* parent) {
  Qt::WindowFlags qtFlags = QtWindowFlags(flags);
  // An owned window is a dialog to the window system: on X11 only dialog,
  // tool and popup windows carry WM_TRANSIENT_FOR, the owner relation that
  // keeps them above their owner and out of the task list.
  if (parent && (qtFlags & Qt::WindowType_Mask) == Qt::Window)
    qtFlags = (qtFlags & ~Qt::WindowType_Mask) | Qt::Dialog;
  auto* window = new QWidget(parent, qtFlags);
  window->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  if (flags & ui::kWindowSizable)
    KeepStatusBarAtFoot(window);
  else
    window->setFixedSize(client.w, client.h);
  window->setGeometry(PlaceClientArea(client, flags, parent));
  window->show();
  return window;
}

}  // namespace qtui
