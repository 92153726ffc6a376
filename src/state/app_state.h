#pragma once
// Process-wide state shared by the main thread, the render thread and the
// skin-database workers. Every field more than one thread touches is an
// atomic: the three handshake fields use release stores and acquire loads,
// the rest relaxed ones. Text fields are used on the main thread only.
#include <atomic>
#include <cstdint>
#include <string>

namespace state {

struct AppState {
  std::atomic<std::int32_t> ActiveModule{0};  // 0 = the built-in simulation
  std::atomic<std::int32_t> CurrentView{1};   // ViewId 1..6
  std::atomic<std::int32_t> RenderMode{1};    // 1 live, 2 screenshot drawing
  std::atomic<std::int32_t> ScreenshotModeOption{1};
  std::atomic<std::int32_t> ColourMode{1};       // 1 full colour, 2 simulated 16-bit
  std::atomic<std::int32_t> SkinBitmapCheck{1};  // 1 = next full load offers 24-bit conversion
  std::string SkinXmlPath;                       // "" = the built-in default skin
  std::atomic<std::int32_t> SampleListSpan{0};
  // Bumped by every change of what the simulated screens draw with that the
  // frame's input does not show: each pause and resume of drawing (images
  // are replaced only while paused), and each image setter of skin loading.
  // The render thread redraws when it moves; caches of drawn work drop their
  // entries. Never reset, only bumped.
  std::atomic<std::uint32_t> SkinGeneration{0};

  // Handshakes between the main thread and the render thread.
  // PauseState: 0 resume requested (and before the thread runs), -1 running,
  //             1 pause requested, 2 paused.
  // FrameSync:  1 capture requested, 2 frame drawn and held, 0 release, -1 idle.
  // QuitRequest: 1 end requested, 0 otherwise.
  std::atomic<std::int32_t> PauseState{0};
  std::atomic<std::int32_t> FrameSync{0};
  std::atomic<std::int32_t> QuitRequest{0};

  // Skin-database server. The host is a setting: the command line or the
  // TAVREL_SKINDB environment variable override it for one run.
  std::string serverHost{"localhost"};
  std::string serverPath{"/vantiro/"};
  std::int32_t serverPort = 80;
  std::int32_t responseTimeout = 120000;  // ms until the first response data
};

// The one AppState of the process.
AppState& App();

// Gives every field its start-up default (start-up does this before any
// window exists; tests do it between cases).
void SetAppStateDefaults();

}  // namespace state
