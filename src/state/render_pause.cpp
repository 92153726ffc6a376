#include "state/render_pause.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "state/app_state.h"

namespace state {

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Moves PauseState from `from` to `request` and waits for the render thread
// to answer with `answer`, for at most kRenderAnswerDeadline; false when it
// did not. Only the main thread writes requests, and the render thread
// writes only answers to requests, so a plain load followed by a store
// cannot lose a transition.
bool Handshake(int from, int request, int answer) {
  auto& pause = App().PauseState;
  if (pause.load(std::memory_order_acquire) != from) return true;
  pause.store(request, std::memory_order_release);
  const auto deadline = std::chrono::steady_clock::now() + kRenderAnswerDeadline;
  while (pause.load(std::memory_order_acquire) != answer) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

// The render thread is stuck in a frame (a module's drawing that never
// returns): the images it may be drawing cannot be replaced safely, and it
// cannot be stopped. The program says so and ends, as its shutdown does
// with a thread that does not end, but with exit code 1.
void (*stuckNotice)(const char* text) = nullptr;  // set once, on the main thread

[[noreturn]] void RenderThreadDoesNotAnswer() {
  std::fprintf(stderr, "tavrel: %s\n", kRenderThreadStuck);
  if (stuckNotice) stuckNotice(kRenderThreadStuck);
  std::_Exit(1);
}
}  // namespace

void SetStuckNotice(void (*notice)(const char* text)) { stuckNotice = notice; }

void MarkSkinChanged() { App().SkinGeneration.fetch_add(1, std::memory_order_release); }

void PauseRendering() {
  MarkSkinChanged();
  if (!Handshake(-1, 1, 2)) RenderThreadDoesNotAnswer();
}

void ResumeRendering() {
  MarkSkinChanged();
  // Drawing goes on when the thread gets to it; nothing waits on that.
  Handshake(2, 0, -1);
}

}  // namespace state
