#pragma once
// Scaling a window laid out in fixed pixels by a whole factor: its client
// size, the geometry of every gadget in it and its font. The sizes it was
// built with are remembered, so any factor can follow any other.
class QWidget;

namespace qtui {

void ZoomWindow(QWidget* window, int zoom);

}  // namespace qtui
