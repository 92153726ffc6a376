#include "platform/qt/drop_receiver.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace qtui {

namespace {

std::vector<std::string> LocalPaths(const QMimeData* data) {
  std::vector<std::string> out;
  if (!data || !data->hasUrls()) return out;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) out.push_back(url.toLocalFile().toStdString());
  return out;
}

}  // namespace

DropReceiver::DropReceiver(QWidget* window, std::function<void(std::vector<std::string>)> dropped)
    : QObject(window), dropped_(std::move(dropped)) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
}

bool DropReceiver::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!LocalPaths(drag->mimeData()).empty())
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      std::vector<std::string> paths = LocalPaths(drop->mimeData());
      if (paths.empty()) return false;
      drop->acceptProposedAction();
      dropped_(std::move(paths));
      return true;
    }
    default: return false;
  }
}

}  // namespace qtui
