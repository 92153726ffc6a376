/*
 * Carries frames from the render thread to a widget and answers pointer queries in frame pixels.
 * Present skips a frame equal to the last one, copies a changed one into a buffer under the mutex
 * and queues at most one repaint, and Paint draws that buffer on the GUI thread. Geometry, zoom,
 * foreground and minimised state go the other way: GUI-thread handlers store them in atomics, and
 * State and Pointer read those without touching a widget. Attach connects the presenter to a
 * window and may be called again to move the frames to a new widget.
 */
#include "platform/qt/preview_widget.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/qt/thread_handoff.h"
#include "platform/zoom_math.h"

namespace qtui {

namespace {

// Puts two ints into one 64-bit value so that one atomic store changes both, and a reader never
// gets a new x with an old y. The unsigned cast keeps a negative b from spilling into a: Pack(3,
// -1) is 0x00000003ffffffff, from which High gives 3 and Low gives -1.
std::int64_t Pack(int a, int b) {
  return (static_cast<std::int64_t>(a) << 32) | static_cast<std::uint32_t>(b);
}
int High(std::int64_t packed) { return static_cast<std::int32_t>(packed >> 32); }
int Low(std::int64_t packed) { return static_cast<std::int32_t>(packed & 0xffffffff); }

}  // namespace

// ---- PreviewWidget -----------------------------------------------------------------

PreviewWidget::PreviewWidget(QWidget* window, PreviewPresenter* presenter)
    : QWidget(window), presenter_(presenter) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted
}

// Runs before the base destructors clear the QPointers to this widget, so Detached can still
// compare it with widget_. The presenter has to be alive at this point.
PreviewWidget::~PreviewWidget() { presenter_->Detached(this); }

void PreviewWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The paint is whole when nothing of the widget is left outside the event's region. In a widget
  // of 100x50, a region of 100x20 leaves 100x30 over, so that paint is partial.
  presenter_->Paint(painter, size(), QRegion(rect()).subtracted(event->region()).isEmpty());
}

// ---- PreviewPresenter ----------------------------------------------------------------

PreviewPresenter::PreviewPresenter(std::function<bool(QWindow*)> isForeground,
                                   const QtPointerRecorder* recorder)
    : isForeground_(std::move(isForeground)), recorder_(recorder) {
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
          [this](QWindow* focus) { UpdateForeground(focus); });
}

// The widget goes while the members still exist, since its destructor calls Detached. If its
// window has already deleted it, the pointer is null and nothing happens.
PreviewPresenter::~PreviewPresenter() { delete widget_.data(); }

void PreviewPresenter::Attach(QWidget* window, QRect rect) {
  // This runs Detached, which clears shown_ and minimised_; UpdateGeometry sets them again from
  // the new window.
  delete widget_.data();
  if (window_ && window_ != window) window_->removeEventFilter(this);
  window_ = window;
  window->installEventFilter(this);
  widget_ = new PreviewWidget(window, this);
  // The new widget has drawn nothing yet. With the old number left in place, a queued repaint
  // could take the frame for painted and skip it.
  paintedFrame_ = 0;
  widget_->setGeometry(rect);
  widget_->show();
  UpdateGeometry();
  UpdateForeground(QGuiApplication::focusWindow());
}

void PreviewPresenter::Detached(PreviewWidget* widget) {
  if (widget_ != widget) return;  // an older widget of this presenter
  shown_.store(false);
  minimised_.store(false);
}

void PreviewPresenter::Paint(QPainter& painter, QSize area, bool whole) {
  ++paints_;
  std::lock_guard lock(mutex_);
  // A partial paint leaves the number alone, because the rest of the widget may still show an
  // older frame.
  if (whole) paintedFrame_ = readyFrame_;
  const int zoom = zoom_.load(std::memory_order_relaxed);
  const int shownWidth = readyWidth_ * zoom, shownHeight = readyHeight_ * zoom;
  if (readyWidth_ > 0) {
    // The image refers to the memory of ready_ without copying it, so the lock has to be held
    // until drawing is done.
    const QImage frame(reinterpret_cast<const uchar*>(ready_.data()), readyWidth_, readyHeight_,
                       readyWidth_ * 4, QImage::Format_RGB32);
    if (zoom == 1) {
      painter.drawImage(0, 0, frame);
    } else {
      // Pixels repeated, never smoothed: an author checks single pixels.
      painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
      painter.drawImage(QRect(0, 0, shownWidth, shownHeight), frame);
    }
  }
  // Whatever the frame does not cover stays black.
  if (area.width() > shownWidth)
    painter.fillRect(shownWidth, 0, area.width() - shownWidth, area.height(), Qt::black);
  // The right bar has the full height, so the bottom one stops at the frame's edge. A 320x200
  // frame at zoom 2 in an area of 700x420 gets a bar of 60x420 on the right and one of 640x20
  // below. Before the first frame both shown sizes are 0 and the right bar covers the whole area.
  if (area.height() > shownHeight)
    painter.fillRect(0, shownHeight, std::min(area.width(), shownWidth),
                     area.height() - shownHeight, Qt::black);
}

void PreviewPresenter::Present(const std::uint32_t* pixels, int width, int height, int stride) {
  if (width <= 0 || height <= 0) return;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  bool same = width == previousWidth_ && height == previousHeight_;
  // stride counts pixels, not bytes, and may exceed width; previous_ is stored without gaps. The
  // loop ends at the first row that differs.
  for (int y = 0; same && y < height; ++y)
    same = std::memcmp(pixels + static_cast<std::size_t>(y) * stride,
                       previous_.data() + static_cast<std::size_t>(y) * width, rowBytes) == 0;
  if (same) return;  // nothing changed: no copy, no repaint

  previous_.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    std::memcpy(previous_.data() + static_cast<std::size_t>(y) * width,
                pixels + static_cast<std::size_t>(y) * stride, rowBytes);
  previousWidth_ = width;
  previousHeight_ = height;
  {
    // Only this thread uses previous_, so comparing and copying above need no lock, and a paint is
    // held up just for this part.
    std::lock_guard lock(mutex_);
    ready_.resize(previous_.size());
    // Qt's RGB32 wants the unused top byte set.
    std::transform(previous_.begin(), previous_.end(), ready_.begin(),
                   [](std::uint32_t p) { return p | 0xff000000u; });
    readyWidth_ = width;
    readyHeight_ = height;
    ++readyFrame_;
  }
  frames_.fetch_add(1);
  // One repaint in flight is enough: it draws whatever frame is newest then.
  // It is not asked for when a paint of the whole widget has drawn that frame
  // meanwhile: the window's first paint (its expose) often comes after the
  // first frame was handed over and shows it already.
  if (!repaintPending_.exchange(true)) {
    InvokeOn(
        this,
        [this] {
          // Cleared before the frame numbers are compared: a frame presented from here on queues a
          // call of its own. Cleared afterwards, a frame arriving in between could stay undrawn.
          repaintPending_.store(false);
          bool painted;
          {
            std::lock_guard lock(mutex_);
            painted = paintedFrame_ == readyFrame_;
          }
          if (widget_ && !painted) widget_->update();
        },
        Qt::QueuedConnection);
  }
}

ui::PreviewState PreviewPresenter::State() {
  return {minimised_.load(std::memory_order_relaxed), foreground_.load(std::memory_order_relaxed)};
}

ui::PointerState PreviewPresenter::Pointer() {
  GlobalPointer global;
  double scale = 1.0;
  if (recorder_) {
    global = recorder_->Read();
  } else {
    // One X connection per calling thread: the render thread samples each
    // frame, and a skin module may ask from the main thread as well.
    thread_local XcbPointerReader reader;
    global = reader.Read();
    scale = devicePixelRatio_.load(std::memory_order_relaxed);  // X gives device pixels
  }
  ui::PointerState out;
  out.primary = global.primary;
  out.secondary = global.secondary;
  // The buttons are already filled in, so they are reported even when the position is not.
  if (!global.known || !shown_.load() || minimised_.load()) return out;
  // floor rounds down on both sides of zero, where a plain cast would turn -0.5 into 0 and shift a
  // pointer left of the origin inside. With scale 1.5, device pixel 301 becomes 200.
  const int x = static_cast<int>(std::floor(global.x / scale));
  const int y = static_cast<int>(std::floor(global.y / scale));
  const std::int64_t origin = clientOrigin_.load(), size = clientSize_.load();
  const int cx = x - High(origin), cy = y - Low(origin);
  // The test is against the window's client area, not the preview, so the difference passed on
  // below can be negative when the pointer is left of or above the preview.
  if (cx < 0 || cy < 0 || cx >= High(size) || cy >= Low(size)) return out;
  const std::int64_t offset = previewOffset_.load();
  const int zoom = zoom_.load(std::memory_order_relaxed);
  out.x = platform::UnzoomCoordinate(cx - High(offset), zoom);
  out.y = platform::UnzoomCoordinate(cy - Low(offset), zoom);
  return out;
}

bool PreviewPresenter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::WindowStateChange:
      // Another screen can have another device pixel ratio, which Pointer divides by.
      case QEvent::ScreenChangeInternal: UpdateGeometry(); break;
      default: break;
    }
  }
  return false;
}

void PreviewPresenter::UpdateGeometry() {
  if (!window_ || !widget_) return;
  const QPoint origin = window_->mapToGlobal(QPoint(0, 0));
  const QPoint offset = widget_->mapTo(window_.data(), QPoint(0, 0));
  clientOrigin_.store(Pack(origin.x(), origin.y()));
  clientSize_.store(Pack(window_->width(), window_->height()));
  previewOffset_.store(Pack(offset.x(), offset.y()));
  devicePixelRatio_.store(window_->devicePixelRatioF());
  minimised_.store(window_->isMinimized());
  shown_.store(window_->isVisible());
}

void PreviewPresenter::SetZoom(int zoom) {
  // Zero and negative values become 1, so the painted size never collapses and Pointer does not
  // pass on a zoom of 0.
  zoom_.store(std::max(1, zoom));
  UpdateGeometry();  // the preview moved inside the window
  if (widget_) widget_->update();
}

void PreviewPresenter::UpdateForeground(QWindow* focus) {
  // focus is null when no window of this application has the focus; isForeground_ is not asked
  // then.
  foreground_.store(focus && isForeground_(focus));
}

}  // namespace qtui
