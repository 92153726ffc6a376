#include "platform/qt/file_watcher_qt.h"

#include <QFileInfo>

namespace qtui {

QtFileWatcher::QtFileWatcher(std::function<void(ui::Event)> notify) : notify_(std::move(notify)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { notify_({ui::kWatchTimer, 0, 0}); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Changed(true); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Changed(true); });
}

void QtFileWatcher::Watch(const std::vector<std::string>& files) {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  files_.clear();
  QStringList folders;
  for (const std::string& f : files) {
    const QString path = QString::fromStdString(f);
    files_ << path;
    const QString folder = QFileInfo(path).absolutePath();
    if (!folders.contains(folder)) folders << folder;
  }
  // The folders too: a file that an editor replaces by a rename is dropped
  // from the watch list, and a missing file cannot be watched at all.
  if (!folders.isEmpty()) watcher_.addPaths(folders);
  Changed(false);  // adds the files that exist
}

void QtFileWatcher::Changed(bool notify) {
  // Files that were replaced or came back are watched again.
  QStringList missing;
  const QStringList watched = watcher_.files();
  for (const QString& f : files_)
    if (!watched.contains(f) && QFileInfo::exists(f)) missing << f;
  if (!missing.isEmpty()) watcher_.addPaths(missing);
  if (notify) notify_({ui::kFilesChanged, 0, 0});
}

void QtFileWatcher::WakeAfter(int milliseconds) {
  if (milliseconds < 0)
    timer_.stop();
  else
    timer_.start(milliseconds);
}

}  // namespace qtui
