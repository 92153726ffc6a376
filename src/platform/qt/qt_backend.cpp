// The Qt backend's life: which thread is the GUI thread, making and ending
// the backend, what the tests look at, and making the QApplication.
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include "platform/qt/display_probe.h"
#include "platform/qt/fontconfig_ahead.h"
#include "platform/qt/menus.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/tool_gadgets.h"

namespace qtui {

bool QtBackend::OnGuiThread() const { return QThread::currentThread() == hub_->thread(); }

QtBackend::QtBackend() : hub_(std::make_unique<EventHub>()) {
  // On xcb recorder_ stays null, which makes each PreviewPresenter ask the X server instead. The
  // recorder installs itself on the application object, so that has to exist by now.
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    recorder_ = std::make_unique<QtPointerRecorder>();
  menus_ = std::make_unique<MenuSet>([this](int item, int window) {
    hub_->Push({ui::kMenu, item, window});
  });
}

QtBackend::~QtBackend() {
  // The watcher's callback pushes into hub_, which is still alive throughout this body.
  watcher_.reset();
  registry_.DeleteAll();  // windows first: their previews report to the presenters
  presenters_.clear();
  menus_.reset();
  // The presenters hold a plain pointer to the recorder, so it goes after them.
  recorder_.reset();
}

ToolEventFilter& QtBackend::ToolFilter() {
  if (!toolFilter_)
    toolFilter_ = std::make_unique<ToolEventFilter>([this](ui::Event e) { hub_->Push(e); });
  return *toolFilter_;
}

QWidget* QtBackend::WidgetOf(int id) {
  Entry* entry = registry_.Find(id);
  return entry ? entry->widget.data() : nullptr;
}

QMenu* QtBackend::MenuOf(int menu) const { return menus_->Menu(menu); }

PreviewPresenter* QtBackend::PresenterOf(int window) const {
  // find does not insert, so asking about a window without a preview leaves no empty entry in the
  // map.
  auto it = presenters_.find(window);
  return it == presenters_.end() ? nullptr : it->second.get();
}

std::unique_ptr<ui::Backend> CreateQtBackend(int& argc, char** argv, std::string* error) {
  // There are three cases. Without an application one is created and set up here; an existing
  // QApplication is used as it is, with its own font and quit setting; any other kind of
  // application cannot hold widgets and is an error.
  QCoreApplication* existing = QCoreApplication::instance();
  if (!existing) {
    std::string why;
    // Asked beforehand because QApplication has no way to report failure: it ends the process when
    // no platform plugin can start. Here the caller gets null and the reason instead.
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
    // Qt keeps a reference to argc and uses argv later on, so the caller's variables have to live
    // as long as the application.
    new QApplication(argc, argv);  // kept until the process ends
    fontconfig.Wait();
    // By default Qt asks the application to quit once the last window is closed, while here the
    // program decides that and may open another window.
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
