#include "app/screen_capture.h"

#include <gtest/gtest.h>

#include "app/shell_fixture.h"
#include "screens/headless_display.h"
#include "screens/render_thread.h"
#include "screens/sample_list.h"
#include "state/render_pause.h"

namespace {

using Capture = ShellTest;

TEST_F(Capture, TakesAWholeFrameOfTheSelectedViewFromTheRenderThread) {
  screens::BuildSampleList();
  screens::PreviewSurface surface;
  screens::HeadlessDisplay display;
  screens::RenderContext ctx;
  ctx.surface = &surface;
  ctx.sink = &display;
  std::thread thread = screens::StartRenderThread(ctx);
  app::RenderThreadCapture capture(&surface);

  for (int view : {5, 2}) {
    const image::Image image = capture.Capture(view);
    EXPECT_EQ(state::App().CurrentView, view);
    EXPECT_EQ(PressedViewButtons(), std::vector<int>{2005 + view});
    // The same frame drawn directly (the clock aside, which may tick).
    screens::DirectCapture direct;
    const image::Image expected = direct.Capture(view);
    int differing = 0;
    for (int y = 0; y < 377; ++y)
      for (int x = 0; x < 256; ++x) differing += image.At(x, y) != expected.At(x, y);
    EXPECT_EQ(differing, 0) << "view " << view;
    EXPECT_EQ(state::App().FrameSync, -1) << "drawing went on after the capture";
  }

  // While drawing is paused nobody answers: the wait gives up after about
  // half a second and the capture fails (an empty image) instead of copying
  // a surface that may be written; the request is withdrawn.
  state::PauseRendering();
  const auto start = std::chrono::steady_clock::now();
  const image::Image held = capture.Capture(1);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(450));
  EXPECT_TRUE(held.Empty());
  EXPECT_EQ(state::App().FrameSync, -1);
  state::ResumeRendering();
  // Drawing again: the next capture is whole.
  EXPECT_FALSE(capture.Capture(2).Empty());
  EXPECT_EQ(state::App().FrameSync, -1);
  screens::StopRenderThread(thread);
}

}  // namespace
