#pragma once
// Accepts skin folders, skin files (*.xml) and skin archives (*.zip) dropped
// onto a window, always as a copy, and hands their local paths on; drags
// that carry no such file, or anything else besides, are not accepted, so
// the desktop shows the "no" cursor for them.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qtui {

class DropReceiver : public QObject {
 public:
  DropReceiver(QWidget* window, std::function<void(std::vector<std::string>)> dropped);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(std::vector<std::string>)> dropped_;
};

}  // namespace qtui
