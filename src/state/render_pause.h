#pragma once
// The main thread's side of the pause handshake with the render thread.
// Every change of an image the render thread draws happens between
// PauseRendering and ResumeRendering. Pauses do not nest: a second pause
// returns at once and the first resume ends the pause.
namespace state {

// If the render thread is running (PauseState -1): request a pause and poll
// every 10 ms until it is acknowledged (2). Otherwise returns at once.
void PauseRendering();
// If drawing is paused (PauseState 2): request a resume and poll every 10 ms
// until the render thread runs again (-1). Otherwise returns at once.
void ResumeRendering();

}  // namespace state
