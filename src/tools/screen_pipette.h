#pragma once
// The screen pipette: freezes the screen the pointer is on into a full-screen
// picture, follows the pointer with a ten-times magnifier and takes the
// colour under it with a left click (a right click aborts).
#include "image/image.h"
#include "skin/skin.h"

namespace tools {

// Runs the pipette's own event loop. Returns the colour (red + green * 256 +
// blue * 65536) under the pointer when the left button was clicked, or -1
// when the user aborted with the right button or never moved the pointer.
// `window` is made the active window again at the end (if it exists).
skin::Colour PickScreenColour(int window);

// Where the magnifier goes and what it shows, for the pointer at (mx, my) on
// a W x H screen (coordinates relative to the screen's top-left corner).
struct PipetteGeometry {
  int windowX = 0, windowY = 0;  // the magnifier window's top-left corner
  int grabX = 0, grabY = 0;      // the 10 x 10 screen pixels enlarged
  int offsetX = 0, offsetY = 0;  // how far the marker moved from the centre block
  int sampleX() const { return 49 - offsetX; }
  int sampleY() const { return 49 - offsetY; }
  int markerX() const { return 40 - offsetX; }
  int markerY() const { return 40 - offsetY; }
};
PipetteGeometry PipetteGeometryAt(int mx, int my, int screenWidth, int screenHeight);

// The 200 x 130 magnifier picture for the pointer at (mx, my) over
// `screenshot`; *colour receives the colour under the pointer.
image::Image DrawMagnifier(const image::Image& screenshot, int mx, int my, skin::Colour* colour);

}  // namespace tools
