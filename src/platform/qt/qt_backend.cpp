#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFont>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include "platform/qt/dialogs.h"
#include "platform/qt/display_probe.h"
#include "platform/qt/drop_receiver.h"
#include "platform/qt/fontconfig_ahead.h"
#include "platform/qt/gadgets.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_zoom.h"
#include "platform/qt/windows.h"

namespace qtui {

namespace {

QRect ToQRect(ui::Rect r) { return QRect(r.x, r.y, r.w, r.h); }

QWidget* StatusBarOf(QWidget* window) {
  return window->findChild<QWidget*>(kStatusBarName, Qt::FindDirectChildrenOnly);
}

}  // namespace

// ---- Threads ------------------------------------------------------------------------

bool QtBackend::OnGuiThread() const { return QThread::currentThread() == hub_->thread(); }

// ---- Life ----------------------------------------------------------------------------

QtBackend::QtBackend() : hub_(std::make_unique<EventHub>()) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    recorder_ = std::make_unique<QtPointerRecorder>();
  menus_ = std::make_unique<MenuSet>([this](int item, int window) {
    hub_->Push({ui::kMenu, item, window});
  });
}

QtBackend::~QtBackend() {
  watcher_.reset();
  registry_.DeleteAll();  // windows first: their previews report to the presenters
  presenters_.clear();
  menus_.reset();
  recorder_.reset();
}

QWidget* QtBackend::WidgetOf(int id) {
  Entry* entry = registry_.Find(id);
  return entry ? entry->widget.data() : nullptr;
}

QMenu* QtBackend::MenuOf(int menu) const { return menus_->Menu(menu); }

PreviewPresenter* QtBackend::PresenterOf(int window) const {
  auto it = presenters_.find(window);
  return it == presenters_.end() ? nullptr : it->second.get();
}

// ---- Windows ---------------------------------------------------------------------------

bool QtBackend::OpenWindow(int id, ui::Rect client, std::string_view title, unsigned flags,
                           int parent) {
  return Call([&] {
    if (Entry* old = registry_.Window(id)) delete old->widget.data();
    QWidget* window = MakeWindow(client, title, flags, registry_.WindowWidget(parent));
    registry_.Add(id, window, WidgetKind::Window, id);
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

// ---- Gadgets ---------------------------------------------------------------------------

void QtBackend::AddGadget(int window, int id, WidgetKind kind, QWidget* gadget,
                          std::string_view text, unsigned flags) {
  // The status bar stays on top of gadgets placed after it.
  if (QWidget* bar = StatusBarOf(registry_.WindowWidget(window))) bar->raise();
  if (id == 0) return;  // unnumbered: never addressed again
  Entry& entry = registry_.Add(id, gadget, kind, window);
  entry.text = std::string(text);
  entry.flags = flags;
}

void QtBackend::AddFrame(int window, int id, ui::Rect r, std::string_view caption) {
  Post([this, window, id, r, caption = std::string(caption)] {
    if (QWidget* parent = registry_.WindowWidget(window))
      AddGadget(window, id, WidgetKind::Frame, MakeFrame(parent, r, caption), caption, 0);
  });
}

void QtBackend::AddButton(int window, int id, ui::Rect r, std::string_view caption,
                          unsigned flags) {
  Post([this, window, id, r, flags, caption = std::string(caption)] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    QPushButton* button = MakeButton(parent, r, caption, flags);
    if (id != 0)
      QObject::connect(button, &QPushButton::clicked, hub_.get(), [this, id, window] {
        hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
      });
    AddGadget(window, id, WidgetKind::Button, button, caption, flags);
  });
}

void QtBackend::AddText(int window, int id, ui::Rect r, std::string_view text, unsigned flags) {
  Post([this, window, id, r, flags, text = std::string(text)] {
    if (QWidget* parent = registry_.WindowWidget(window))
      AddGadget(window, id, WidgetKind::Text, MakeText(parent, r, text, flags), text, flags);
  });
}

void QtBackend::SetGadgetText(int id, std::string_view text) {
  Post([this, id, text = std::string(text)] {
    if (Entry* gadget = registry_.Gadget(id)) {
      gadget->text = text;
      SetGadgetCaption(gadget->widget, text);
    }
  });
}

std::string QtBackend::GadgetText(int id) {
  return Call([&] {
    Entry* gadget = registry_.Gadget(id);
    if (!gadget) return std::string();
    // The user may have typed into a field since the program set it.
    if (auto* field = qobject_cast<QLineEdit*>(gadget->widget)) return field->text().toStdString();
    return gadget->text;
  });
}

void QtBackend::SetGadgetState(int id, int state) {
  Post([this, id, state] {
    Entry* gadget = registry_.Gadget(id);
    if (!gadget) return;
    gadget->state = state;
    if (IsListKind(gadget->kind)) SelectItem(gadget->widget, state);
    if (auto* button = qobject_cast<QPushButton*>(gadget->widget); button && button->isCheckable())
      button->setChecked(state != 0);
  });
}

int QtBackend::GadgetState(int id) {
  return Call([&] {
    Entry* gadget = registry_.Gadget(id);
    if (!gadget) return 0;
    if (IsListKind(gadget->kind)) return SelectedItem(gadget->widget);
    if (auto* button = qobject_cast<QPushButton*>(gadget->widget); button && button->isCheckable())
      return button->isChecked() ? 1 : 0;
    return gadget->state;
  });
}

void QtBackend::DisableGadget(int id, bool disabled) {
  Post([this, id, disabled] {
    if (Entry* gadget = registry_.Gadget(id)) gadget->widget->setEnabled(!disabled);
  });
}

bool QtBackend::IsGadget(int id) {
  return Call([&] { return registry_.Gadget(id) != nullptr; });
}

void QtBackend::AddTextField(int window, int id, ui::Rect r, std::string_view text,
                             unsigned flags) {
  Post([this, window, id, r, flags, text = std::string(text)] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    auto* field = static_cast<QLineEdit*>(MakeTextField(parent, r, text, flags));
    // Only the user's edits are reported, not the program's SetGadgetText.
    if (id != 0)
      QObject::connect(field, &QLineEdit::textEdited, hub_.get(), [this, id, window] {
        hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Change});
      });
    AddGadget(window, id, WidgetKind::TextField, field, text, flags);
  });
}

void QtBackend::AddImageView(int window, int id, ui::Rect r) {
  Post([this, window, id, r] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    QWidget* view = MakeImageView(parent, r, [this, id, window] {
      if (id != 0) hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
    });
    AddGadget(window, id, WidgetKind::ImageView, view, {}, 0);
  });
}

void QtBackend::SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // Copied now: the caller's pixels may be gone by the time a queued call runs.
  std::vector<std::uint32_t> copy(pixels, pixels + static_cast<std::size_t>(width) * height);
  Post([this, id, width, height, copy = std::move(copy)] {
    Entry* gadget = registry_.Gadget(id);
    if (gadget && gadget->kind == WidgetKind::ImageView)
      SetImage(gadget->widget, copy.data(), width, height);
  });
}

// ---- Status bar ----------------------------------------------------------------------------

void QtBackend::AddStatusBar(int window, int id, const std::vector<int>& fieldWidths) {
  Post([this, window, id, fieldWidths] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    delete StatusBarOf(parent);  // one per window
    QWidget* bar = MakeStatusBar(parent, fieldWidths);
    bar->setObjectName(kStatusBarName);
    registry_.Add(id, bar, WidgetKind::StatusBar, window).fields.resize(fieldWidths.size());
  });
}

void QtBackend::SetStatusText(int statusBar, int field, std::string_view text) {
  Post([this, statusBar, field, text = std::string(text)] {
    Entry* bar = registry_.StatusBar(statusBar);
    if (!bar || field < 0 || field >= static_cast<int>(bar->fields.size())) return;
    bar->fields[field] = text;
    SetStatusField(bar->widget, field, text);
  });
}

std::string QtBackend::StatusText(int statusBar, int field) {
  return Call([&] {
    Entry* bar = registry_.StatusBar(statusBar);
    if (!bar || field < 0 || field >= static_cast<int>(bar->fields.size())) return std::string();
    return bar->fields[field];
  });
}

// ---- Events, preview, URLs
// -----------------------------------------------------------------------

ui::Event QtBackend::WaitWindowEvent() {
  return Call([&] {
    for (;;) {
      if (std::optional<ui::Event> event = hub_->Pop()) return *event;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      // Outside a running event loop Qt leaves deleteLater() to the caller.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  });
}

ui::Event QtBackend::PollWindowEvent() {
  return Call([&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return hub_->Pop().value_or(ui::Event{});
  });
}

ui::FramePresenter* QtBackend::OpenPreview(int window, ui::Rect r) {
  return Call([&]() -> ui::FramePresenter* {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return nullptr;
    std::unique_ptr<PreviewPresenter>& presenter = presenters_[window];
    if (!presenter) {
      auto isForeground = [this](QWindow* focus) {
        for (int id : foregroundWindows_) {
          QWidget* w = registry_.WindowWidget(id);
          if (w && w->windowHandle() == focus) return true;
        }
        return false;
      };
      presenter = std::make_unique<PreviewPresenter>(isForeground, recorder_.get());
    }
    presenter->Attach(parent, ToQRect(r));
    if (QWidget* bar = StatusBarOf(parent)) bar->raise();
    return presenter.get();
  });
}

bool QtBackend::OpenUrl(std::string_view url) {
  // Qt starts the desktop's handler (xdg-open) and only says whether it
  // could; the handler itself runs on without being waited for.
  return Call([&] {
    return QDesktopServices::openUrl(
        QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())),
             QUrl::TolerantMode));
  });
}

platform::FileWatcher* QtBackend::FileWatcher() {
  return Call([&]() -> platform::FileWatcher* {
    if (!watcher_)
      watcher_ = std::make_unique<QtFileWatcher>([this](ui::Event e) { hub_->Push(e); });
    return watcher_.get();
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
        if (const Entry* gadget = registry_.Find(event.item); gadget && !gadget->widget->isEnabled())
          return;
      hub_->Push(event);
    });
  });
}

void QtBackend::SetWindowZoom(int window, int zoom) {
  Post([this, window, zoom] {
    QWidget* widget = registry_.WindowWidget(window);
    if (!widget) return;
    ZoomWindow(widget, zoom);
    if (PreviewPresenter* presenter = PresenterOf(window)) presenter->SetZoom(zoom);
  });
}

std::vector<std::string> QtBackend::DroppedFiles() {
  return Call([&] { return dropped_; });
}

// ---- Skin-module windows ------------------------------------------------------------------

void QtBackend::SetWindowTitle(int id, std::string_view title) {
  Post([this, id, title = std::string(title)] {
    if (QWidget* window = registry_.WindowWidget(id))
      window->setWindowTitle(QString::fromStdString(title));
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

// ---- Creation
// --------------------------------------------------------------------------------------

std::unique_ptr<ui::Backend> CreateQtBackend(int& argc, char** argv, std::string* error) {
  QCoreApplication* existing = QCoreApplication::instance();
  if (!existing) {
    std::string why;
    if (!CanStartPlatform(RequestedPlatforms(argc, argv), RequestedDisplay(argc, argv), &why)) {
      if (error) *error = why;
      return nullptr;
    }
    FontconfigAhead fontconfig;  // read while Qt starts
    // The window's class on X11 (WM_CLASS) and its app id on Wayland come
    // from these names; the launcher's StartupWMClass and file name match
    // them, so docks tie the window to the launcher.
    QCoreApplication::setApplicationName(QStringLiteral("tavrel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tavrel"));
    new QApplication(argc, argv);  // kept until the process ends
    fontconfig.Wait();
    QApplication::setQuitOnLastWindowClosed(false);
    // The windows' gadgets have fixed pixel sizes laid out for a compact
    // 8-point dialog font; the desktop's larger default would cut captions.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    QApplication::setFont(font);
  } else if (!qobject_cast<QApplication*>(existing)) {
    if (error) *error = "the process already has a Qt application without widgets";
    return nullptr;
  }
  return std::make_unique<QtBackend>();
}

}  // namespace qtui
