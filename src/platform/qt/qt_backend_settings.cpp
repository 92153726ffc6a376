// The Qt backend's settings store, window places and screens, each run on
// the GUI thread.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/qt/qt_backend_impl.h"

namespace qtui {

std::optional<std::string> QtBackend::ReadSetting(std::string_view key) {
  // The store opens its file at the first read or write; as both run on the GUI thread, that needs
  // no lock.
  return Call([&] { return settings_.Read(key); });
}

bool QtBackend::WriteSettings(const std::vector<ui::Setting>& values, std::string* why) {
  return Call([&] { return settings_.Write(values, why); });
}

ui::Rect QtBackend::WindowPlace(int id) {
  return Call([&] {
    QWidget* w = registry_.WindowWidget(id);
    if (!w) return ui::Rect{};
    // The geometry leaves out the window frame, the same measure that MoveWindow sets.
    const QRect g = w->geometry();
    return ui::Rect{g.x(), g.y(), g.width(), g.height()};
  });
}

std::vector<ui::Rect> QtBackend::ScreenAreas() {
  return Call([] {
    std::vector<ui::Rect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&areas](const QScreen* screen) {
      const QRect a = screen->availableGeometry();
      areas.push_back({a.x(), a.y(), a.width(), a.height()});
    };
    // The primary screen comes first in the list, and the loop skips it so that it is not listed
    // twice. With no screen the list is empty.
    if (primary) add(primary);
    for (QScreen* screen : QGuiApplication::screens())
      if (screen != primary) add(screen);
    return areas;
  });
}

}  // namespace qtui
