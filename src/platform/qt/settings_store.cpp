#include "platform/qt/settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qtui {

namespace {

QString QtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void Say(std::string* why, const std::string& path, const std::string& reason) {
  if (why) *why = path + ": " + reason;
}

}  // namespace

std::string SettingsStore::FilePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return (folder + QStringLiteral("/tavrel/tavrel.conf")).toStdString();
}

void SettingsStore::Open() {
  opened_ = true;
  path_ = FilePath();
  struct stat st {};
  // Follows links: a link to a regular file is used as that file.
  if (::stat(path_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) refused_ = "not a regular file";
  } else if (errno != ENOENT) {  // a missing file is made at the first value
    refused_ = std::strerror(errno);
  }
  if (!refused_.empty()) return;
  settings_ = std::make_unique<QSettings>(QString::fromStdString(path_), QSettings::IniFormat);
  damaged_ = settings_->status() != QSettings::NoError;
}

std::optional<std::string> SettingsStore::Read(std::string_view key) {
  if (!opened_) Open();
  if (!settings_ || damaged_) return std::nullopt;
  const QVariant value = settings_->value(QtText(key));
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

bool SettingsStore::Write(const std::vector<std::pair<std::string, std::string>>& values,
                          std::string* why) {
  if (!opened_) Open();
  if (!settings_) {
    Say(why, path_, refused_);
    return false;
  }
  if (values.empty()) {
    if (WouldWrite()) return true;
    Say(why, path_, "cannot be written");
    return false;
  }
  if (damaged_) {
    // Kept beside the new file rather than overwritten.
    settings_.reset();
    if (std::rename(path_.c_str(), (path_ + ".damaged").c_str()) != 0) {
      refused_ = std::string("unreadable, and it cannot be moved aside: ") + std::strerror(errno);
      Say(why, path_, refused_);
      return false;
    }
    settings_ = std::make_unique<QSettings>(QString::fromStdString(path_), QSettings::IniFormat);
    damaged_ = false;
  }
  for (const auto& [key, value] : values) settings_->setValue(QtText(key), QtText(value));
  settings_->sync();
  if (settings_->status() == QSettings::NoError) return true;
  Say(why, path_, "cannot be written");
  return false;
}

bool SettingsStore::WouldWrite() const {
  // The file when it is there (a damaged one is moved aside: its folder),
  // else the nearest folder on its way, which the write fills in.
  std::string path = path_;
  if (damaged_ || ::access(path.c_str(), F_OK) != 0) {
    do {
      const std::size_t slash = path.find_last_of('/');
      path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    } while (path != "/" && path != "." && ::access(path.c_str(), F_OK) != 0);
  }
  return ::access(path.c_str(), W_OK) == 0;
}

}  // namespace qtui
