#pragma once
// The pointer's global position and buttons, read from the render thread.
// On X11 the render thread asks the X server over a connection of its own
// (X reports logical buttons, so swapped mouse buttons are honoured); on
// platforms without a global pointer query, the state Qt last delivered is
// recorded on the GUI thread and read from atomics.
#include <QObject>
#include <atomic>
#include <cstdint>

struct xcb_connection_t;

namespace qtui {

struct GlobalPointer {
  bool known = false;  // the position is valid
  int x = 0, y = 0;    // X11: device pixels; otherwise Qt's global coordinates
  bool primary = false;
  bool secondary = false;
};

// Queries the X server. Not thread-safe: one reader per calling thread (the
// render thread); the connection opens on the first Read.
class XcbPointerReader {
 public:
  XcbPointerReader() = default;
  ~XcbPointerReader();
  XcbPointerReader(const XcbPointerReader&) = delete;
  XcbPointerReader& operator=(const XcbPointerReader&) = delete;
  GlobalPointer Read();

 private:
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  bool failed_ = false;
};

// An application-wide event filter that keeps the last mouse position and
// buttons Qt delivered. Read() may be called from any thread.
class QtPointerRecorder : public QObject {
 public:
  QtPointerRecorder();
  ~QtPointerRecorder() override;
  GlobalPointer Read() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::atomic<std::int64_t> position_{0};  // x in the high half, y in the low
  std::atomic<unsigned> flags_{0};         // kKnown | kPrimary | kSecondary
};

}  // namespace qtui
