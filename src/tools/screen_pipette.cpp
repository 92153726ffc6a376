// The pipette's windows and event loop.
#include "tools/screen_pipette.h"

#include <chrono>
#include <thread>

#include "platform/ui.h"
#include "state/object_ids.h"

namespace tools {

namespace {

constexpr int kScreenshotWindow = ids::kPipetteScreenshotWindow;
constexpr int kScreenshotPicture = ids::kPipetteScreenshotPicture;
constexpr int kMagnifierWindow = ids::kPipetteMagnifierWindow;
constexpr int kMagnifierPicture = ids::kPipetteMagnifierPicture;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls until both buttons are up, handling the window system's events.
void WaitForButtonsReleased(int window) {
  for (;;) {
    const ui::WindowPointer p = ui::PointerIn(window);
    if (!p.known || (!p.primary && !p.secondary)) return;
    ui::PollWindowEvent();
    Sleep(10);
  }
}

}  // namespace

skin::Colour PickScreenColour(int window) {
  Sleep(30);
  ui::PollWindowEvent();
  Sleep(30);

  // The screen the pointer is on; coordinates below are relative to it.
  const ui::Rect screen = ui::PointerScreen();
  image::Image shot;
  shot.width = screen.w, shot.height = screen.h, shot.bitsPerPixel = 24;
  if (!ui::GrabScreen(screen, shot.pixels))
    shot.pixels.assign(static_cast<std::size_t>(std::max(0, screen.w)) * std::max(0, screen.h), 0);

  const unsigned popup = ui::kWindowBorderlessPopup;
  ui::OpenWindow(kScreenshotWindow, {screen.x, screen.y, screen.w, screen.h}, "Screen Pipette",
                 popup);
  ui::AddPicture(kScreenshotWindow, kScreenshotPicture, {0, 0, screen.w, screen.h});
  if (!shot.Empty())
    ui::SetGadgetImage(kScreenshotPicture, shot.pixels.data(), shot.width, shot.height);
  // The magnifier is owned by the frozen picture: a window manager that
  // lifts a focused window covering the whole screen above every topmost
  // one (openbox does) lifts the windows it owns with it, above itself.
  ui::ActivateWindow(kScreenshotWindow);
  ui::OpenWindow(kMagnifierWindow, {screen.x, screen.y, 200, 130}, "Screen pipette", popup,
                 kScreenshotWindow);
  ui::AddPicture(kMagnifierWindow, kMagnifierPicture, {0, 0, 200, 130});
  const std::vector<std::uint32_t> black(200 * 130, 0);
  ui::SetGadgetImage(kMagnifierPicture, black.data(), 200, 130);
  ui::WatchPointer(kScreenshotWindow);
  ui::WatchPointer(kMagnifierWindow);

  skin::Colour current = -1;
  skin::Colour result = -1;
  for (;;) {
    const ui::Event e = ui::WaitWindowEvent();
    const ui::WindowPointer p = ui::PointerIn(kScreenshotWindow);
    if (!p.known) break;  // the window went away under us
    if (e.type == ui::kPointerMoved) {
      const PipetteGeometry g = PipetteGeometryAt(p.x, p.y, screen.w, screen.h);
      ui::MoveWindow(kMagnifierWindow, screen.x + g.windowX, screen.y + g.windowY);
      const image::Image m = DrawMagnifier(shot, p.x, p.y, &current);
      ui::SetGadgetImage(kMagnifierPicture, m.pixels.data(), m.width, m.height);
    }
    if (p.primary || ui::IsPress(e, ui::kPrimaryButton)) {
      WaitForButtonsReleased(kScreenshotWindow);
      result = current;
      break;
    }
    if (p.secondary || ui::IsPress(e, ui::kSecondaryButton)) {
      WaitForButtonsReleased(kScreenshotWindow);
      result = -1;
      break;
    }
    if (e.type == ui::kClose) {
      result = current;
      break;
    }
  }
  ui::CloseWindow(kMagnifierWindow);
  ui::CloseWindow(kScreenshotWindow);
  if (ui::IsWindow(window)) ui::ActivateWindow(window);
  return result;
}

}  // namespace tools
