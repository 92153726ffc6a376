#include "platform/qt/tool_gadgets.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "platform/qt/event_hub.h"
#include "platform/ui.h"

namespace qtui {

namespace {

constexpr const char* kFocusId = "tavrelFocusId";
constexpr const char* kFocusWindow = "tavrelFocusWindow";

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A child added to a window that is already on screen stays hidden until show() is called on it.
template <class W>
W* Place(W* gadget, ui::Rect r) {
  gadget->setGeometry(r.x, r.y, r.w, r.h);
  gadget->show();
  return gadget;
}

// Where a page's coordinates start inside its tabbed panel: (4, 24), as on
// the desktops the tool dialogs were laid out for (the colour picker's
// gradient field, at (10, 10) on its page, shows its first pixel at (24, 44)
// of a dialog whose panel lies at (10, 10)). Qt's page begins wherever the
// style's tab bar ends, so the gadgets go onto a canvas that follows the
// page and keeps that origin.
constexpr QPoint kPageOrigin(4, 24);

class PageCanvas : public QWidget {
 public:
  PageCanvas(QWidget* page, QTabWidget* panel) : QWidget(page), panel_(panel) {
    page->installEventFilter(this);
    Follow();
    show();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) Follow();
    return false;
  }

 private:
  void Follow() {
    // The page's top-left is mapped into the panel and subtracted from the wanted origin. With a
    // page at (2, 30) the canvas goes to (2, -6) on it, which is (4, 24) in the panel.
    const QPoint at = kPageOrigin - parentWidget()->mapTo(panel_, QPoint(0, 0));
    setGeometry(QRect(at, panel_->size()));
  }
  QTabWidget* panel_;
};

}  // namespace

QSlider* MakeTrackBar(QWidget* window, ui::Rect r, int min, int max) {
  auto* slider = new QSlider(Qt::Horizontal, window);
  slider->setRange(min, max);
  slider->setTickPosition(QSlider::NoTicks);
  return Place(slider, r);
}

// The canvases are appended to *pageWidgets in caption order, after whatever it already holds;
// null means the caller does not want them.
QTabWidget* MakePanel(QWidget* window, ui::Rect r, const std::vector<std::string>& pages,
                      std::vector<QWidget*>* pageWidgets) {
  auto* panel = new QTabWidget(window);
  for (const std::string& caption : pages) {
    auto* page = new QWidget(panel);
    panel->addTab(page, FromUtf8(caption));
  }
  Place(panel, r);
  // Made once the panel has laid its pages out.
  if (pageWidgets)
    for (int i = 0; i < panel->count(); ++i)
      pageWidgets->push_back(new PageCanvas(panel->widget(i), panel));
  return panel;
}

// The QApplication must exist by now, since qApp is used unchecked.
ToolEventFilter::ToolEventFilter(std::function<void(ui::Event)> push) : push_(std::move(push)) {
  qApp->installEventFilter(this);
}

ToolEventFilter::~ToolEventFilter() {
  // qApp is null once the application object is gone, which a filter may outlive.
  if (qApp) qApp->removeEventFilter(this);
}

void ToolEventFilter::WatchPointer(QWidget* window, int id) {
  pointerWindows_.insert(id);
  window->setMouseTracking(true);
  // Reaches only the widgets that exist at this call. Without tracking, Qt reports moves only
  // while a button is held down.
  for (QWidget* child : window->findChildren<QWidget*>()) child->setMouseTracking(true);
}

void ToolEventFilter::WatchFocus(QWidget* field, int id, int window) {
  field->setProperty(kFocusId, id);
  field->setProperty(kFocusWindow, window);
}

namespace {
// Pointer moves and focus changes are not counted, so a blocked window still reports them.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Close: return true;
    default: return false;
  }
}
}  // namespace

bool ToolEventFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (IsInput(type) && watched->isWidgetType()) {
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window && window->property(kInputBlockedProperty).toBool()) {
      // A close event starts out accepted, and swallowing it alone would still let the window
      // close.
      if (type == QEvent::Close) event->ignore();
      return true;
    }
  }
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    const QVariant id = watched->property(kFocusId);
    if (id.isValid())
      push_({ui::kGadget, id.toInt(), watched->property(kFocusWindow).toInt(),
             type == QEvent::FocusIn ? ui::GadgetEvent::Focus : ui::GadgetEvent::FocusLost});
    return false;
  }
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || pointerWindows_.empty()) return false;
  const int id = WindowIdOf(widget->window());
  if (id == 0 || !pointerWindows_.count(id)) return false;
  // An event a gadget ignores is offered to its parents again: report it once.
  const auto* input = static_cast<QMouseEvent*>(event);
  const Seen seen{type, input->timestamp(), input->button(), input->globalPosition().toPoint()};
  if (seen == last_) return false;
  last_ = seen;
  if (type == QEvent::MouseMove) {
    push_({ui::kPointerMoved, 0, id});
    return false;
  }
  const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
  const int which = button == Qt::LeftButton    ? ui::kPrimaryButton
                    : button == Qt::RightButton ? ui::kSecondaryButton
                                                : 0;
  // A right button release gives -2; a middle button maps to 0 and is not reported.
  if (which != 0)
    push_({ui::kPointerButton, type == QEvent::MouseButtonPress ? which : -which, id});
  return false;
}

}  // namespace qtui
