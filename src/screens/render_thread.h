#pragma once
// The render thread: the only code that draws the simulated screens. Every
// pass samples the frame's input; when anything a frame is drawn from has
// changed since the last drawn frame (FrameKey), or a screenshot asks for a
// frame, or a module is active, it redraws the whole PreviewSurface and hands
// it to a display sink. Otherwise the pass keeps its period and handshakes
// and draws nothing. The main thread steers it only through the three
// AppState handshakes (PauseState, FrameSync, QuitRequest).
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "image/canvas.h"
#include "screens/frame_input.h"
#include "screens/frame_key.h"
#include "screens/preview_surface.h"
#include "screens/status_line.h"

namespace screens {

// What the display reports about the main window.
struct DisplayState {
  bool minimised = false;
  bool foreground = true;  // the main window or the XML editor is in front
};

// Where finished frames go, and where the frame's pointer comes from. Called
// on the render thread only; implementations must not block on the GUI.
class DisplaySink {
 public:
  virtual ~DisplaySink() = default;
  virtual DisplayState State() = 0;
  // Pointer (surface coordinates, or kOutsideX/kOutsideY) and buttons.
  virtual void SampleInput(FrameInput& input) = 0;
  virtual void Present(const PreviewSurface& surface) = 0;
};

// The active skin module's drawing entry points. A non-zero result means the
// module drew into the target and its image is shown.
class ModuleScreens {
 public:
  virtual ~ModuleScreens() = default;
  virtual int DrawTopScreen(int view, const image::Canvas& target) = 0;
  virtual int DrawBottomScreen(int view, const image::Canvas& target) = 0;
  // Which activation of a module this is: the images it draws into start
  // white again when this changes.
  virtual std::uint64_t Activation() const { return 0; }
};

// Passes of the thread that were due to draw (not paused, not minimised),
// and the frames it drew and presented among them.
struct RenderCounts {
  long passes = 0;
  long drawn = 0;
};

struct RenderContext {
  PreviewSurface* surface = nullptr;
  DisplaySink* sink = nullptr;
  // Called each frame while AppState.ActiveModule is not 0; may return null.
  std::function<ModuleScreens*()> activeModule;
  // How the thread waits between passes (tests record the periods).
  std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
  };
  // The clock text of a frame (tests make time pass faster).
  std::function<std::string()> clock = ClockText;
  // When set, called about once a second with the counts so far.
  std::function<void(const RenderCounts&)> report;
};

// Frame periods.
inline constexpr auto kFramePeriodFront = std::chrono::milliseconds(30);
inline constexpr auto kFramePeriodBack = std::chrono::milliseconds(100);
inline constexpr auto kMinimisedPause = std::chrono::milliseconds(500);
inline constexpr auto kPausedPass = std::chrono::milliseconds(30);

// The thread body; returns when QuitRequest is seen.
void RenderThread(RenderContext context);
// Starts the thread and returns once it has run its first pass (or after
// state::kRenderAnswerDeadline), so PauseRendering is answered from then on.
std::thread StartRenderThread(RenderContext context);
// Asks the thread to end and waits up to `wait` for it; a thread that does
// not answer in time (a module's drawing function that never returns) is
// detached and left to end with the process. Returns true when it ended.
bool StopRenderThread(std::thread& thread,
                      std::chrono::milliseconds wait = std::chrono::milliseconds(1500));

}  // namespace screens
