#include "state/render_pause.h"

#include <chrono>
#include <thread>

#include "state/app_state.h"

namespace state {

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Moves PauseState from `from` to `request` and waits for the render thread
// to answer with `answer`. Only the main thread writes requests, and the
// render thread writes only answers to requests, so a plain load followed by
// a store cannot lose a transition.
void Handshake(int from, int request, int answer) {
  auto& pause = App().PauseState;
  if (pause.load(std::memory_order_acquire) != from) return;
  pause.store(request, std::memory_order_release);
  while (pause.load(std::memory_order_acquire) != answer)
    std::this_thread::sleep_for(kPollInterval);
}
}  // namespace

void MarkSkinChanged() { App().SkinGeneration.fetch_add(1, std::memory_order_release); }

void PauseRendering() {
  MarkSkinChanged();
  Handshake(-1, 1, 2);
}

void ResumeRendering() {
  MarkSkinChanged();
  Handshake(2, 0, -1);
}

}  // namespace state
