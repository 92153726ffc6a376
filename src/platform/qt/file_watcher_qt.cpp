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
  folders_.clear();
  missing_.clear();
  for (const std::string& f : files) {
    const QString path = QString::fromStdString(f);
    files_ << path;
    const QString folder = QFileInfo(path).absolutePath();
    if (!folders_.contains(folder)) folders_ << folder;
  }
  Changed(false);  // adds the folders and the files that exist
}

namespace {

// The nearest folder above `folder` that exists ("" when none does).
QString ExistingAncestor(QString folder) {
  for (;;) {
    QString parent = QFileInfo(folder).absolutePath();
    if (parent == folder) return {};
    if (QFileInfo(parent).isDir()) return parent;
    folder = parent;
  }
}

}  // namespace

void QtFileWatcher::Changed(bool notify) {
  // The folders too: a file that an editor replaces by a rename is dropped
  // from the watch list, and a missing file cannot be watched at all. A
  // folder that was deleted drops out of the watch for good, so while it is
  // missing its nearest existing ancestor is watched instead; when the folder
  // is made again, that ancestor's change puts the folder back.
  QStringList wanted, missingNow, back;
  for (const QString& folder : folders_) {
    if (QFileInfo(folder).isDir()) {
      if (missing_.contains(folder)) back << folder;
      wanted << folder;
    } else {
      missingNow << folder;
      const QString above = ExistingAncestor(folder);
      if (!above.isEmpty() && !wanted.contains(above)) wanted << above;
    }
  }
  missing_ = missingNow;
  const bool cameBack = !back.isEmpty();
  // A watch that outlived its folder would report nothing: those of a
  // folder that came back, and of its files, are made anew.
  if (cameBack) {
    QStringList old;
    for (const QString& f : watcher_.directories() + watcher_.files())
      if (back.contains(f) || back.contains(QFileInfo(f).absolutePath())) old << f;
    if (!old.isEmpty()) watcher_.removePaths(old);
  }
  const QStringList watchedFolders = watcher_.directories();
  QStringList stale, fresh;
  for (const QString& f : watchedFolders)
    if (!wanted.contains(f)) stale << f;
  for (const QString& f : wanted)
    if (!watchedFolders.contains(f)) fresh << f;
  if (!stale.isEmpty()) watcher_.removePaths(stale);
  if (!fresh.isEmpty()) watcher_.addPaths(fresh);

  // Files that were replaced or came back are watched again.
  QStringList missing;
  const QStringList watched = watcher_.files();
  for (const QString& f : files_)
    if (!watched.contains(f) && QFileInfo::exists(f)) missing << f;
  if (!missing.isEmpty()) watcher_.addPaths(missing);
  // Files copied into a folder that came back may have been written before
  // the folder was watched again: reported in any case.
  if (notify || cameBack) notify_({ui::kFilesChanged, 0, 0});
}

void QtFileWatcher::WakeAfter(int milliseconds) {
  if (milliseconds < 0)
    timer_.stop();
  else
    timer_.start(milliseconds);
}

}  // namespace qtui
