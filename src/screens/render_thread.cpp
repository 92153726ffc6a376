#include "screens/render_thread.h"

#include <cstring>
#include <optional>

#include "screens/draw.h"
#include "screens/module_frame.h"
#include "screens/status_line.h"
#include "screens/views.h"
#include "skin/skin_images.h"
#include "state/app_state.h"
#include "state/render_pause.h"

namespace screens {

namespace {

constexpr auto kAcquire = std::memory_order_acquire;
constexpr auto kRelease = std::memory_order_release;

// Draws one frame unless nothing it is drawn from changed since the frame
// in `last` (a capture request or an active module always draws: the module
// may draw anything). Returns whether it drew.
struct LastFrame {
  std::optional<FrameKey> key;  // none: the next pass draws
  PointerTests pointerTests;
};

bool DrawFrame(RenderContext& ctx, ModuleFrameImages& moduleImages, LastFrame& last,
               bool mustDraw) {
  auto& app = state::App();
  FrameInput input;
  ctx.sink->SampleInput(input);
  input.renderMode = app.RenderMode.load(std::memory_order_relaxed);
  input.clock = ctx.clock();

  const image::Canvas canvas = ctx.surface->Canvas();
  const int view = app.CurrentView.load(std::memory_order_relaxed);
  ModuleScreens* module = nullptr;
  if (app.ActiveModule.load(std::memory_order_relaxed) != 0 && ctx.activeModule)
    module = ctx.activeModule();
  if (!module) {
    FrameKey key = MakeFrameKey(view, input, TheScrollState());
    if (!mustDraw && last.key == key && last.pointerTests.SameOutcomes(input.px, input.py))
      return false;
    PointerTests tests;
    input.record = &tests;
    const ViewFrame frame{canvas, skin::TheSkinImages(), input, TheScrollState()};
    DrawBuiltInFrame(frame, view);
    last.key = std::move(key);
    last.pointerTests = std::move(tests);
    return true;
  }
  last.key.reset();  // the next built-in frame is drawn whatever it shows
  DrawModuleFrame(canvas, *module, view, moduleImages);
  return true;
}

// Holds the finished frame while a screenshot copies it. Only a request
// that was already there when the frame began is answered: a request that
// arrives while a frame is being drawn may come with a view switch that frame
// did not see, so it waits for the next frame. Nor is such a request
// overwritten by the idle mark: the compare and exchange leaves it in place.
void AnswerFrameSync(RenderContext& ctx, bool requestedBeforeFrame) {
  auto& app = state::App();
  int seen = 1;
  if (requestedBeforeFrame &&
      app.FrameSync.compare_exchange_strong(seen, 2, std::memory_order_acq_rel, kAcquire)) {
    while (app.FrameSync.load(kAcquire) != 0 && app.QuitRequest.load(kAcquire) != 1)
      ctx.sleep(std::chrono::milliseconds(10));
    // Released (0): the next frame sets it to idle, telling the capture that
    // drawing went on.
    return;
  }
  seen = app.FrameSync.load(kAcquire);
  if (seen != 1 && seen != -1)
    app.FrameSync.compare_exchange_strong(seen, -1, std::memory_order_acq_rel, kAcquire);
}

}  // namespace

void RenderThread(RenderContext ctx) {
  auto& app = state::App();
  ModuleFrameImages moduleImages;  // made once, reused by every module frame
  LastFrame lastDrawn;
  RenderCounts counts;
  auto lastReport = std::chrono::steady_clock::now();
  for (;;) {
    const int pause = app.PauseState.load(kAcquire);
    if (pause == 0) app.PauseState.store(-1, kRelease);
    if (pause == 1) app.PauseState.store(2, kRelease);

    if (app.PauseState.load(kAcquire) > 0) {
      ctx.sleep(kPausedPass);
    } else {
      const DisplayState display = ctx.sink->State();
      if (display.minimised) {
        ctx.sleep(kMinimisedPause);
      } else {
        const bool captureRequested = app.FrameSync.load(kAcquire) == 1;
        ++counts.passes;
        if (DrawFrame(ctx, moduleImages, lastDrawn, captureRequested)) {
          ++counts.drawn;
          ctx.sink->Present(*ctx.surface);
        }
        AnswerFrameSync(ctx, captureRequested);
        if (ctx.report &&
            std::chrono::steady_clock::now() - lastReport >= std::chrono::seconds(1)) {
          lastReport = std::chrono::steady_clock::now();
          ctx.report(counts);
        }
        ctx.sleep(display.foreground ? kFramePeriodFront : kFramePeriodBack);
      }
    }

    if (app.QuitRequest.load(kAcquire) == 1) {
      app.QuitRequest.store(0, kRelease);
      return;
    }
  }
}

std::thread StartRenderThread(RenderContext context) {
  std::thread thread(RenderThread, std::move(context));
  // Until its first pass the thread has not said it runs (PauseState 0), and
  // a pause asked for then would return at once while the thread began to
  // draw: the start waits for that first answer (an event already queued,
  // such as a drop, is handled right after).
  const auto deadline = std::chrono::steady_clock::now() + state::kRenderAnswerDeadline;
  while (state::App().PauseState.load(kAcquire) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return thread;
}

bool StopRenderThread(std::thread& thread, std::chrono::milliseconds wait) {
  if (!thread.joinable()) return true;
  auto& app = state::App();
  app.QuitRequest.store(1, kRelease);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (app.QuitRequest.load(kAcquire) == 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (app.QuitRequest.load(kAcquire) == 1) {
    thread.detach();
    return false;
  }
  thread.join();
  return true;
}

}  // namespace screens
