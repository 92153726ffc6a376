// The settings kept between runs, on Windows: "Tavrel\tavrel.conf" in the
// user's roaming application data (%APPDATA%), one "key=value" line each,
// with "\\", "\n" and "\r" escaped. The file is read once, at the first
// call; a file that cannot be read is ignored whole. Writes replace it
// atomically (os::WriteFileAtomic), so a crash leaves the old file or the
// new one.
#include <map>
#include <string>

#include "os/file_io.h"
#include "os/user_folders.h"
#include "platform/win32/win32_backend_impl.h"

namespace win32ui {

namespace {

constexpr std::size_t kMaxSettingsBytes = 1 << 20;

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

struct Store {
  bool read = false;
  std::string folder, path;
  std::map<std::string, std::string, std::less<>> values;
};

Store& TheStore() {
  static Store store;
  if (!store.read) {
    store.read = true;
    const std::string home = os::UserDataHome();
    if (!home.empty()) {
      store.folder = home + "\\Tavrel";
      store.path = store.folder + "\\tavrel.conf";
      std::vector<std::uint8_t> bytes;
      if (os::ReadWholeFile(store.path, bytes, kMaxSettingsBytes)) {
        const std::string text(bytes.begin(), bytes.end());
        std::size_t start = 0;
        while (start < text.size()) {
          std::size_t end = text.find('\n', start);
          if (end == std::string::npos) end = text.size();
          std::string_view line(text.data() + start, end - start);
          if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
          const std::size_t equals = line.find('=');
          if (equals != std::string_view::npos)
            store.values[Unescaped(line.substr(0, equals))] = Unescaped(line.substr(equals + 1));
          start = end + 1;
        }
      }
    }
  }
  return store;
}

}  // namespace

std::optional<std::string> Win32Backend::ReadSetting(std::string_view key) {
  Store& store = TheStore();
  auto it = store.values.find(key);
  if (it == store.values.end()) return std::nullopt;
  return it->second;
}

bool Win32Backend::WriteSettings(const std::vector<ui::Setting>& values, std::string* why) {
  Store& store = TheStore();
  if (store.path.empty()) {
    if (why) *why = "the user's application-data folder is not known";
    return false;
  }
  if (!os::MakePrivateFolders(store.folder, why)) return false;
  if (values.empty()) return true;
  std::map<std::string, std::string, std::less<>> next = store.values;
  for (const auto& [key, value] : values) next[key] = value;
  std::string text;
  for (const auto& [key, value] : next) text += Escaped(key) + "=" + Escaped(value) + "\r\n";
  std::string error;
  if (!os::WriteFileAtomic(store.path, text, &error)) {
    if (why) *why = store.path + ": " + error;
    return false;
  }
  store.values = std::move(next);
  return true;
}

}  // namespace win32ui
