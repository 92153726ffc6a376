#pragma once
// Scaling a window laid out in fixed pixels by a whole factor: its client
// size, the geometry of every gadget in it and its font. The sizes it was
// built with are remembered, so any factor can follow any other.
#include <QRect>

class QWidget;

namespace qtui {

void ZoomWindow(QWidget* window, int zoom);

// The largest client area `window` (null: a window yet to come) can have on
// its screen: the screen's available geometry less the window manager's
// frame around it. A frame not known yet (a window not mapped, or none
// given) is taken from another decorated top-level window, else estimated.
// Empty when there is no screen.
QRect ClientRoom(const QWidget* window);

}  // namespace qtui
