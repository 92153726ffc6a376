#pragma once
// The main thread's side of the pause handshake with the render thread.
// Every change of an image the render thread draws happens between
// PauseRendering and ResumeRendering. Pauses do not nest: a second pause
// returns at once and the first resume ends the pause. Both bump
// AppState.SkinGeneration, whether or not a render thread runs, so whatever
// changed in between is drawn afresh.

#include <chrono>

namespace state {

// How long a pause or resume waits for the render thread's answer: as long
// as shutdown waits for it to end.
constexpr auto kRenderAnswerDeadline = std::chrono::milliseconds(1515);
inline constexpr const char* kRenderThreadStuck =
    "The drawing of the screens does not answer (a skin module may hang in its drawing).\r\n"
    "The program ends now rather than change the images it may be drawing.";

// If the render thread is running (PauseState -1): request a pause and poll
// every 10 ms until it is acknowledged (2). Otherwise returns at once. When
// no answer comes within kRenderAnswerDeadline, the program says
// kRenderThreadStuck (standard error and an "Error" box) and ends with exit
// code 1.
void PauseRendering();
// How the user is told of a render thread that does not answer, besides
// standard error, before the program ends: the shell installs an "Error"
// box (this layer has no window layer). None until then.
void SetStuckNotice(void (*notice)(const char* text));
// If drawing is paused (PauseState 2): request a resume and poll every 10 ms
// until the render thread runs again (-1), for at most
// kRenderAnswerDeadline. Otherwise returns at once.
void ResumeRendering();

// Bumps AppState.SkinGeneration: something the frames draw with changed.
void MarkSkinChanged();

}  // namespace state
