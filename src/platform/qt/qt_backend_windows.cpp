// The Qt backend's windows (platform/ui_windows.h).
#include <QGuiApplication>
#include <QKeySequence>
#include <QMargins>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

#include "platform/qt/drop_receiver.h"
#include "platform/qt/menus.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/tool_gadgets.h"
#include "platform/qt/window_zoom.h"
#include "platform/qt/windows.h"

namespace qtui {

bool QtBackend::OpenWindow(int id, ui::Rect client, std::string_view title, unsigned flags,
                           int parent) {
  return Call([&] {
    if (Entry* old = registry_.Window(id)) delete old->widget.data();
    QWidget* window = MakeWindow(client, title, flags, registry_.WindowWidget(parent));
    if (!registry_.Add(id, window, WidgetKind::Window, id)) return false;
    hub_->WatchWindow(window, id);
    if (flags & ui::kWindowAcceptsDrops)
      new DropReceiver(window, [this, id](std::vector<std::string> paths) {
        dropped_ = std::move(paths);
        hub_->Push({ui::kFilesDropped, 0, id});
      });
    if (flags & ui::kWindowMain) {
      mainWindow_ = id;
      menus_->SetShortcutWindow(window, id);
    } else if (!(flags & ui::kWindowBorderlessPopup)) {
      // Escape closes a dialog or tool window as its close box does, so the
      // window's own close handling runs (an unsaved-changes question among
      // it).
      auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
      escape->setContext(Qt::WindowShortcut);
      QObject::connect(escape, &QShortcut::activated, window, [this, id] {
        hub_->Push({ui::kClose, 0, id});
      });
    }
    if (flags & ui::kWindowKeepsPreviewForeground)
      foregroundWindows_.insert(id);
    else
      foregroundWindows_.erase(id);
    return true;
  });
}

void QtBackend::CloseWindow(int id) {
  Post([this, id] {
    if (Entry* window = registry_.Window(id)) delete window->widget.data();
  });
}

bool QtBackend::IsWindow(int id) {
  return Call([&] { return registry_.Window(id) != nullptr; });
}

void QtBackend::RepaintWindow(int id) {
  Post([this, id] {
    if (QWidget* window = registry_.WindowWidget(id)) window->repaint();
  });
}

void QtBackend::SetWindowTitle(int id, std::string_view title) {
  Post([this, id, title = std::string(title)] {
    if (QWidget* window = registry_.WindowWidget(id))
      window->setWindowTitle(QString::fromStdString(title));
  });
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

void QtBackend::RaiseWindow(int window) {
  Post([this, window] {
    if (QWidget* widget = registry_.WindowWidget(window)) {
      if (widget->isMinimized()) widget->showNormal();
      widget->raise();
      widget->activateWindow();
    }
  });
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

ui::Rect QtBackend::ClientRect(int window) {
  return Call([&] {
    QWidget* widget = registry_.WindowWidget(window);
    return widget ? ui::Rect{0, 0, widget->width(), widget->height()} : ui::Rect{};
  });
}

void QtBackend::SetMinimumClientSize(int window, int w, int h) {
  Post([this, window, w, h] {
    if (QWidget* widget = registry_.WindowWidget(window)) widget->setMinimumSize(w, h);
  });
}

void QtBackend::MoveWindow(int id, int x, int y) {
  if (QWidget* w = registry_.WindowWidget(id)) w->setGeometry(x, y, w->width(), w->height());
}

void QtBackend::SetWindowZoom(int window, int zoom) {
  Post([this, window, zoom] {
    QWidget* widget = registry_.WindowWidget(window);
    if (!widget) return;
    ZoomWindow(widget, zoom);
    if (PreviewPresenter* presenter = PresenterOf(window)) presenter->SetZoom(zoom);
  });
}

void QtBackend::AddKeyShortcut(int window, std::string_view keys, ui::Event event) {
  Post([this, window, keys = std::string(keys), event] {
    QWidget* widget = registry_.WindowWidget(window);
    if (!widget) return;
    // Owned by the window, so closing it drops the shortcut.
    auto* shortcut = new QShortcut(
        QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText), widget);
    shortcut->setContext(Qt::WindowShortcut);
    // Keys that stand for a gadget press it only while it can be clicked.
    QObject::connect(shortcut, &QShortcut::activated, widget, [this, event] {
      if (event.type == ui::kGadget)
        if (const Entry* gadget = registry_.Find(event.item);
            gadget && !gadget->widget->isEnabled())
          return;
      hub_->Push(event);
    });
  });
}

std::uintptr_t QtBackend::AddContainer(int window) {
  return Call([&]() -> std::uintptr_t {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return 0;
    auto* container = new QWidget(parent);
    container->setObjectName(QStringLiteral("tavrelModuleContainer"));
    container->setGeometry(0, 0, parent->width(), parent->height());
    container->show();
    // A native window of its own, so that a module can put its controls in it.
    return static_cast<std::uintptr_t>(container->winId());
  });
}

}  // namespace qtui
