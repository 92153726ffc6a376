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
#include <utility>
#include <vector>

namespace qtui {

class SettingsStore {
 public:
  std::optional<std::string> Read(std::string_view key);
  // Sets the values and writes the file once. False, with the file and the
  // reason in *why, when they could not be stored. No values: whether a
  // write could be made (the file, or the nearest folder there is on its
  // way, may be written).
  bool Write(const std::vector<std::pair<std::string, std::string>>& values, std::string* why);

  // The settings file, as the user's config folder names it.
  static std::string FilePath();

 private:
  void Open();
  bool WouldWrite() const;
  bool opened_ = false;
  std::string path_;
  std::string refused_;   // why the file is not used at all ("" when it is)
  bool damaged_ = false;  // QSettings could not read or parse it
  std::unique_ptr<QSettings> settings_;
};

}  // namespace qtui
