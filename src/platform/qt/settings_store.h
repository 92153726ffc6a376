#pragma once
// The settings kept between runs: an INI file, "tavrel/tavrel.conf" in the
// user's config folder ($XDG_CONFIG_HOME, else ~/.config), read and written
// with QSettings. The file is opened at the first call. A path that is not a
// regular file (a folder, a FIFO, which would block the read) is never
// opened: nothing is read from it and nothing written. A file QSettings
// cannot read or parse is ignored; its first write moves it aside to
// "tavrel.conf.damaged" and starts a new file, so what it held is kept for
// the user. Writes go through to the file at once, following links and
// keeping the file's mode.
#include <QSettings>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qtui {

class SettingsStore {
 public:
  std::optional<std::string> Read(std::string_view key);
  // False, with the file and the reason in *why, when the value could not
  // be stored.
  bool Write(std::string_view key, std::string_view value, std::string* why);

  // The settings file, as the user's config folder names it.
  static std::string FilePath();

 private:
  void Open();
  bool opened_ = false;
  std::string path_;
  std::string refused_;   // why the file is not used at all ("" when it is)
  bool damaged_ = false;  // QSettings could not read or parse it
  std::unique_ptr<QSettings> settings_;
};

}  // namespace qtui
