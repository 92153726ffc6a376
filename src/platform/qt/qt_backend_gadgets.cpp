// The Qt backend's gadgets (platform/ui_gadgets.h): the controls, the status
// bar and the preview.
#include <QFrame>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>

#include "platform/qt/gadgets.h"
#include "platform/qt/list_gadgets.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/tool_gadgets.h"

namespace qtui {

namespace {

QRect ToQRect(ui::Rect r) { return QRect(r.x, r.y, r.w, r.h); }

QWidget* StatusBarOf(QWidget* window) {
  return window->findChild<QWidget*>(kStatusBarName, Qt::FindDirectChildrenOnly);
}

}  // namespace

void QtBackend::AddGadget(int window, int id, WidgetKind kind, QWidget* gadget,
                          std::string_view text, unsigned flags) {
  // The status bar stays on top of gadgets placed after it.
  if (QWidget* bar = StatusBarOf(registry_.WindowWidget(window))) bar->raise();
  if (id == 0) return;  // unnumbered: never addressed again
  Entry* entry = registry_.Add(id, gadget, kind, window);
  if (!entry) return;
  entry->text = std::string(text);
  entry->flags = flags;
}

void QtBackend::AddFrame(int window, int id, ui::Rect r, std::string_view caption) {
  Post([this, window, id, r, caption = std::string(caption)] {
    if (QWidget* parent = registry_.WindowWidget(window))
      AddGadget(window, id, WidgetKind::Frame, MakeFrame(parent, r, caption), caption, 0);
  });
}

void QtBackend::AddButton(int window, int id, ui::Rect r, std::string_view caption,
                          unsigned flags) {
  Post([this, window, id, r, flags, caption = std::string(caption)] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    QPushButton* button = MakeButton(parent, r, caption, flags);
    if (id != 0)
      QObject::connect(button, &QPushButton::clicked, hub_.get(), [this, id, window] {
        hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
      });
    AddGadget(window, id, WidgetKind::Button, button, caption, flags);
  });
}

void QtBackend::AddText(int window, int id, ui::Rect r, std::string_view text, unsigned flags) {
  Post([this, window, id, r, flags, text = std::string(text)] {
    if (QWidget* parent = registry_.WindowWidget(window))
      AddGadget(window, id, WidgetKind::Text, MakeText(parent, r, text, flags), text, flags);
  });
}

void QtBackend::AddTextField(int window, int id, ui::Rect r, std::string_view text,
                             unsigned flags) {
  Post([this, window, id, r, flags, text = std::string(text)] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    auto* field = static_cast<QLineEdit*>(MakeTextField(parent, r, text, flags));
    // Only the user's edits are reported, not the program's SetGadgetText.
    if (id != 0)
      QObject::connect(field, &QLineEdit::textEdited, hub_.get(), [this, id, window] {
        hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Change});
      });
    AddGadget(window, id, WidgetKind::TextField, field, text, flags);
  });
}

void QtBackend::AddImageView(int window, int id, ui::Rect r) {
  Post([this, window, id, r] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    QWidget* view = MakeImageView(parent, r, [this, id, window] {
      if (id != 0) hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
    });
    AddGadget(window, id, WidgetKind::ImageView, view, {}, 0);
  });
}

void QtBackend::AddPicture(int window, int id, ui::Rect r) {
  QWidget* parent = registry_.WindowWidget(window);
  if (!parent) return;
  QWidget* view = MakeImageView(parent, r, [this, id, window] {
    hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Click});
  });
  // Without a frame the image's first pixel is the widget's own: it lies
  // exactly at (r.x, r.y), not where the bordered view's frame would begin.
  static_cast<QFrame*>(view)->setFrameStyle(QFrame::NoFrame);
  view->setGeometry(r.x, r.y, r.w, r.h);
  AddGadget(window, id, WidgetKind::ImageView, view, {}, 0);
}

void QtBackend::AddTrackBar(int window, int id, ui::Rect r, int min, int max) {
  QWidget* parent = registry_.WindowWidget(window);
  if (!parent) return;
  QSlider* slider = MakeTrackBar(parent, r, min, max);
  // Only the user's moves are reported, not SetGadgetValue.
  QObject::connect(slider, &QSlider::valueChanged, hub_.get(), [this, id, window] {
    hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Change});
  });
  AddGadget(window, id, WidgetKind::Text, slider, {}, 0);
}

void QtBackend::AddPanel(int window, int id, ui::Rect r, const std::vector<std::string>& pages,
                         const std::vector<int>& pageWindows) {
  QWidget* parent = registry_.WindowWidget(window);
  if (!parent) return;
  std::vector<QWidget*> pageWidgets;
  QTabWidget* panel = MakePanel(parent, r, pages, &pageWidgets);
  QObject::connect(panel, &QTabWidget::currentChanged, hub_.get(), [this, id, window] {
    hub_->Push({ui::kGadget, id, window, ui::GadgetEvent::Change});
  });
  AddGadget(window, id, WidgetKind::Frame, panel, {}, 0);
  for (std::size_t i = 0; i < pageWidgets.size() && i < pageWindows.size(); ++i)
    registry_.Add(pageWindows[i], pageWidgets[i], WidgetKind::Window, window);
}

void QtBackend::AddInsetPanel(int window, int id, ui::Rect r) {
  Post([this, window, id, r] {
    if (QWidget* parent = registry_.WindowWidget(window))
      AddGadget(window, id, WidgetKind::InsetPanel, MakeInsetPanel(parent, r), {}, 0);
  });
}

void QtBackend::MoveGadget(int id, ui::Rect r) {
  Post([this, id, r] {
    if (Entry* gadget = registry_.Gadget(id)) PlaceGadget(gadget->widget, r);
  });
}

bool QtBackend::IsGadget(int id) {
  return Call([&] { return registry_.Gadget(id) != nullptr; });
}

void QtBackend::DisableGadget(int id, bool disabled) {
  Post([this, id, disabled] {
    if (Entry* gadget = registry_.Gadget(id)) gadget->widget->setEnabled(!disabled);
  });
}

void QtBackend::SetGadgetText(int id, std::string_view text) {
  Post([this, id, text = std::string(text)] {
    if (Entry* gadget = registry_.Gadget(id)) {
      gadget->text = text;
      SetGadgetCaption(gadget->widget, text);
    }
  });
}

std::string QtBackend::GadgetText(int id) {
  return Call([&] {
    Entry* gadget = registry_.Gadget(id);
    if (!gadget) return std::string();
    // The user may have typed into a field since the program set it.
    if (auto* field = qobject_cast<QLineEdit*>(gadget->widget)) return field->text().toStdString();
    return gadget->text;
  });
}

void QtBackend::SetGadgetState(int id, int state) {
  Post([this, id, state] {
    Entry* gadget = registry_.Gadget(id);
    if (!gadget) return;
    gadget->state = state;
    if (IsListKind(gadget->kind)) SelectItem(gadget->widget, state);
    if (auto* button = qobject_cast<QPushButton*>(gadget->widget); button && button->isCheckable())
      button->setChecked(state != 0);
  });
}

int QtBackend::GadgetState(int id) {
  return Call([&] {
    Entry* gadget = registry_.Gadget(id);
    if (!gadget) return 0;
    if (IsListKind(gadget->kind)) return SelectedItem(gadget->widget);
    if (auto* button = qobject_cast<QPushButton*>(gadget->widget); button && button->isCheckable())
      return button->isChecked() ? 1 : 0;
    return gadget->state;
  });
}

void QtBackend::SetGadgetValue(int id, int value) {
  Entry* gadget = registry_.Gadget(id);
  if (!gadget) return;
  QWidget* w = gadget->widget;
  const QSignalBlocker quiet(w);
  if (auto* slider = qobject_cast<QSlider*>(w))
    slider->setValue(value);
  else if (auto* panel = qobject_cast<QTabWidget*>(w))
    panel->setCurrentIndex(value);
}

int QtBackend::GadgetValue(int id) {
  Entry* gadget = registry_.Gadget(id);
  if (!gadget) return 0;
  QWidget* w = gadget->widget;
  if (auto* slider = qobject_cast<QSlider*>(w)) return slider->value();
  if (auto* panel = qobject_cast<QTabWidget*>(w)) return panel->currentIndex();
  return 0;
}

void QtBackend::SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // Copied now: the caller's pixels may be gone by the time a queued call runs.
  std::vector<std::uint32_t> copy(pixels, pixels + static_cast<std::size_t>(width) * height);
  Post([this, id, width, height, copy = std::move(copy)] {
    Entry* gadget = registry_.Gadget(id);
    if (gadget && gadget->kind == WidgetKind::ImageView)
      SetImage(gadget->widget, copy.data(), width, height);
  });
}

void QtBackend::SetGadgetBackground(int id, std::uint32_t rgb) {
  Entry* gadget = registry_.Gadget(id);
  if (!gadget) return;
  QWidget* w = gadget->widget;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(rgb & 0xFFFFFFu));
  // Black text on dark colours would vanish: the caption follows the colour.
  const int luma =
      (299 * ((rgb >> 16) & 255) + 587 * ((rgb >> 8) & 255) + 114 * (rgb & 255)) / 1000;
  palette.setColor(QPalette::WindowText, luma < 128 ? Qt::white : Qt::black);
  w->setPalette(palette);
  w->setAutoFillBackground(true);
  w->update();
}

void QtBackend::WatchFocus(int id) {
  if (Entry* gadget = registry_.Gadget(id))
    ToolFilter().WatchFocus(gadget->widget, id, gadget->window);
}

void QtBackend::SelectAllText(int id) {
  Entry* gadget = registry_.Gadget(id);
  if (!gadget) return;
  if (auto* field = qobject_cast<QLineEdit*>(gadget->widget)) {
    // A click that gave the field its focus places the cursor after the
    // focus event: select once that click is over.
    QPointer<QLineEdit> guarded(field);
    field->selectAll();
    QMetaObject::invokeMethod(
        field,
        [guarded] {
          if (guarded) guarded->selectAll();
        },
        Qt::QueuedConnection);
  }
}

void QtBackend::AddStatusBar(int window, int id, const std::vector<int>& fieldWidths) {
  Post([this, window, id, fieldWidths] {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return;
    delete StatusBarOf(parent);  // one per window
    QWidget* bar = MakeStatusBar(parent, fieldWidths);
    bar->setObjectName(kStatusBarName);
    if (Entry* entry = registry_.Add(id, bar, WidgetKind::StatusBar, window))
      entry->fields.resize(fieldWidths.size());
  });
}

void QtBackend::SetStatusText(int statusBar, int field, std::string_view text) {
  Post([this, statusBar, field, text = std::string(text)] {
    Entry* bar = registry_.StatusBar(statusBar);
    if (!bar || field < 0 || field >= static_cast<int>(bar->fields.size())) return;
    bar->fields[field] = text;
    SetStatusField(bar->widget, field, text);
  });
}

std::string QtBackend::StatusText(int statusBar, int field) {
  return Call([&] {
    Entry* bar = registry_.StatusBar(statusBar);
    if (!bar || field < 0 || field >= static_cast<int>(bar->fields.size())) return std::string();
    return bar->fields[field];
  });
}

ui::FramePresenter* QtBackend::OpenPreview(int window, ui::Rect r) {
  return Call([&]() -> ui::FramePresenter* {
    QWidget* parent = registry_.WindowWidget(window);
    if (!parent) return nullptr;
    std::unique_ptr<PreviewPresenter>& presenter = presenters_[window];
    if (!presenter) {
      auto isForeground = [this](QWindow* focus) {
        for (int id : foregroundWindows_) {
          QWidget* w = registry_.WindowWidget(id);
          if (w && w->windowHandle() == focus) return true;
        }
        return false;
      };
      presenter = std::make_unique<PreviewPresenter>(isForeground, recorder_.get());
    }
    presenter->Attach(parent, ToQRect(r));
    if (QWidget* bar = StatusBarOf(parent)) bar->raise();
    return presenter.get();
  });
}

}  // namespace qtui
