// The built-in skin: backgrounds, main-menu icons and the scrollbar.
#include <cmath>

#include "pictures.h"

namespace gen {

namespace {

constexpr Color kInk = Rgb(26, 32, 52);  // outlines

// --- Top screen --------------------------------------------------------------

void DrawEmblem(Layer& l, float cx, float cy, float r) {
  // Soft shadow on the "floor" and a faint halo ring.
  Fill(l, Ellipse(cx, cy + r + 8, r * 0.8f, 4), WithAlpha(Rgb(40, 60, 100), 0.30f), 7);
  // The halo's radius follows r but its thickness does not: it stays 1.4 pixels wide at any emblem
  // size.
  Fill(l, Ring(cx, cy, r + 6, 0.7f), Rgb(196, 216, 242));

  // The disc: a darker rim, a top-lit body, rim light at the bottom and a
  // glossy cap.
  Fill(l, Circle(cx, cy, r + 1.6f),
       Linear(0, cy - r, Rgb(64, 112, 184), 0, cy + r, Rgb(18, 48, 104)));
  // Laid over the larger, darker circle, this leaves a rim 1.6 pixels wide showing around it.
  Fill(l, Circle(cx, cy, r), Linear(0, cy - r, Rgb(136, 188, 244), 0, cy + r, Rgb(30, 82, 164)));
  // The second circle is centred on the disc's lowest point, so the intersection keeps just the
  // lower arc of the ring. With r 40 the ring spans radii 35.9 to 39.1, and the light fades in
  // downwards from nothing at cy + 8.
  Fill(l, Intersect(Ring(cx, cy, r - 2.5f, 1.6f), Circle(cx, cy + r, r * 0.9f)),
       Linear(0, cy + r * 0.2f, WithAlpha(kWhite, 0), 0, cy + r, WithAlpha(kWhite, 0.45f)));
  Fill(l, Intersect(Circle(cx, cy, r - 3), Ellipse(cx, cy - r * 0.48f, r * 0.78f, r * 0.46f)),
       Linear(0, cy - r, WithAlpha(kWhite, 0.55f), 0, cy - r * 0.05f, WithAlpha(kWhite, 0.02f)));

  // A folded-ribbon "V": the right arm a shade darker, the left arm over it,
  // both casting a soft shadow onto the disc.
  auto arm = [&](float topLeft, float topRight, float dx, float dy) {
    // The offsets are fixed pixels and do not scale with r, so the emblem carries the same size of
    // V at radius 40 and at radius 32. Both arms narrow to one shared foot 12 pixels wide; dx and
    // dy move a whole arm, which the shadow uses.
    return Polygon({{cx + topLeft + dx, cy - 24 + dy},
                    {cx + topRight + dx, cy - 24 + dy},
                    {cx + 6 + dx, cy + 24 + dy},
                    {cx - 6 + dx, cy + 24 + dy}});
  };
  Sdf left = arm(-26, -13, 0, 0), right = arm(13, 26, 0, 0);
  // The two shadow arms are joined before filling. Filled one by one, the translucent colour would
  // be blended twice where they overlap at the foot and show a darker patch.
  Fill(l, Union(arm(-26, -13, 1.5f, 2.5f), arm(13, 26, 1.5f, 2.5f)),
       WithAlpha(Rgb(10, 40, 100), 0.35f), 2.5f);
  Fill(l, right, Linear(0, cy - 24, Rgb(226, 238, 252), 0, cy + 24, Rgb(176, 204, 238)));
  // Drawn after the right arm so that it covers it at the shared foot.
  Fill(l, left, Linear(0, cy - 24, kWhite, 0, cy + 24, Rgb(220, 234, 250)));

  // A small four-point glint on the rim.
  float gx = cx + r * 0.66f, gy = cy - r * 0.70f;
  Fill(l,
       Polygon({{gx, gy - 7},
                {gx + 1.4f, gy - 1.4f},
                {gx + 7, gy},
                {gx + 1.4f, gy + 1.4f},
                {gx, gy + 7},
                {gx - 1.4f, gy + 1.4f},
                {gx - 7, gy},
                {gx - 1.4f, gy - 1.4f}}),
       WithAlpha(kWhite, 0.95f));
  // With a softness of 4 the glow is full out to radius 1.5 and gone at 5.5.
  Fill(l, Circle(gx, gy, 3.5f), WithAlpha(kWhite, 0.5f), 4);
}

// --- Main-menu icons ---------------------------------------------------------

void DrawGamepad(Layer& l) {
  // The smooth union rounds the corners where the two grips leave the body; a plain union would
  // show a crease there. The grips are joined plainly first so that they act as one shape in the
  // blend.
  Sdf body = SmoothUnion(Box(32, 30, 22, 11, 10),
                         Union(Segment(18, 34, 13, 46, 8.5f), Segment(46, 34, 51, 46, 8.5f)), 4);
  FillOutlined(l, body, Linear(0, 18, Rgb(112, 126, 178), 0, 56, Rgb(48, 56, 92)), kInk, 1.3f);
  // Shrinking the body by 2 keeps the sheen off its edge.
  Fill(l, Intersect(Grow(body, -2), Ellipse(32, 21, 24, 7)), WithAlpha(kWhite, 0.22f));

  Fill(l, Circle(19, 30, 9.5f), WithAlpha(Rgb(20, 24, 44), 0.45f));
  // The bars are joined into one shape so that the outline runs round the cross and not through
  // its middle.
  Sdf cross = Union(Box(19, 30, 2.8f, 7.5f, 1), Box(19, 30, 7.5f, 2.8f, 1));
  FillOutlined(l, cross, Linear(0, 22, Rgb(240, 244, 250), 0, 38, Rgb(178, 188, 206)), kInk, 1);

  Fill(l, Circle(45, 30, 10), WithAlpha(Rgb(20, 24, 44), 0.45f));
  struct Button {
    float x, y;
    Color c;
  };
  // The centres lie 5.5 from (45, 30). With a radius of 3.2 and an outline of 1 the buttons reach
  // 9.7, just inside the dark well of radius 10.
  for (const Button& b :
       {Button{45, 24.5f, Rgb(255, 204, 48)}, Button{50.5f, 30, Rgb(240, 72, 72)},
        Button{45, 35.5f, Rgb(72, 204, 96)}, Button{39.5f, 30, Rgb(72, 144, 250)}}) {
    FillOutlined(l, Circle(b.x, b.y, 3.2f),
                 Radial(b.x - 1, b.y - 1, 4.5f, Mix(b.c, kWhite, 0.45f), b.c), kInk, 1);
    Fill(l, Circle(b.x - 1, b.y - 1.2f, 0.9f), WithAlpha(kWhite, 0.8f));
  }
  Fill(l, Segment(28, 22.5f, 30.5f, 22.5f, 1.1f), Rgb(168, 178, 206));
  Fill(l, Segment(33.5f, 22.5f, 36, 22.5f, 1.1f), Rgb(168, 178, 206));
}

void DrawMedia(Layer& l) {
  // A tilted snapshot behind a pair of beamed notes.
  auto tilt = [](Sdf s) { return Rotated(std::move(s), 25, 27, -8); };
  // Frame, picture and scenery all turn about the same point, so they tilt as one; -8 leans them
  // anticlockwise on screen. The paints are not turned, so their gradients stay vertical.
  Sdf frame = tilt(Box(25, 27, 19, 15, 2.5f));
  Sdf picture = tilt(Box(25, 27, 16, 12, 1));
  FillOutlined(l, frame, Linear(0, 12, kWhite, 0, 42, Rgb(222, 228, 240)), kInk, 1.2f);
  Fill(l, picture, Linear(0, 15, Rgb(92, 168, 244), 0, 39, Rgb(196, 228, 255)));
  // Intersecting with the picture crops the scenery at its edge. The hills need it: they span 8 to
  // 42 and end at 40, while the untilted picture spans 9 to 41 and ends at 39.
  Fill(l, Intersect(picture, tilt(Circle(34, 20, 3.8f))), Rgb(255, 214, 72));
  Fill(l, Intersect(picture, tilt(Polygon({{8, 40}, {19, 25}, {25, 32}, {31, 23}, {42, 40}}))),
       Linear(0, 23, Rgb(110, 204, 120), 0, 40, Rgb(36, 124, 72)));
  Fill(l, Intersect(picture, tilt(Polygon({{19, 25}, {22, 29}, {16, 29}}))), Rgb(244, 250, 255));

  Sdf heads = Union(Rotated(Ellipse(37, 50, 6.2f, 4.5f), 37, 50, -22),
                    Rotated(Ellipse(53, 45, 6.2f, 4.5f), 53, 45, -22));
  // Heads, stems and beam form one shape, so a single outline and gradient cover the lot. The beam
  // runs from 40.1 to 59.1, the outer sides of the two stems; move a stem and the beam must
  // follow.
  Sdf note = Union({heads, Box(41.6f, 34, 1.5f, 15), Box(57.6f, 29, 1.5f, 15),
                    Polygon({{40.1f, 19}, {59.1f, 13}, {59.1f, 19.5f}, {40.1f, 25.5f}})});
  FillOutlined(l, note, Linear(0, 12, Rgb(186, 120, 252), 0, 56, Rgb(100, 46, 194)), kInk, 1.3f);
  Fill(l, Rotated(Ellipse(35.5f, 48.5f, 2.4f, 1.3f), 35.5f, 48.5f, -22), WithAlpha(kWhite, 0.6f));
  Fill(l, Rotated(Ellipse(51.5f, 43.5f, 2.4f, 1.3f), 51.5f, 43.5f, -22), WithAlpha(kWhite, 0.6f));
  Fill(l, Polygon({{42, 20}, {57.5f, 15}, {57.5f, 16.5f}, {42, 21.5f}}), WithAlpha(kWhite, 0.35f));
}

void DrawGears(Layer& l) {
  // The outline grows into the hole as well as outwards, so 4.2 of the hole's 5.5 radius stays
  // open.
  Sdf big = Subtract(Gear(27, 27, 14.5f, 9, 5.5f, 3.2f), Circle(27, 27, 5.5f));
  FillOutlined(l, big, Linear(0, 8, Rgb(186, 212, 240), 0, 48, Rgb(66, 104, 168)), kInk, 1.3f);
  Fill(l, Intersect(big, Ring(27, 27, 10, 1)), WithAlpha(Rgb(30, 50, 90), 0.35f));
  Fill(l, Intersect(big, Ring(27, 27, 11.2f, 0.6f)), WithAlpha(kWhite, 0.35f));

  // Drawn second, so it lies in front wherever the two gears overlap.
  Sdf small = Subtract(Gear(46, 46, 8.5f, 7, 4, 2.4f), Circle(46, 46, 3.2f));
  FillOutlined(l, small, Linear(0, 34, Rgb(255, 206, 96), 0, 58, Rgb(220, 116, 28)), kInk, 1.3f);
  Fill(l, Intersect(small, Ring(46, 46, 5.6f, 0.8f)), WithAlpha(Rgb(120, 50, 0), 0.35f));
}

// The selected look: a glassy plate with a glow behind the icon.
void DrawPlate(Layer& l) {
  Sdf plate = Box(32, 32, 31, 31, 12);
  Fill(l, plate, Rgb(70, 120, 192));
  // One pixel smaller than the fill before it, which is left showing as a border.
  Fill(l, Grow(plate, -1), Linear(0, 1, Rgb(244, 250, 255), 0, 63, Rgb(168, 202, 242)));
  Fill(l, Circle(32, 34, 30), Radial(32, 34, 30, WithAlpha(kWhite, 0.95f), WithAlpha(kWhite, 0)));
  Fill(l, Intersect(Grow(plate, -2), Ellipse(32, 4, 34, 16)), WithAlpha(kWhite, 0.45f));
}

// Lifts the grey range from 0..255 to about 40..239, so dark parts fade and the extra blue still
// fits below 255. A seventh or so of the original colour is kept: the ink colour (26, 32, 52)
// becomes about (59, 60, 68). The alpha set here does not matter, since Recolor puts the pixel's
// own back.
Color Muted(Color c) {
  float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  Color g = Rgb(0, 0, 0);
  g.r = g.g = g.b = 40 + grey * 0.78f;
  g.b += 6;  // a cool grey sits better on the blue skin
  return Mix(c, g, 0.85f);
}

}  // namespace

Image DefaultTopBackground() {
  Layer l(256, 192, kWhite);
  // The box is larger than the layer and covers it fully. The gradient has turned white by radius
  // 132, so the tint leaves no visible edge.
  Fill(l, Box(128, 96, 200, 200), Radial(128, 78, 132, Rgb(222, 234, 250), kWhite));
  DrawEmblem(l, 128, 74, 40);

  Font title("Arial:bold", 25);
  const std::string word = "Vantiro";
  const int tracking = 1;
  // Width and Draw need the same tracking, or the word would sit off centre.
  int x = 128 - title.Width(word, tracking) / 2;
  title.Draw(l, x, 157, word, Linear(0, 138, Rgb(62, 98, 156), 0, 157, Rgb(26, 48, 90)), tracking);
  // The box covers exactly pixel row 165. The line is strongest at x 128 and fades to nothing 56
  // pixels to either side; halfway out, t is 0.5 and the alpha 0.25.
  Fill(l, Box(128, 165.5f, 56, 0.5f), [](float px, float) {
    float t = 1 - std::abs(px - 128) / 56;
    return WithAlpha(Rgb(110, 152, 212), t * t);
  });
  return Flatten(l);
}

Image DefaultBottomBackground() {
  Image out = Flatten(Layer(256, 192, kWhite));
  // The status bands: dark at the screen's edge, light where they meet the
  // white, so white status text reads on them.
  constexpr int dark[3] = {68, 88, 120}, light[3] = {182, 207, 235};
  for (int r = 0; r < 16; ++r) {
    std::uint8_t c[3];
    // Row 0 is the dark colour and row 15 the light one: at row 5 the red is 68 + 114 * 5 / 15 =
    // 106. Dividing by 15.0 keeps the fraction for lround.
    for (int i = 0; i < 3; ++i)
      c[i] = static_cast<std::uint8_t>(std::lround(dark[i] + (light[i] - dark[i]) * r / 15.0));
    for (int x = 0; x < 256; ++x) {
      // Row r and its mirror 191 - r are written together, so the lower band runs the other way
      // and is also dark at the outer edge.
      out.Put(x, r, c[0], c[1], c[2]);
      out.Put(x, 191 - r, c[0], c[1], c[2]);
    }
  }
  // A hairline of shade where each band meets the page.
  for (int x = 0; x < 256; ++x) {
    out.Put(x, 16, 232, 240, 250);
    out.Put(x, 175, 232, 240, 250);
  }
  return out;
}

Image DefaultMenuIcons() {
  Image sheet;
  sheet.width = 128;
  sheet.height = 192;
  // The six 64 x 64 cells pasted below cover the sheet exactly, so none of these zeros remain.
  sheet.rgba.assign(128 * 192 * 4, 0);
  void (*const icons[3])(Layer&) = {DrawGamepad, DrawMedia, DrawGears};
  for (int row = 0; row < 3; ++row)
    for (int active = 1; active >= 0; --active) {
      // The icon has its own layer so that Recolor can grey it before it is placed in the cell.
      Layer cell(64, 64), icon(64, 64);
      icons[row](icon);
      if (active) {
        DrawPlate(cell);
      } else {
        icon.Recolor(Muted);
      }
      cell.Draw(icon, 0, 0);
      // Keyed runs after the icon is merged with its cell, so on the plate the icon's soft edges
      // blend with the plate. Without one they are cut at half opacity. Selected icons go in the
      // left column, muted ones in the right.
      Paste(sheet, Keyed(cell), active ? 0 : 64, row * 64);
    }
  return sheet;
}

Image DefaultScrollbar() {
  Layer l(8, 64);
  // The thumb, rows 0..47: a rounded rod lit from the left.
  Sdf thumb = Segment(4, 4, 4, 44, 3.6f);
  Fill(l, thumb, Rgb(34, 70, 138));
  Fill(l, Grow(thumb, -1), [](float x, float y) {
    // t is 0 at x 3.3, left of the rod's middle at 4, which puts the highlight there. At x 1.5 the
    // light share 1 - t * t is about 0.72, at 6.5 about 0.11.
    float t = (x - 3.3f) / 3.4f;
    Color rod = Mix(Rgb(46, 98, 182), Rgb(172, 212, 252), 1 - t * t);
    return Mix(rod, Rgb(30, 70, 150), y / 48 * 0.25f);
  });
  // Each grip line is a dark pixel row with a light one right below it: rows 20 and 21, 23 and 24,
  // 26 and 27.
  for (float y : {20.5f, 23.5f, 26.5f}) {
    Fill(l, Box(4, y, 1.6f, 0.5f), Rgb(40, 82, 156));
    Fill(l, Box(4, y + 1, 1.6f, 0.5f), Rgb(208, 228, 252));
  }
  // The thumb is keyed first because the groove is written straight into the image. Rows 48 to 63
  // are empty in the layer, so around the groove they keep the key colour.
  Image out = Keyed(l);
  // The track tile, rows 48..63: a thin groove.
  for (int y = 48; y < 64; ++y) {
    out.Put(3, y, 190, 202, 220);
    out.Put(4, y, 222, 230, 242);
  }
  return out;
}

Image AppIcon(int size) {
  // The coordinates below hold for a 256-pixel picture alone; other sizes are averaged down from
  // it. The inner call asks for 256 and so ends the recursion.
  if (size != 256) return Shrunk(AppIcon(256), size, size);
  // A dual-screen handheld, open, seen from the front: the top screen shows
  // the built-in skin's emblem, the bottom one three menu icons' places.
  Layer l(256, 256);
  Fill(l, Box(128, 134, 106, 118, 26), WithAlpha(Rgb(0, 0, 0), 0.35f), 10);  // soft shadow
  FillOutlined(l, Box(128, 128, 104, 118, 24),
               Linear(0, 10, Rgb(92, 104, 124), 0, 246, Rgb(44, 52, 66)), Rgb(30, 36, 46), 2);
  Fill(l, Box(128, 127, 104, 1.5f), Rgb(30, 36, 46));  // the hinge
  FillOutlined(l, Box(128, 70, 80, 48, 4), Radial(128, 60, 90, Rgb(234, 242, 252), kWhite),
               Rgb(20, 24, 32), 3);
  DrawEmblem(l, 128, 70, 32);
  FillOutlined(l, Box(128, 186, 80, 48, 4), kWhite, Rgb(20, 24, 32), 3);
  // Repeats the status band of DefaultBottomBackground with the same end colours, so a change
  // there needs one here.
  Fill(l, Box(128, 145, 80, 7), Linear(0, 138, Rgb(68, 88, 120), 0, 152, Rgb(182, 207, 235)));
  for (int i = 0; i < 3; ++i)
    FillOutlined(l, Box(80 + 48 * i, 192, 16, 16, 4), Rgb(110, 152, 212), Rgb(40, 70, 120), 1.5f);
  // Keeps partial alpha, which the soft shadow needs; Keyed would cut it to a hard edge.
  return Straight(l);
}

}  // namespace gen
