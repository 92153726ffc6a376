// The preview: frames presented from a render thread, the window state and
// the pointer as the render thread reads them.
#include <QDeadlineTimer>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <functional>
#include <thread>
#include <vector>

#include "qt_fixture.h"
#include "state/object_ids.h"

namespace {

using qttest::WaitUntil;

using QtPreview = qttest::QtFixture;

constexpr int kW = 256, kH = 392, kStride = 260;
const ui::Rect kPreviewRect{10, 20, kW, kH};

std::vector<std::uint32_t> Frame(std::uint32_t seed) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kStride) * kH, 0xdeadbe);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      pixels[y * kStride + x] = (static_cast<std::uint32_t>(x * 977 + y * 131) * seed) & 0xffffff;
  return pixels;
}

// Present as the render thread does it: from a thread of its own.
void PresentFromThread(ui::FramePresenter* presenter, const std::vector<std::uint32_t>& pixels) {
  std::thread render([&] { presenter->Present(pixels.data(), kW, kH, kStride); });
  render.join();
}

template <class T>
T FromThread(std::function<T()> read) {
  T value{};
  std::thread render([&] { value = read(); });
  render.join();
  return value;
}

int Mismatches(QWidget* preview, const std::vector<std::uint32_t>& pixels) {
  const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.size() != QSize(kW, kH)) return -1;
  int wrong = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) wrong += (shown.pixel(x, y) & 0xffffff) != pixels[y * kStride + x];
  return wrong;
}

class QtPreviewShown : public QtPreview {
 protected:
  void SetUp() override {
    QtPreview::SetUp();
    window_ = OpenTestWindow(ids::kMainWindow, 300, 440, 0,
                             ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowMinimiseBox |
                                 ui::kWindowCentred | ui::kWindowKeepsPreviewForeground);
    ASSERT_TRUE(window_);
    presenter_ = backend().PresenterOf(ids::kMainWindow);
    ASSERT_FALSE(presenter_);
    ASSERT_TRUE(backend().OpenPreview(ids::kMainWindow, kPreviewRect));
    presenter_ = backend().PresenterOf(ids::kMainWindow);
    preview_ = presenter_->Widget();
  }
  ui::PointerState PointerNow() {
    return FromThread<ui::PointerState>([this] { return presenter_->Pointer(); });
  }
  bool PointerAt(std::optional<int> x, std::optional<int> y) {
    return WaitUntil([&] {
      const ui::PointerState p = PointerNow();
      return p.x == x && p.y == y;
    });
  }

  QWidget* window_ = nullptr;
  qtui::PreviewPresenter* presenter_ = nullptr;
  QWidget* preview_ = nullptr;
};

TEST_F(QtPreviewShown, PresentedFramesArePaintedAndRepeatsSkipped) {
  ASSERT_TRUE(preview_);
  EXPECT_EQ(preview_->geometry(), QRect(10, 20, kW, kH));
  const auto first = Frame(3), second = Frame(5);

  const long paints = presenter_->Paints();
  PresentFromThread(presenter_, first);
  EXPECT_EQ(presenter_->Frames(), 1);
  ASSERT_TRUE(WaitUntil([&] { return presenter_->Paints() > paints; }));
  EXPECT_EQ(Mismatches(preview_, first), 0);

  // The same frame again: no copy counted, no repaint asked for.
  QTest::qWait(30);
  const long settled = presenter_->Paints();
  PresentFromThread(presenter_, first);
  QTest::qWait(50);
  EXPECT_EQ(presenter_->Frames(), 1);
  EXPECT_EQ(presenter_->Paints(), settled);

  PresentFromThread(presenter_, second);
  EXPECT_EQ(presenter_->Frames(), 2);
  ASSERT_TRUE(WaitUntil([&] { return presenter_->Paints() > settled; }));
  EXPECT_EQ(Mismatches(preview_, second), 0);
}

TEST_F(QtPreviewShown, AFrameAPaintOfTheWholePreviewShowedIsNotPaintedAgain) {
  ASSERT_TRUE(WaitUntil([&] { return presenter_->Paints() > 0; }));  // the window's first paint
  QTest::qWait(30);
  const auto first = Frame(7), second = Frame(9);

  // Painted whole (as the window's expose paints it) before the repaint the
  // hand-over asked for has run: that repaint is left out.
  PresentFromThread(presenter_, first);
  preview_->repaint();
  const long painted = presenter_->Paints();
  QTest::qWait(50);
  EXPECT_EQ(presenter_->Paints(), painted);

  // Painted in part: the rest still shows the frame before, so the repaint comes.
  PresentFromThread(presenter_, second);
  preview_->repaint(QRect(0, 0, 16, 16));
  const long partly = presenter_->Paints();
  ASSERT_TRUE(WaitUntil([&] { return presenter_->Paints() > partly; }));
  EXPECT_EQ(Mismatches(preview_, second), 0);
}

TEST_F(QtPreviewShown, ManyFramesFromARunningThreadEndOnTheNewest) {
  std::vector<std::vector<std::uint32_t>> frames;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) frames.push_back(Frame(seed * 2 + 1));
  std::atomic<bool> done{false};
  std::thread render([&] {
    for (const auto& f : frames) presenter_->Present(f.data(), kW, kH, kStride);
    done = true;
  });
  while (!done) backend().PollWindowEvent();  // the GUI keeps painting meanwhile
  render.join();
  EXPECT_EQ(presenter_->Frames(), 20);
  QTest::qWait(30);
  EXPECT_EQ(Mismatches(preview_, frames.back()), 0);
}

TEST_F(QtPreviewShown, PointerIsRelativeToThePreview) {
  QTest::mouseMove(preview_, QPoint(30, 40));
  EXPECT_TRUE(PointerAt(30, 40));
  // In the client area but left of and above the preview.
  QTest::mouseMove(window_, QPoint(3, 5));
  EXPECT_TRUE(PointerAt(3 - kPreviewRect.x, 5 - kPreviewRect.y));
  // Outside the client area.
  QTest::mouseMove(window_, QPoint(window_->width() + 15, 10));
  EXPECT_TRUE(PointerAt(std::nullopt, std::nullopt));

  if (OnX11()) {
    // X reports the real buttons, which nothing here presses.
    EXPECT_FALSE(PointerNow().primary || PointerNow().secondary);
    return;
  }
  QTest::mouseMove(preview_, QPoint(100, 200));
  QTest::mousePress(preview_, Qt::LeftButton, {}, QPoint(100, 200));
  ui::PointerState p = PointerNow();
  EXPECT_TRUE(p.primary);
  EXPECT_FALSE(p.secondary);
  EXPECT_EQ(p.x, 100);
  QTest::mouseRelease(preview_, Qt::LeftButton, {}, QPoint(100, 200));
  QTest::mousePress(preview_, Qt::RightButton, {}, QPoint(100, 200));
  p = PointerNow();
  EXPECT_FALSE(p.primary);
  EXPECT_TRUE(p.secondary);
  QTest::mouseRelease(preview_, Qt::RightButton, {}, QPoint(100, 200));
  EXPECT_FALSE(PointerNow().secondary);
}

TEST_F(QtPreviewShown, StateFollowsMinimisingAndTheActiveWindow) {
  auto state = [this] {
    return FromThread<ui::PreviewState>([this] { return presenter_->State(); });
  };
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  EXPECT_TRUE(WaitUntil([&] { return state().foreground; }));
  EXPECT_FALSE(state().minimised);

  // Another of the program's windows in front: the preview is in the back.
  QWidget* tool = OpenTestWindow(ids::kIconToolWindow, 120, 80);
  tool->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(tool));
  EXPECT_TRUE(WaitUntil([&] { return !state().foreground; }));
  // A window opened as the preview's company keeps it in the foreground.
  QWidget* editor = OpenTestWindow(ids::kSkinEditorWindow, 120, 80, 0,
                                   ui::kWindowTitleBar | ui::kWindowKeepsPreviewForeground);
  editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  EXPECT_TRUE(WaitUntil([&] { return state().foreground; }));
  // The role goes with the window: opened again without it, it is no company.
  editor = OpenTestWindow(ids::kSkinEditorWindow, 120, 80);
  editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  EXPECT_TRUE(WaitUntil([&] { return !state().foreground; }));

  window_->showMinimized();
  EXPECT_TRUE(WaitUntil([&] { return state().minimised; }));
  EXPECT_FALSE(PointerNow().x);  // a minimised window has no pointer over it
  window_->showNormal();
  EXPECT_TRUE(WaitUntil([&] { return !state().minimised; }));
}

TEST_F(QtPreview, PreviewSurvivesItsWindowAndMovesToTheReopenedOne) {
  OpenTestWindow(ids::kMainWindow, 300, 440);
  ui::FramePresenter* presenter = backend().OpenPreview(ids::kMainWindow, kPreviewRect);
  ASSERT_TRUE(presenter);
  backend().CloseWindow(ids::kMainWindow);
  // The render thread may still present after the window went.
  const auto frame = Frame(7);
  PresentFromThread(presenter, frame);
  EXPECT_FALSE(FromThread<ui::PointerState>([&] { return presenter->Pointer(); }).x);
  backend().PollWindowEvent();

  OpenTestWindow(ids::kMainWindow, 300, 440);
  EXPECT_EQ(backend().OpenPreview(ids::kMainWindow, kPreviewRect), presenter);
  QWidget* preview = backend().PresenterOf(ids::kMainWindow)->Widget();
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->window(), widget(ids::kMainWindow));
  EXPECT_EQ(Mismatches(preview, frame), 0);  // the newest frame is still there
}

}  // namespace
