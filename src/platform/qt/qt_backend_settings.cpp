// The Qt backend's settings store, run on the GUI thread.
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

}  // namespace qtui
