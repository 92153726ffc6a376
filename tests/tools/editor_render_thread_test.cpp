// The editor's changes reach a running render thread's next frames (and,
// under ThreadSanitizer, without a race).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "screens/headless_display.h"
#include "screens/preview_surface.h"
#include "screens/render_thread.h"
#include "screens/sample_list.h"
#include "tools/tools_fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace tools::editor_ids;

// Runs the editor on the test's thread while a render thread draws into a headless display, whose
// last frame the tests inspect.
class EditorRenderThread : public SkinFolderTest {
 protected:
  void SetUp() override {
    SkinFolderTest::SetUp();
    screens::BuildSampleList();
    state::App().CurrentView = 2;  // Rom View: the list text shows the list colour
    ctx.surface = &surface;
    ctx.sink = &display;
    // The thread gets ctx, so the sample list, the view and both pointers are set up before it
    // starts.
    thread = screens::StartRenderThread(ctx);
    OpenEditor();
  }
  void TearDown() override {
    // Stopped before the base class tears down, so no frame is drawn during that.
    if (thread.joinable()) screens::StopRenderThread(thread);
    SkinFolderTest::TearDown();
  }
  // Whether a frame presented within two seconds satisfies `test`.
  template <class F>
  bool FrameSoon(F test) {
    // Frames arrive on another thread's schedule, so the condition is polled every 5 ms, not
    // checked once.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (test(display.LastFrame())) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  static int Count(const std::vector<std::uint32_t>& frame, std::uint32_t pixel) {
    return static_cast<int>(std::count(frame.begin(), frame.end(), pixel));
  }

  screens::PreviewSurface surface;
  screens::HeadlessDisplay display;
  screens::RenderContext ctx;
  std::thread thread;
};

TEST_F(EditorRenderThread, TypedColourAndChosenBitmapShowInTheNextFrames) {
  // Waits for a first frame, since the count of zero below would also hold for an empty one.
  ASSERT_TRUE(FrameSoon([](const auto& f) { return !f.empty(); }));
  ASSERT_EQ(Count(display.LastFrame(), 0xFF0000u), 0);
  Type(2066, "FF0000");  // list text colour
  EXPECT_TRUE(FrameSoon([](const auto& f) { return Count(f, 0xFF0000u) > 50; }));

  WriteBmp(dir.File("green.bmp"), Solid(256, 192, 0xFF00FF00u));
  ui_->ScriptRequesters({dir.File("green.bmp")});
  Gadget(kTopButton);
  // Index 256 * 5 + 5 is pixel (5, 5) of a 256-wide frame. Frame pixels are compared without the
  // bitmap's FF alpha byte.
  EXPECT_TRUE(
      FrameSoon([](const auto& f) { return f.size() > 256 && f[256 * 5 + 5] == 0x00FF00u; }));
  EXPECT_EQ(state::App().PauseState.load(), -1);  // drawing runs again

  // Nothing was saved, so both the typed colour and the chosen bitmap must vanish.
  CloseBox(kWindow);  // back to the stored skin
  EXPECT_TRUE(FrameSoon([](const auto& f) {
    return Count(f, 0xFF0000u) == 0 && f.size() > 256 && f[256 * 5 + 5] != 0x00FF00u;
  }));
}

TEST_F(EditorRenderThread, TheTwentyFourBitQuestionIsAskedWhileDrawingIsPaused) {
  ASSERT_TRUE(FrameSoon([](const auto& f) { return !f.empty(); }));
  WriteBmp32(dir.File("deep.bmp"), Solid(256, 192, 0xFF0000FFu));
  // PauseState is recorded inside the callback because it is back at -1 once the click has been
  // handled.
  std::vector<std::pair<std::string, int>> asked;  // title, PauseState then
  ui_->OnMessageShown([&](const ui::ShownMessage& m) {
    asked.emplace_back(m.title, state::App().PauseState.load());
  });
  // The answer and the file choice are queued before the click, which uses them while it is
  // handled.
  ui_->ScriptAnswers({ui::AnswerYes});
  ui_->ScriptRequesters({dir.File("deep.bmp")});
  Gadget(kTopButton);
  // The callback refers to the local asked, so it is removed once the click is done.
  ui_->OnMessageShown({});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "Warning");
  EXPECT_EQ(asked[0].second, 2);  // the render thread holds
  // After the Yes the file on disk is itself 24-bit, though it was written with 32.
  EXPECT_TRUE(skin::IsImage24Bit(dir.File("deep.bmp")));
  EXPECT_EQ(state::App().PauseState.load(), -1);  // and draws again afterwards
  EXPECT_TRUE(
      FrameSoon([](const auto& f) { return f.size() > 256 && f[256 * 5 + 5] == 0x0000FFu; }));
}

}  // namespace
