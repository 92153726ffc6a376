#pragma once
// The main thread's side of the pause handshake with the render thread.
// Every change of an image the render thread draws happens between
// PauseRendering and ResumeRendering. Pauses do not nest: a second pause
// returns at once and the first resume ends the pause. Both bump
// AppState.SkinGeneration, whether or not a render thread runs, so whatever
// changed in between is drawn afresh.
namespace state {

// If the render thread is running (PauseState -1): request a pause and poll
// every 10 ms until it is acknowledged (2). Otherwise returns at once.
void PauseRendering();
// If drawing is paused (PauseState 2): request a resume and poll every 10 ms
// until the render thread runs again (-1). Otherwise returns at once.
void ResumeRendering();

// Bumps AppState.SkinGeneration: something the frames draw with changed.
void MarkSkinChanged();

}  // namespace state
