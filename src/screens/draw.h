#pragma once
// The drawing operations of the simulated screens. All take a target canvas
// (normally the PreviewSurface's) and clip at its edges. Colours are the
// program's colours (red in the low byte).
#include <string_view>

#include "image/canvas.h"
#include "image/display_image.h"
#include "skin/skin.h"

namespace screens {

void ClearSurface(const image::Canvas& target, skin::Colour colour);
// Copies every pixel of the image's source rectangle to (x, y).
void DrawImage(const image::Canvas& target, const image::DisplayImage& image, int x, int y);
// As DrawImage, skipping pixels equal to the image's transparent colour.
void DrawImageKeyed(const image::Canvas& target, const image::DisplayImage& image, int x, int y);
// Blends the image onto the target through the selection blend table:
// channel = min(255, T[src][a] + T[dst][256 - a]) with a = opacity limited
// to 1..255 and T[v][w] = floor(256 v / floor(65280 / (w + 1))). Pure black
// source pixels are not drawn.
void DrawImageBlended(const image::Canvas& target, const image::DisplayImage& image, int x, int y,
                      int opacity);
void FillBox(const image::Canvas& target, int x, int y, int w, int h, skin::Colour colour);
// One-pixel outline of the rectangle; the inside is left as it was.
void FrameBox(const image::Canvas& target, int x, int y, int w, int h, skin::Colour colour);
// Text in the screens' font (Arial 9 pt); (x, y) is the top-left corner of
// the character cell. Nothing is drawn for "".
void DrawText(const image::Canvas& target, int x, int y, std::string_view text,
              skin::Colour colour);
// DrawText twice at one place, as one remembered operation.
void DrawTextTwice(const image::Canvas& target, int x, int y, std::string_view text,
                   skin::Colour colour);
int TextWidth(std::string_view text);
// The box DrawText(target, x, y, text, ...) writes into (empty for "").
image::Rect TextInkBox(int x, int y, std::string_view text);

// One entry of the blend table (for tests and tools).
int BlendTable(int v, int w);

}  // namespace screens
