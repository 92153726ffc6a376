#include "platform/qt/gadgets.h"

#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QSizePolicy>
#include <QTextLayout>
#include <QTextOption>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace qtui {

namespace {

constexpr const char* kCaptionLabel = "tavrelCaption";
constexpr int kWrappedTextMargin = 8;

QRect ToQRect(ui::Rect r) { return QRect(r.x, r.y, r.w, r.h); }

template <class W>
W* Place(W* gadget, ui::Rect r) {
  gadget->setGeometry(ToQRect(r));
  gadget->show();  // children added to a visible window are not shown by Qt
  return gadget;
}

QLabel* PlainLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // never read "<b>" in a skin name as markup
  return label;
}

class ImageView : public QLabel {
 public:
  ImageView(QWidget* parent, std::function<void()> clicked)
      : QLabel(parent), clicked_(std::move(clicked)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
      clicked_();
    QLabel::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> clicked_;
};

// A label whose text wraps inside it: at word boundaries, and inside a word
// only where one word is wider than the label (a long skin name without
// spaces; QLabel's own word wrap never breaks a word, so a centred long name
// was clipped on both sides). A text taller than the label gets a vertical
// scroll bar, so a long licence can be read to its end.
class WrappingLabel : public QLabel {
 public:
  explicit WrappingLabel(QWidget* parent)
      : QLabel(parent), bar_(new QScrollBar(Qt::Vertical, this)) {
    bar_->hide();
    QObject::connect(bar_, &QScrollBar::valueChanged, this, [this] { update(); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    drawFrame(&painter);
    QRect area = TextArea(false);
    QTextLayout layout;
    int height = Layout(layout, area.width());
    const bool scrolls = height > area.height();
    if (scrolls) {
      area = TextArea(true);
      height = Layout(layout, area.width());
    }
    const QRect inside = contentsRect();
    bar_->setGeometry(inside.right() - bar_->sizeHint().width() + 1, inside.top(),
                      bar_->sizeHint().width(), inside.height());
    bar_->setRange(0, scrolls ? height - area.height() : 0);
    bar_->setPageStep(area.height());
    bar_->setSingleStep(fontMetrics().lineSpacing());
    bar_->setVisible(scrolls);
    painter.setPen(palette().color(foregroundRole()));
    painter.setClipRect(area);
    layout.draw(&painter, QPointF(area.left(), area.top() - (scrolls ? bar_->value() : 0)));
  }
  void wheelEvent(QWheelEvent* event) override {
    if (bar_->isVisible()) {
      bar_->setValue(bar_->value() - event->angleDelta().y() / 120 * 3 * bar_->singleStep());
      event->accept();
    } else {
      QLabel::wheelEvent(event);
    }
  }

 private:
  QRect TextArea(bool withBar) const {
    const int m = margin();
    QRect area = contentsRect().adjusted(m, m, -m, -m);
    if (withBar) area.setRight(area.right() - bar_->sizeHint().width());
    return area;
  }
  // Lays the text out in lines of `width` and returns its height.
  int Layout(QTextLayout& layout, int width) const {
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(y));
  }

  QScrollBar* bar_;
};

// A status field shows as much of its text as fits, with an ellipsis in the
// middle of one that does not (a long path keeps its file name); the whole
// text is its tooltip. Its width is the bar's business, never its text's.
class StatusField : public QLabel {
 public:
  explicit StatusField(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(indent(), 0, 0, 0);
    QString line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, static_cast<int>(alignment()),
                     fontMetrics().elidedText(line, Qt::ElideMiddle, area.width()));
  }
};

// The bar shares its width among its fields in the proportions of the
// widths they were made with (a width of 0 or less: what the others leave
// of the window's width at the time), whatever width the window has.
class StatusBarFrame : public QFrame {
 public:
  StatusBarFrame(QWidget* window, const std::vector<int>& widths) : QFrame(window) {
    int given = 0;
    for (int w : widths) given += std::max(0, w);
    for (int w : widths) weights_.push_back(w > 0 ? w : std::max(1, window->width() - given));
  }
  void PlaceFields() {
    const QList<QLabel*> fields = findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    long total = 0;
    for (int w : weights_) total += w;
    long before = 0;
    for (qsizetype i = 0; i < fields.size() && i < static_cast<qsizetype>(weights_.size()); ++i) {
      const int x = total > 0 ? static_cast<int>(before * width() / total) : 0;
      before += weights_[static_cast<std::size_t>(i)];
      const int right = total > 0 ? static_cast<int>(before * width() / total) : width();
      fields[i]->setGeometry(x, 2, std::max(0, right - x - 2), height() - 3);
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    PlaceFields();
  }

 private:
  std::vector<int> weights_;
};

// A pressed toggle button is drawn in the selection colours with a bold
// caption, so that the chosen one of a row of them stands out at a glance;
// a released one takes its window's colours and font again.
void MarkPressed(QPushButton* button, bool pressed) {
  QPalette colours;
  QFont font;
  if (pressed) {
    const QPalette& own = button->palette();
    colours.setColor(QPalette::Button, own.color(QPalette::Highlight));
    colours.setColor(QPalette::ButtonText, own.color(QPalette::HighlightedText));
    font.setBold(true);
  }
  // Only what is set here differs from the window; the rest (the zoomed
  // font size among it) is still inherited.
  button->setPalette(colours);
  button->setFont(font);
}

}  // namespace

QString DisplayText(std::string_view utf8) {
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QWidget* MakeFrame(QWidget* window, ui::Rect r, std::string_view caption) {
  if (caption.empty()) {
    auto* frame = new QFrame(window);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return Place(frame, r);
  }
  return Place(new QGroupBox(DisplayText(caption), window), r);
}

QPushButton* MakeButton(QWidget* window, ui::Rect r, std::string_view caption, unsigned flags) {
  auto* button = new QPushButton(window);
  button->setCheckable(flags & ui::kButtonToggle);
  button->setAutoDefault(false);
  if (flags & ui::kButtonToggle)
    QObject::connect(button, &QPushButton::toggled, button,
                     [button](bool pressed) { MarkPressed(button, pressed); });
  if (flags & ui::kButtonDefault) {
    // A plain window has no default button of its own: Return and Enter
    // anywhere in it press this one, as in a dialog.
    button->setDefault(true);
    for (QKeyCombination key : {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter)}) {
      auto* shortcut = new QShortcut(QKeySequence(key), button);
      shortcut->setContext(Qt::WindowShortcut);
      QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled() && button->isVisible()) button->click();
      });
    }
  }
  if (flags & ui::kButtonMultiLine) {
    // QPushButton neither wraps nor centres several lines; a label inside
    // does both and lets the clicks through to the button.
    QLabel* label = PlainLabel(button);
    label->setObjectName(kCaptionLabel);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setGeometry(QRect(0, 0, r.w, r.h).adjusted(4, 2, -4, -2));
  }
  SetGadgetCaption(button, caption);
  return Place(button, r);
}

QWidget* MakeText(QWidget* window, ui::Rect r, std::string_view text, unsigned flags) {
  QLabel* label = (flags & ui::kTextWrap) ? new WrappingLabel(window) : PlainLabel(window);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(((flags & ui::kTextCentred) ? Qt::AlignHCenter : Qt::AlignLeft) |
                      Qt::AlignTop);
  label->setWordWrap(flags & ui::kTextWrap);
  if (flags & ui::kTextBorder) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A bordered text of several lines (a licence) keeps its lines off the
    // border; a one-line value box only a pixel.
    label->setMargin((flags & ui::kTextWrap) ? kWrappedTextMargin : 1);
  }
  label->setText(DisplayText(text));
  return Place(label, r);
}

QWidget* MakeTextField(QWidget* window, ui::Rect r, std::string_view text, unsigned flags) {
  auto* field = new QLineEdit(window);
  field->setReadOnly(flags & ui::kTextReadOnly);
  if (flags & ui::kTextDigitsOnly)
    field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
  if (flags & ui::kTextCentred) field->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  SetGadgetCaption(field, text);
  return Place(field, r);
}

QWidget* MakeImageView(QWidget* window, ui::Rect r, std::function<void()> clicked) {
  auto* view = new ImageView(window, std::move(clicked));
  view->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The sunken frame lies around the rectangle, not inside it: an image of
  // the rectangle's size shows every pixel, at the rectangle's place.
  const int f = view->frameWidth();
  return Place(view, {r.x - f, r.y - f, r.w + 2 * f, r.h + 2 * f});
}

void SetImage(QWidget* imageView, const std::uint32_t* pixels, int width, int height) {
  auto* view = qobject_cast<QLabel*>(imageView);
  if (!view || width <= 0 || height <= 0) return;
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      row[x] = pixels[static_cast<std::size_t>(y) * width + x] | 0xff000000u;
  }
  view->setPixmap(QPixmap::fromImage(image));
}

void SetGadgetCaption(QWidget* gadget, std::string_view text) {
  if (auto* field = qobject_cast<QLineEdit*>(gadget)) {
    // A one-line field shows its text as one line.
    field->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return;
  }
  const QString shown = DisplayText(text);
  if (auto* button = qobject_cast<QPushButton*>(gadget)) {
    if (auto* label = button->findChild<QLabel*>(kCaptionLabel, Qt::FindDirectChildrenOnly))
      label->setText(shown);
    else
      button->setText(shown);
  } else if (auto* label = qobject_cast<QLabel*>(gadget)) {
    label->setText(shown);
  } else if (auto* box = qobject_cast<QGroupBox*>(gadget)) {
    box->setTitle(shown);
  }
}

int StatusBarHeight(const QWidget* window) {
  return std::max(20, window->fontMetrics().height() + 6);
}

QWidget* MakeStatusBar(QWidget* window, const std::vector<int>& fieldWidths) {
  const int height = StatusBarHeight(window);
  auto* bar = new StatusBarFrame(window, fieldWidths);
  bar->setFrameStyle(QFrame::NoFrame);
  bar->setAutoFillBackground(true);  // hides whatever lies under it
  for (std::size_t i = 0; i < fieldWidths.size(); ++i) {
    auto* field = new StatusField(bar);
    field->setProperty(kPlacedByParent, true);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setIndent(3);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  bar->setGeometry(0, window->height() - height, window->width(), height);
  bar->PlaceFields();
  bar->show();
  bar->raise();
  return bar;
}

void SetStatusField(QWidget* statusBar, int field, std::string_view text) {
  const QList<QLabel*> fields = statusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  if (field < 0 || field >= fields.size()) return;
  const QString shown = DisplayText(text);
  fields[field]->setText(shown);
  fields[field]->setToolTip(shown);
}

}  // namespace qtui
