#include "platform/qt/drop_receiver.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace qtui {

namespace {

// What the main window can load: a folder, a skin file (*.xml) or a skin's
// archive (*.zip), in any letter case.
bool CouldBeSkin(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return true;
  const QString suffix = info.suffix().toLower();
  return info.isFile() && (suffix == QLatin1String("xml") || suffix == QLatin1String("zip"));
}

// The local paths a drag carries; none when any of them is no skin, so a
// drag of other files is refused as a whole.
std::vector<std::string> LocalPaths(const QMimeData* data) {
  std::vector<std::string> out;
  if (!data || !data->hasUrls()) return out;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (!CouldBeSkin(path)) return {};
    out.push_back(path.toStdString());
  }
  return out;
}

// Takes the drag as a copy whatever the source proposes: a source that
// honours "move" deletes what was dropped. A source that offers no copy is
// refused.
bool AcceptAsCopy(QDropEvent* drag) {
  if (!(drag->possibleActions() & Qt::CopyAction) || LocalPaths(drag->mimeData()).empty()) {
    drag->ignore();
    return false;
  }
  drag->setDropAction(Qt::CopyAction);
  drag->accept();
  return true;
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
    case QEvent::DragMove: AcceptAsCopy(static_cast<QDropEvent*>(event)); return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!AcceptAsCopy(drop)) return true;
      dropped_(LocalPaths(drop->mimeData()));
      return true;
    }
    default: return false;
  }
}

}  // namespace qtui
