/*
 * Gets the global pointer position and the state of two mouse buttons by two routes that share one
 * result type. One sends a query to the X server and blocks until the reply is there. The other
 * filters the application's mouse events, packs what they carry into two atomics and unpacks them
 * for whoever reads. Both leave known false when they have no usable position, so a caller tests
 * it before using x and y.
 */
#include "platform/qt/pointer_reader.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>

namespace qtui {

namespace {
constexpr unsigned kKnown = 1, kPrimary = 2, kSecondary = 4;
}

// ---- X11 -------------------------------------------------------------------------

XcbPointerReader::~XcbPointerReader() {
  if (connection_) xcb_disconnect(connection_);
}

GlobalPointer XcbPointerReader::Read() {
  // A connection error is final for this reader: later calls return an unknown pointer without
  // connecting again.
  if (failed_) return {};
  if (!connection_) {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    // xcb_connect does not return null on failure but an object in an error state, which the
    // destructor still has to disconnect.
    if (xcb_connection_has_error(connection_)) {
      failed_ = true;
      return {};
    }
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screen.rem; ++i) xcb_screen_next(&screen);
    root_ = screen.data->root;
  }
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
  if (!reply) {
    if (xcb_connection_has_error(connection_)) failed_ = true;  // the server went away
    return {};
  }
  GlobalPointer out;
  // With several X screens the pointer may be on another one than root_, and its coordinates then
  // do not belong to this screen.
  out.known = reply->same_screen != 0;
  out.x = reply->root_x;
  out.y = reply->root_y;
  out.primary = reply->mask & XCB_BUTTON_MASK_1;
  out.secondary = reply->mask & XCB_BUTTON_MASK_3;
  // xcb allocates the reply with malloc and leaves freeing it to the caller.
  std::free(reply);
  return out;
}

// ---- Qt's own state ------------------------------------------------------------------

QtPointerRecorder::QtPointerRecorder() { QCoreApplication::instance()->installEventFilter(this); }

QtPointerRecorder::~QtPointerRecorder() {
  // The application object may be gone before the recorder, and instance() is null then.
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

GlobalPointer QtPointerRecorder::Read() const {
  const std::int64_t position = position_.load(std::memory_order_relaxed);
  const unsigned flags = flags_.load(std::memory_order_relaxed);
  GlobalPointer out;
  out.known = flags & kKnown;
  out.x = static_cast<std::int32_t>(position >> 32);
  out.y = static_cast<std::int32_t>(position & 0xffffffff);
  out.primary = flags & kPrimary;
  out.secondary = flags & kSecondary;
  return out;
}

bool QtPointerRecorder::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      // Qt hands each event to the widget under the pointer and then to its
      // parents; the global position is the same for all of them.
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint global = mouse->globalPosition().toPoint();
      // The unsigned cast keeps a negative y out of the high half: y = -1 becomes 0xffffffff,
      // where sign extension would set all the bits of x as well.
      position_.store(
          (static_cast<std::int64_t>(global.x()) << 32) | static_cast<std::uint32_t>(global.y()),
          std::memory_order_relaxed);
      flags_.store(kKnown | ((mouse->buttons() & Qt::LeftButton) ? kPrimary : 0) |
                       ((mouse->buttons() & Qt::RightButton) ? kSecondary : 0),
                   std::memory_order_relaxed);
      break;
    }
    case QEvent::Leave: {
      // Leaving a top-level window: no more positions arrive until the
      // pointer is back, so the last one no longer tells where it is.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->isWindow()) flags_.fetch_and(~kKnown, std::memory_order_relaxed);
      break;
    }
    default: break;
  }
  // False lets the event go on to its receiver; the recorder only listens.
  return false;
}

}  // namespace qtui
