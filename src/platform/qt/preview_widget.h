#pragma once
// The image view of the simulated screens. The render thread hands frames
// to the presenter; the GUI thread paints the newest one. Neither side waits
// for the other: the mutex is held only to copy a frame in or to draw it.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/qt/pointer_reader.h"
#include "platform/ui.h"

class QWindow;

namespace qtui {

class PreviewPresenter;

class PreviewWidget : public QWidget {
 public:
  PreviewWidget(QWidget* window, PreviewPresenter* presenter);
  ~PreviewWidget() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PreviewPresenter* presenter_;
};

// Lives on the GUI thread as a QObject and outlives the widgets it shows
// frames in, so the render thread can post to it even while its window is
// being closed. It goes with the backend: the render thread has to have
// stopped by then.
class PreviewPresenter : public QObject, public ui::FramePresenter {
 public:
  // `isForeground` tells whether a focus window is one of those that keep
  // the preview in front (the main window, the skin editor). `recorder` is null on X11, where the
  // pointer is asked from the X server instead.
  PreviewPresenter(std::function<bool(QWindow*)> isForeground, const QtPointerRecorder* recorder);
  ~PreviewPresenter() override;

  // GUI thread: shows the frames in a new widget at `rect` of `window`,
  // replacing the previous widget.
  void Attach(QWidget* window, QRect rect);
  QWidget* Widget() const { return widget_; }

  void Present(const std::uint32_t* pixels, int width, int height, int stride) override;
  ui::PreviewState State() override;
  ui::PointerState Pointer() override;

  // GUI thread: each frame pixel is painted as a zoom x zoom block (the
  // widget's geometry is the caller's), and the pointer is divided back.
  void SetZoom(int zoom);

  // Frames that differed from the one before (any thread); paints done (GUI).
  long Frames() const { return frames_.load(); }
  long Paints() const { return paints_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class PreviewWidget;
  // `whole`: the paint covers the whole widget (not a part an expose or a
  // repaint of a region asked for).
  void Paint(QPainter& painter, QSize area, bool whole);
  void Detached(PreviewWidget* widget);
  void UpdateGeometry();
  void UpdateForeground(QWindow* focus);

  // GUI thread.
  std::function<bool(QWindow*)> isForeground_;
  QPointer<PreviewWidget> widget_;
  QPointer<QWidget> window_;
  long paints_ = 0;
  long paintedFrame_ = 0;  // the ready frame last painted over the whole widget, 0: none

  // Render thread only: the last frame, to skip unchanged ones.
  std::vector<std::uint32_t> previous_;
  int previousWidth_ = 0, previousHeight_ = 0;

  // Shared.
  std::mutex mutex_;
  std::vector<std::uint32_t> ready_;  // 0xffRRGGBB, guarded by mutex_
  int readyWidth_ = 0, readyHeight_ = 0;
  long readyFrame_ = 0;  // counts the frames put into ready_, guarded by mutex_
  std::atomic<bool> repaintPending_{false};
  std::atomic<long> frames_{0};
  std::atomic<bool> minimised_{false};
  std::atomic<bool> foreground_{false};
  std::atomic<bool> shown_{false};              // the widget exists in a visible window
  std::atomic<std::int64_t> clientOrigin_{0};   // global, packed x << 32 | y
  std::atomic<std::int64_t> clientSize_{0};     // packed w << 32 | h
  std::atomic<std::int64_t> previewOffset_{0};  // in the client area, packed
  std::atomic<double> devicePixelRatio_{1.0};
  std::atomic<int> zoom_{1};
  const QtPointerRecorder* recorder_;
};

}  // namespace qtui
