#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/headless/headless_ui.h"
#include "skin/colour_text.h"
#include "state/app_state.h"
#include "state/hex.h"
#include "state/render_pause.h"
#include "state/selection_alpha.h"

namespace {

TEST(HexToInt, ConvertsWithoutValidating) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"FF", 255},
      {"ff", 255},
      {"", 0},
      {"1a", 26},
      {"G", 16},
      {"00", 0},
      {"7F", 127},
      {"#", -13},
      {"ABCDEF", 0xABCDEF},
      // Nine digits wrap modulo 2^32 instead of overflowing.
      {"100000000", 0},
      // Characters, not bytes: U+00B0 counts 176 - 55, U+00A0 160 - 55, and
      // U+6F22 (three bytes) and U+1F600 (four bytes) one digit each.
      {"\u00B0", 121},
      {"\u00B0\u00B0", 121 * 16 + 121},
      {"\u00A01", 105 * 16 + 1},
      {"\u6F22", 0x6F22 - 55},
      {"\U0001F600", 0x1F600 - 55},
      // A byte that starts no character counts as U+FFFD.
      {"\xFF", 0xFFFD - 55},
  };
  for (const auto& c : cases) EXPECT_EQ(state::HexToInt(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(state::HexToInt(U"\u00E9f"), (0xE9 - 55) * 16 + 15);
}

// Every level of the selection transparency, and the levels past both ends
// that hand-written files can hold (clamped to 0 and 16).
TEST(SelectionAlphaTable, EveryLevelHasItsOpacity) {
  struct Row {
    std::int32_t level, opacity;
  } rows[] = {{0, 40},   {1, 50},   {2, 60},   {3, 70},   {4, 80},   {5, 95},
              {6, 110},  {7, 135},  {8, 150},  {9, 165},  {10, 180}, {11, 195},
              {12, 210}, {13, 225}, {14, 240}, {15, 255}, {16, 0}};
  ASSERT_EQ(state::SelectionAlphaTable.size(), std::size(rows));
  for (const Row& r : rows) {
    EXPECT_EQ(state::SelectionAlphaTable[static_cast<std::size_t>(r.level)], r.opacity)
        << "level " << r.level;
    EXPECT_EQ(skin::SelectionOpacity(r.level), r.opacity) << "level " << r.level;
  }
  EXPECT_EQ(skin::SelectionOpacity(-1), 40);
  EXPECT_EQ(skin::SelectionOpacity(17), 0);
  EXPECT_EQ(skin::SelectionOpacity(INT32_MIN), 40);
  EXPECT_EQ(skin::SelectionOpacity(INT32_MAX), 0);
}

TEST(AppState, DefaultsAreRestored) {
  auto& app = state::App();
  app.CurrentView = 4;
  app.ColourMode = 2;
  app.SkinXmlPath = "/somewhere/skin.xml";
  app.PauseState = 2;
  state::SetAppStateDefaults();
  EXPECT_EQ(app.CurrentView, 1);
  EXPECT_EQ(app.RenderMode, 1);
  EXPECT_EQ(app.ScreenshotModeOption, 1);
  EXPECT_EQ(app.ColourMode, 1);
  EXPECT_EQ(app.SkinBitmapCheck, 1);
  EXPECT_EQ(app.SkinXmlPath, "");
  EXPECT_EQ(app.PauseState, 0);
  EXPECT_EQ(app.serverPath, "/vantiro/");
  EXPECT_EQ(app.serverPort, 80);
  EXPECT_EQ(app.responseTimeout, 120000);
}

// The render thread's half of the pause handshake, reduced to what the main
// side relies on: it answers 0 with -1 and 1 with 2.
class FakeRenderSide {
 public:
  FakeRenderSide() {
    thread_ = std::thread([this] {
      auto& pause = state::App().PauseState;
      while (!stop_.load()) {
        int s = pause.load(std::memory_order_acquire);
        if (s == 0) pause.store(-1, std::memory_order_release);
        if (s == 1) pause.store(2, std::memory_order_release);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    while (state::App().PauseState.load() != -1) std::this_thread::yield();
  }
  ~FakeRenderSide() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(RenderPause, ReturnsAtOnceBeforeTheRenderThreadRuns) {
  state::SetAppStateDefaults();
  state::PauseRendering();
  EXPECT_EQ(state::App().PauseState, 0);
  state::ResumeRendering();
  EXPECT_EQ(state::App().PauseState, 0);
}

// A render thread that never answers (stuck in a module's drawing): the
// pause gives up after the shutdown's bound, says why and ends the program
// with exit code 1 rather than change images under the thread.
TEST(RenderPauseDeathTest, AThreadThatNeverAnswersEndsTheProgramWithASaying) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ui::ScopedHeadlessBackend ui;
        state::SetAppStateDefaults();
        state::App().PauseState = -1;  // running, but never answering
        state::PauseRendering();
      },
      testing::ExitedWithCode(1), "The drawing of the screens does not answer");
}

TEST(RenderPause, PausesDoNotNest) {
  state::SetAppStateDefaults();
  FakeRenderSide render;
  state::PauseRendering();
  EXPECT_EQ(state::App().PauseState, 2);
  state::PauseRendering();  // already paused: returns at once
  EXPECT_EQ(state::App().PauseState, 2);
  state::ResumeRendering();  // the first resume ends the pause
  EXPECT_EQ(state::App().PauseState, -1);
  state::ResumeRendering();  // nothing to resume
  EXPECT_EQ(state::App().PauseState, -1);
}

}  // namespace
