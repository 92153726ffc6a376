#pragma once
// The FileWatcher on Qt: QFileSystemWatcher (inotify on Linux, so nothing
// is polled) and one single-shot QTimer. A watched folder that is deleted
// and made again is watched again. Both report through `notify` on
// the GUI thread, which queues the event for the program's loop.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>

#include "platform/file_watcher.h"
#include "platform/ui.h"

namespace qtui {

class QtFileWatcher : public QObject, public platform::FileWatcher {
 public:
  explicit QtFileWatcher(std::function<void(ui::Event)> notify);
  void Watch(const std::vector<std::string>& files) override;
  void WakeAfter(int milliseconds) override;

 private:
  void Changed(bool notify);
  std::function<void(ui::Event)> notify_;
  QFileSystemWatcher watcher_;
  QTimer timer_;
  QStringList files_;
  QStringList folders_;  // the folders of files_
  QStringList missing_;  // those of folders_ that were missing at the last look
};

}  // namespace qtui
