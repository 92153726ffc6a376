#include "screens/render_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "screens/headless_display.h"
#include "screens/view_fixture.h"
#include "state/render_pause.h"

namespace {

using namespace std::chrono_literals;
using screens::DisplayState;

// Waits up to two seconds for a condition the render thread brings about.
template <typename F>
bool Eventually(F condition) {
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class RenderThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state::SetAppStateDefaults();
    screens::BuildSampleList();
    skin::TheSkinImages() = viewtest::MakeImages();
    skin::TheSkin().windowBorder = viewtest::kWindowBorder;
    ctx.surface = &surface;
    ctx.sink = &display;
    // A new clock text every pass, so every pass has a new frame to show;
    // the idle test below fixes it.
    ctx.clock = [n = 0]() mutable { return std::to_string(n++); };
    // Sleeps are kept short so the tests run fast; their lengths are recorded.
    ctx.sleep = [this](std::chrono::milliseconds d) {
      {
        std::lock_guard lock(mutex);
        sleeps.push_back(static_cast<int>(d.count()));
      }
      std::this_thread::sleep_for(1ms);
    };
  }
  void TearDown() override {
    if (thread.joinable()) screens::StopRenderThread(thread);
    state::SetAppStateDefaults();
  }
  void Start() {
    thread = screens::StartRenderThread(ctx);
    ASSERT_TRUE(Eventually([] { return state::App().PauseState.load() == -1; }));
  }
  std::vector<int> TakeSleeps() {
    std::lock_guard lock(mutex);
    std::vector<int> out;
    out.swap(sleeps);
    return out;
  }
  // Frames presented during a short wait.
  long FramesDuring(std::chrono::milliseconds wait) {
    const long before = display.Frames();
    std::this_thread::sleep_for(wait);
    return display.Frames() - before;
  }

  screens::PreviewSurface surface;
  screens::HeadlessDisplay display;
  screens::RenderContext ctx;
  std::thread thread;
  std::mutex mutex;
  std::vector<int> sleeps;
};

TEST_F(RenderThreadTest, PauseHoldsDrawingAndResumeRestartsIt) {
  Start();
  ASSERT_TRUE(Eventually([&] { return display.Frames() > 2; }));
  state::PauseRendering();
  EXPECT_EQ(state::App().PauseState, 2);
  EXPECT_EQ(FramesDuring(50ms), 0);
  state::PauseRendering();  // a second pause returns at once
  EXPECT_EQ(state::App().PauseState, 2);
  state::ResumeRendering();
  EXPECT_EQ(state::App().PauseState, -1);
  EXPECT_TRUE(Eventually([&] { return display.Frames() > 5; }));
}

TEST_F(RenderThreadTest, FramePeriodsFollowTheDisplay) {
  struct Case {
    DisplayState state;
    int period;
  } cases[] = {
      {{false, true}, 30}, {{false, false}, 100}, {{true, false}, 500}, {{true, true}, 500}};
  Start();
  auto sawPeriod = [&](int period) {
    std::lock_guard lock(mutex);
    return std::find(sleeps.begin(), sleeps.end(), period) != sleeps.end();
  };
  auto sleepCount = [&] {
    std::lock_guard lock(mutex);
    return sleeps.size();
  };
  for (const auto& c : cases) {
    display.SetState(c.state);
    // Once one pass has waited the new period, every later pass does.
    ASSERT_TRUE(Eventually([&] { return sawPeriod(c.period); })) << c.period;
    TakeSleeps();
    const long before = display.Frames();
    ASSERT_TRUE(Eventually([&] { return sleepCount() >= 3; }));
    for (int s : TakeSleeps()) EXPECT_EQ(s, c.period);
    if (c.state.minimised) {
      EXPECT_EQ(display.Frames(), before) << "nothing is drawn while minimised";
    }
  }
  state::PauseRendering();
  TakeSleeps();
  ASSERT_TRUE(Eventually([&] { return sleepCount() >= 3; }));
  for (int s : TakeSleeps()) EXPECT_EQ(s, 30);
}

TEST_F(RenderThreadTest, FrameSyncHoldsAFinishedFrame) {
  state::App().CurrentView = screens::kSettings;
  Start();
  auto& sync = state::App().FrameSync;
  ASSERT_TRUE(Eventually([&] { return sync.load() == -1; }));
  sync = 1;
  ASSERT_TRUE(Eventually([&] { return sync.load() == 2; }));
  EXPECT_EQ(FramesDuring(50ms), 0) << "held";
  // The held surface is a whole frame of the current view.
  EXPECT_EQ(surface.At(38, 239), viewtest::Px(viewtest::kWindowBorder));
  EXPECT_EQ(surface.At(0, 0), viewtest::Px(viewtest::kTop));
  sync = 0;
  EXPECT_TRUE(Eventually([&] { return sync.load() == -1; }));
  EXPECT_TRUE(Eventually([&] { return display.Frames() > 3; }));
}

TEST_F(RenderThreadTest, QuitIsAnsweredWhilePausedAndWhileMinimised) {
  Start();
  state::PauseRendering();
  EXPECT_TRUE(screens::StopRenderThread(thread));
  EXPECT_EQ(state::App().QuitRequest, 0);

  state::SetAppStateDefaults();
  display.SetState({true, false});
  Start();
  EXPECT_TRUE(screens::StopRenderThread(thread));
  EXPECT_FALSE(thread.joinable());
}

// A module that draws a red top screen and reports no bottom screen.
struct RedTopModule : screens::ModuleScreens {
  std::atomic<int> topCalls{0}, bottomCalls{0}, lastView{0};
  int DrawTopScreen(int view, const image::Canvas& target) override {
    ++topCalls;
    lastView = view;
    for (int y = 0; y < target.height; ++y)
      for (int x = 0; x < target.width; ++x) target.Row(y)[x] = 0xFF0000;
    return 1;
  }
  int DrawBottomScreen(int, const image::Canvas& target) override {
    ++bottomCalls;
    target.Row(0)[0] = 0x00FF00;  // drawn but not shown: the result is 0
    return 0;
  }
};

TEST_F(RenderThreadTest, ActiveModuleDrawsTheScreens) {
  RedTopModule module;
  ctx.activeModule = [&module]() -> screens::ModuleScreens* { return &module; };
  state::App().ActiveModule = 1;
  state::App().CurrentView = 4;
  Start();
  auto& sync = state::App().FrameSync;
  ASSERT_TRUE(Eventually([&] { return module.topCalls.load() > 1; }));
  sync = 1;
  ASSERT_TRUE(Eventually([&] { return sync.load() == 2; }));
  EXPECT_EQ(surface.At(10, 10), 0xFF0000u);
  EXPECT_EQ(surface.At(0, 200), 0xFFFFFFu);
  EXPECT_EQ(surface.At(100, 300), 0xFFFFFFu);
  EXPECT_EQ(module.lastView, 4);
  EXPECT_GT(module.bottomCalls, 0);
  sync = 0;
  // Minimised: no calls into the module at all.
  display.SetState({true, false});
  // Once a pass has waited as minimised, no later pass draws.
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard lock(mutex);
    return std::find(sleeps.begin(), sleeps.end(), 500) != sleeps.end();
  }));
  const int calls = module.topCalls;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(module.topCalls, calls);
}

// A capture request that arrives while a frame is being drawn may come with a
// view switch that frame did not see: the frame after it is the one held.
struct RequestMidFrame : screens::ModuleScreens {
  std::atomic<int> calls{0};
  std::atomic<int> seenAtNextFrame{99};
  int DrawTopScreen(int, const image::Canvas&) override {
    const int n = ++calls;
    if (n == 3) state::App().FrameSync = 1;
    if (n == 4) seenAtNextFrame = state::App().FrameSync.load();
    return 1;
  }
  int DrawBottomScreen(int, const image::Canvas&) override { return 1; }
};

TEST_F(RenderThreadTest, ARequestMadeDuringAFrameIsAnsweredByTheNextOne) {
  RequestMidFrame module;
  ctx.activeModule = [&module]() -> screens::ModuleScreens* { return &module; };
  state::App().ActiveModule = 1;
  Start();
  ASSERT_TRUE(Eventually([&] { return state::App().FrameSync.load() == 2; }));
  EXPECT_EQ(module.seenAtNextFrame, 1) << "the frame in progress neither held nor cleared it";
  EXPECT_EQ(module.calls, 4);
  state::App().FrameSync = 0;
}

TEST_F(RenderThreadTest, PassesWithUnchangedInputDrawNothing) {
  std::atomic<int> clockText{0};
  ctx.clock = [&clockText] { return std::to_string(clockText.load()); };
  std::atomic<long> passes{0}, drawn{0};
  ctx.sleep = [](std::chrono::milliseconds) { std::this_thread::sleep_for(1ms); };
  ctx.report = [&](const screens::RenderCounts& c) { passes = c.passes, drawn = c.drawn; };
  Start();
  ASSERT_TRUE(Eventually([&] { return display.Frames() == 1; }));
  EXPECT_EQ(FramesDuring(60ms), 0) << "nothing changed";

  // Each input of a frame, changed alone, draws exactly one new frame.
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"clock", [&] { ++clockText; }},
      {"pointer", [&] { display.SetPointer(150, 300); }},
      {"button", [&] { display.SetPointer(150, 300, true); }},
      {"view", [] { state::App().CurrentView = screens::kRomView; }},
      {"render mode", [] { state::App().RenderMode = 2; }},
      {"colour mode", [] { state::App().ColourMode = 2; }},
      {"skin colour", [] { skin::TheSkin().textList = viewtest::Rgb(1, 2, 3); }},
      {"pause and resume",
       [] {
         state::PauseRendering();
         state::ResumeRendering();
       }},
  };
  for (const auto& c : changes) {
    const long before = display.Frames();
    c.apply();
    EXPECT_TRUE(Eventually([&] { return display.Frames() == before + 1; })) << c.what;
    EXPECT_EQ(FramesDuring(60ms), 0) << c.what;
  }

  // Without a button, the pointer counts only through the views' hover
  // tests: a move within one list row draws nothing, a move to the next
  // row draws once.
  state::App().RenderMode = 1;
  display.SetPointer(150, 300);
  ASSERT_TRUE(Eventually([&] { return FramesDuring(60ms) == 0; }));
  display.SetPointer(160, 305);
  EXPECT_EQ(FramesDuring(60ms), 0) << "moved within a row";
  const long beforeRow = display.Frames();
  display.SetPointer(150, 340);
  EXPECT_TRUE(Eventually([&] { return display.Frames() == beforeRow + 1; }));
  EXPECT_EQ(FramesDuring(60ms), 0) << "moved to the next row";

  // A press on the list's thumb starts a drag: the frame that sees the press
  // changes the scroll state, which the next frame shows; then all is still.
  const long beforeDrag = display.Frames();
  display.SetPointer(251, 230, true);
  EXPECT_TRUE(Eventually([&] { return display.Frames() == beforeDrag + 2; }));
  EXPECT_EQ(FramesDuring(60ms), 0) << "drag started";
  display.SetPointer(251, 270, true);
  EXPECT_TRUE(Eventually([&] { return display.Frames() == beforeDrag + 4; }));
  EXPECT_EQ(FramesDuring(60ms), 0) << "thumb moved";
  // A screenshot still gets a whole, current frame, drawn for it.
  auto& sync = state::App().FrameSync;
  const long before = display.Frames();
  sync = 1;
  ASSERT_TRUE(Eventually([&] { return sync.load() == 2; }));
  EXPECT_EQ(display.Frames(), before + 1);
  EXPECT_EQ(surface.pixels, display.LastFrame());
  sync = 0;

  // The thread kept its passes going throughout.
  ASSERT_TRUE(Eventually([&] { return passes.load() > 0; }));
  EXPECT_GT(passes.load(), drawn.load());
  screens::StopRenderThread(thread);
  screens::TheScrollState() = {};
}

}  // namespace
