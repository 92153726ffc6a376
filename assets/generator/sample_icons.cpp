// Sample 32 x 32 icons for the file list: the parent-folder icon on the key
// colour, and eleven made-up game icons, each a simple picture on its own
// coloured tile.
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>

#include "pictures.h"

namespace gen {

namespace {

// Draws each icon by filling signed distance shapes on a 32 x 32 float layer, back to front, so
// that later shapes hide the ends and edges of earlier ones. SampleIcon checks the index, then
// either draws the folder on a transparent layer and keys it, or picks a game picture from a table
// and flattens it. The game pictures call Tile before anything else, because it covers the whole
// layer. Coordinates are pixels from the top left with y growing downwards.
constexpr Color kInk = Rgb(22, 20, 34);

// The tile every game icon sits on: a dark rim and a lit face.
void Tile(Layer& l, Color top, Color bottom) {
  // Half-size 16 about (16, 16) reaches the layer's edges, 0 to 32. The face drawn next spans 1 to
  // 31, so a one-pixel rim stays visible, wider at the rounded corners.
  Fill(l, Box(16, 16, 16, 16), Mix(bottom, Rgb(0, 0, 0), 0.55f));
  Fill(l, Box(16, 16, 15, 15, 4), Linear(0, 1, top, 0, 31, bottom));
  // The inset box starts at y 2 and the band ends at y 7; their overlap is a strip of sheen that
  // keeps the rounded upper corners.
  Fill(l, Intersect(Box(16, 16, 14, 14, 3.5f), Box(16, 4, 14, 3)), WithAlpha(kWhite, 0.18f));
}

void Dots(Layer& l, std::initializer_list<std::pair<float, float>> at, Color c, float r = 0.7f) {
  for (auto [x, y] : at) Fill(l, Circle(x, y, r), c);
}

// Places points * 2 corners, alternating outer and inner radius, in steps of 180 / points degrees.
// The -90 puts the first outer corner straight up: Star(16, 17, 12.5, 5.4, 5) starts at (16, 4.5),
// then moves 36 degrees clockwise to an inner corner. `turn` is in degrees, clockwise on screen.
Sdf Star(float cx, float cy, float outer, float inner, int points, float turn = 0) {
  std::vector<std::pair<float, float>> v;
  for (int i = 0; i < points * 2; ++i) {
    float a = (turn - 90 + 180.0f * i / points) * std::numbers::pi_v<float> / 180;
    float r = i % 2 ? inner : outer;
    v.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return Polygon(std::move(v));
}

void ParentFolder(Layer& l) {
  // Tab and body are joined before the outline is drawn, which keeps the dark line off the edge
  // they share.
  Sdf folder = Union(Box(16, 18, 13, 9, 2), Box(9, 9, 6, 3, 1.5f));
  FillOutlined(l, folder, Linear(0, 6, Rgb(255, 224, 120), 0, 28, Rgb(232, 160, 40)),
               Rgb(120, 76, 12), 1.2f);
  Fill(l, Box(16, 11.5f, 12.5f, 0.8f), Rgb(255, 244, 196));
  Sdf arrow = Union(Polygon({{16, 11}, {23.5f, 18.5f}, {8.5f, 18.5f}}), Box(16, 21.5f, 2.6f, 4.5f));
  FillOutlined(l, arrow, Linear(0, 11, Rgb(120, 230, 120), 0, 26, Rgb(30, 150, 60)),
               Rgb(16, 80, 30), 1);
}

void Paintbrush(Layer& l) {
  Tile(l, Rgb(80, 214, 204), Rgb(16, 120, 128));
  Sdf stroke = Union({Segment(6, 26, 11, 23, 2.2f), Segment(11, 23, 16, 26, 2.2f),
                      Segment(16, 26, 21, 23, 2.2f), Segment(21, 23, 26, 25.5f, 2.2f)});
  Fill(l, stroke, Linear(6, 0, Rgb(255, 84, 120), 26, 0, Rgb(255, 196, 60)));
  FillOutlined(l, Segment(26, 5, 17.5f, 14.5f, 2.2f),
               Linear(0, 5, Rgb(226, 146, 70), 0, 15, Rgb(150, 76, 30)), kInk);
  Fill(l, Segment(25, 5, 19, 11.5f, 0.6f), WithAlpha(kWhite, 0.5f));
  FillOutlined(l, Segment(17, 15, 14.5f, 18, 2.7f), Rgb(206, 214, 226), kInk);
  Sdf bristles =
      Polygon({{12.2f, 16.4f}, {8.9f, 19.7f}, {6.5f, 27}, {13.1f, 23.4f}, {15.8f, 19.6f}});
  FillOutlined(l, bristles, Linear(14, 17, Rgb(255, 150, 170), 7, 26, Rgb(236, 50, 96)), kInk);
}

void BigStar(Layer& l) {
  Tile(l, Rgb(96, 96, 236), Rgb(36, 26, 128));
  Dots(l, {{6, 7}, {26, 6}, {5, 25}, {27, 26}}, WithAlpha(kWhite, 0.8f));
  Sdf star = Star(16, 17, 12.5f, 5.4f, 5);
  FillOutlined(l, star, Linear(0, 5, Rgb(255, 244, 140), 0, 28, Rgb(250, 160, 20)), kInk);
  Fill(l, Intersect(star, Polygon({{16, 5}, {16, 17}, {4, 13}})), WithAlpha(kWhite, 0.35f));
}

void Mushroom(Layer& l) {
  Tile(l, Rgb(150, 226, 110), Rgb(40, 140, 60));
  Fill(l, Union(Polygon({{3, 30}, {5, 24}, {7, 30}}), Polygon({{25, 30}, {27, 23}, {29, 30}})),
       Rgb(30, 110, 50));
  FillOutlined(l, Box(16, 23, 4.5f, 6.5f, 2.5f),
               Linear(12, 0, Rgb(255, 248, 228), 21, 0, Rgb(214, 190, 146)), kInk);
  // The ellipse reaches from y 5 to 33 and the box cuts it at 19.5, just below its widest line,
  // for a flat underside. The stem starts at 16.5, so the cap, drawn later, hides its top three
  // pixels.
  Sdf cap = Intersect(Ellipse(16, 19, 13, 14), Box(16, 11, 14, 8.5f));
  FillOutlined(l, cap, Linear(0, 5, Rgb(140, 150, 255), 0, 20, Rgb(70, 52, 200)), kInk);
  Dots(l, {{11, 12}, {20, 9}, {22.5f, 15}, {15, 16}}, Rgb(255, 236, 150), 1.8f);
  Fill(l, Ellipse(12, 8, 3, 1.5f), WithAlpha(kWhite, 0.45f));
}

void Bomb(Layer& l) {
  Tile(l, Rgb(255, 190, 80), Rgb(220, 96, 20));
  FillOutlined(l, Segment(20, 9.5f, 22.5f, 7, 2.2f), Rgb(150, 156, 170), kInk);
  FillOutlined(l, Circle(14, 19, 9.5f), Radial(11, 15, 12, Rgb(112, 112, 136), Rgb(24, 24, 36)),
               kInk);
  Fill(l, Ellipse(11, 15, 3, 2), WithAlpha(kWhite, 0.55f));
  Fill(l, Union(Segment(23, 6, 25, 4.5f, 0.8f), Segment(25, 4.5f, 26.5f, 5, 0.8f)),
       Rgb(120, 70, 30));
  // Turned by 45 degrees, the four rays reach about 3.2 pixels along each axis and end near y 1.3,
  // inside the tile's face. Unturned, the upper ray would run to y 0, across the rim.
  Fill(l, Star(27, 4.5f, 4.5f, 1.6f, 4, 45), Rgb(255, 244, 130));
  Fill(l, Circle(27, 4.5f, 1.2f), kWhite);
}

void Brain(Layer& l) {
  Tile(l, Rgb(196, 120, 240), Rgb(96, 36, 150));
  FillOutlined(l, Box(18, 26, 2.5f, 3.5f, 1), Rgb(226, 120, 150), kInk);
  // As one union the lobes get a single outer contour; outlining the circles one by one would put
  // ink across their neighbours.
  Sdf brain = Union({Circle(11, 13, 6.5f), Circle(20, 12, 7), Circle(9, 19, 5.5f),
                     Circle(23, 19, 5.5f), Circle(16, 19, 7)});
  FillOutlined(l, brain, Linear(0, 6, Rgb(255, 200, 214), 0, 26, Rgb(236, 130, 160)), kInk);
  Color fold = Rgb(190, 80, 120);
  Fill(l, Segment(16, 7, 16, 24, 0.5f), fold);
  using Pt = std::pair<float, float>;
  // The first list has to name its type, since the loop deduces the element type from it and bare
  // braces give nothing to deduce from. A wiggle of n points yields n - 1 strokes.
  for (const std::vector<Pt>& wiggle : {std::vector<Pt>{{7, 13}, {10, 11}, {13, 13}},
                                        {{6, 19}, {9, 17}, {12, 19.5f}},
                                        {{10, 24}, {13, 22}, {14, 19}},
                                        {{19, 9}, {22, 11}, {25, 10}},
                                        {{19, 17}, {22, 15}, {26, 17.5f}},
                                        {{19, 23}, {21.5f, 21}, {24, 22.5f}},
                                        {{10, 8}, {12, 6.5f}}})
    for (std::size_t i = 1; i < wiggle.size(); ++i)
      Fill(l,
           Segment(wiggle[i - 1].first, wiggle[i - 1].second, wiggle[i].first, wiggle[i].second,
                   0.5f),
           fold);
  Fill(l, Ellipse(12, 10, 2.5f, 1.3f), WithAlpha(kWhite, 0.6f));
}

void Spaceship(Layer& l) {
  Tile(l, Rgb(40, 54, 110), Rgb(8, 10, 36));
  Dots(l, {{5, 6}, {25, 5}, {8, 26}, {27, 20}, {13, 4}, {4, 15}}, Rgb(220, 230, 255), 0.6f);
  // The ship is described upright and turned 40 degrees clockwise about the tile's centre. Its
  // parts need the same angle and centre to stay joined.
  auto turn = [](Sdf s) { return Rotated(std::move(s), 16, 16, 40); };
  Fill(l, turn(Polygon({{13.5f, 24}, {18.5f, 24}, {16, 31}})), Rgb(255, 150, 40));
  Fill(l, turn(Polygon({{14.8f, 24}, {17.2f, 24}, {16, 28}})), Rgb(255, 240, 150));
  FillOutlined(
      l,
      turn(Union(Polygon({{12, 15}, {7, 24}, {12, 22}}), Polygon({{20, 15}, {25, 24}, {20, 22}}))),
      Rgb(230, 60, 70), kInk);
  // Before the turn, the box cuts the hull off at y 23.5. The one-pixel outline takes it to 24.5,
  // over the flames' upper edge at 24, so no gap opens between them.
  Sdf body = turn(Intersect(Ellipse(16, 15, 5, 11), Box(16, 14, 6, 9.5f)));
  FillOutlined(l, body, Linear(10, 0, kWhite, 22, 0, Rgb(170, 182, 204)), kInk);
  FillOutlined(l, turn(Circle(16, 12, 2.6f)),
               Radial(15, 11, 3, Rgb(170, 230, 255), Rgb(40, 120, 210)), kInk);
}

void CookingPot(Layer& l) {
  Tile(l, Rgb(250, 110, 100), Rgb(170, 30, 40));
  for (float x : {11.0f, 16.0f, 21.0f})
    Fill(l, Union(Segment(x, 10, x + 1.5f, 7, 0.8f), Segment(x + 1.5f, 7, x, 4, 0.8f)),
         WithAlpha(kWhite, 0.75f));
  FillOutlined(l, Union(Segment(4, 17, 7, 17, 1.4f), Segment(25, 17, 28, 17, 1.4f)),
               Rgb(70, 74, 90), kInk);
  FillOutlined(l, Box(16, 20.5f, 10, 7.5f, 3),
               Linear(6, 0, Rgb(236, 240, 248), 26, 0, Rgb(120, 128, 148)), kInk);
  FillOutlined(l, Box(16, 13.5f, 11.5f, 1.5f, 1.5f), Rgb(176, 184, 200), kInk);
  Fill(l, Box(11, 21, 1, 4.5f, 1), WithAlpha(kWhite, 0.7f));
}

void Castle(Layer& l) {
  Tile(l, Rgb(150, 210, 255), Rgb(70, 140, 220));
  Fill(l, Box(16, 29, 15, 3), Rgb(70, 170, 70));
  Sdf walls = Union({Box(16, 21, 9, 6), Box(7, 18, 3.5f, 9.5f), Box(25, 18, 3.5f, 9.5f)});
  Sdf crenels =
      Union({Box(5.5f, 8.5f, 0.8f, 1.2f), Box(8.5f, 8.5f, 0.8f, 1.2f), Box(23.5f, 8.5f, 0.8f, 1.2f),
             Box(26.5f, 8.5f, 0.8f, 1.2f), Box(13, 15, 1, 1.2f), Box(19, 15, 1, 1.2f)});
  // The notches are cut after the parapet is joined, as a later union would fill them in again. On
  // the towers they run from y 7.3 to 9.7 against a top at 8.5, so they break through the upper
  // edge, 1.2 deep.
  Sdf castle = Subtract(Union(walls, Box(16, 15, 6, 1.5f)), crenels);
  FillOutlined(l, castle, Linear(0, 8, Rgb(230, 226, 214), 0, 28, Rgb(150, 144, 136)), kInk);
  Fill(l, Union(Box(16, 25, 2.5f, 3), Circle(16, 22, 2.5f)), Rgb(70, 44, 30));
  Dots(l, {{7, 16}, {25, 16}}, kInk, 1);
  Fill(l, Segment(16, 6, 16, 13, 0.5f), kInk);
  FillOutlined(l, Polygon({{16.5f, 5}, {22, 7}, {16.5f, 9}}), Rgb(240, 50, 60), kInk, 0.8f);
}

void Mask(Layer& l) {
  Tile(l, Rgb(255, 220, 110), Rgb(200, 130, 30));
  Sdf face = SmoothUnion(Ellipse(16, 14, 12, 8.5f), Ellipse(16, 21, 7, 7), 4);
  // Eyes and mouth are subtracted from the face instead of painted on it, so the tile shows
  // through them and the ink also follows their rims. The box keeps the lower half of the mouth's
  // ellipse, from y 21 down.
  Sdf holes = Union({Rotated(Ellipse(11, 14, 3.2f, 2.2f), 11, 14, 15),
                     Rotated(Ellipse(21, 14, 3.2f, 2.2f), 21, 14, -15),
                     Intersect(Ellipse(16, 21, 4.5f, 3), Box(16, 23, 5, 2))});
  FillOutlined(l, Subtract(face, holes), Linear(0, 6, kWhite, 0, 28, Rgb(200, 214, 236)), kInk);
  Fill(l, Union(Segment(5, 10, 9, 8, 0.9f), Segment(27, 10, 23, 8, 0.9f)), Rgb(200, 40, 60));
  Fill(l, Union(Segment(8, 11.5f, 13, 10.5f, 0.6f), Segment(19, 10.5f, 24, 11.5f, 0.6f)), kInk);
  Fill(l, Union(Circle(9, 18, 1.5f), Circle(23, 18, 1.5f)), WithAlpha(Rgb(255, 120, 150), 0.6f), 2);
}

void Swirl(Layer& l) {
  Tile(l, Rgb(70, 170, 110), Rgb(10, 70, 50));
  // A coiled body thinning towards its tail in the middle, head outside.
  std::vector<Sdf> parts;
  float px = 0, py = 0;
  for (int i = 0; i <= 60; ++i) {
    // The angle runs to 4.2 pi, which is 2.1 turns, while the radius grows from 1.5 to 12, so
    // neighbouring coils lie 5 pixels apart. A much thicker stroke would make them merge.
    float t = i / 60.0f, a = t * 4.2f * std::numbers::pi_v<float>;
    float r = 1.5f + 10.5f * t;
    float x = 15 + r * std::cos(a), y = 16 + r * std::sin(a);
    if (i > 0) parts.push_back(Segment(px, py, x, y, 0.6f + 2.2f * t));
    px = x;
    py = y;
  }
  // Taking the smallest distance over the 60 strokes makes them one shape with one outline;
  // outlined separately, each would ink over the one before. The lambda keeps its own copy of the
  // strokes.
  Sdf body = [parts](float x, float y) {
    float d = 1e9f;
    for (const Sdf& s : parts) d = std::min(d, s(x, y));
    return d;
  };
  FillOutlined(l, body, Radial(15, 16, 13, Rgb(255, 240, 120), Rgb(250, 130, 40)), kInk);
  // After the loop px and py hold the outer end of the coil, about (24.7, 23.1). The head's radius
  // of 3.6 covers the stroke's end, whose radius is 2.8.
  Sdf head =
      Union(Circle(px, py, 3.6f), Polygon({{px, py - 3}, {px + 2, py - 7}, {px + 3, py - 2}}));
  FillOutlined(l, head, Rgb(250, 130, 40), kInk);
  Fill(l, Circle(px + 1, py - 0.5f, 1), kInk);
  Fill(l, Circle(px + 0.7f, py - 0.8f, 0.35f), kWhite);
}

void Hammer(Layer& l) {
  Tile(l, Rgb(236, 196, 130), Rgb(160, 96, 50));
  FillOutlined(l, Segment(8, 27, 19, 12, 2),
               Linear(0, 12, Rgb(230, 160, 90), 0, 27, Rgb(150, 80, 30)), kInk);
  // The handle rises 15 pixels over 11 across, about 36 degrees off vertical, so turning the level
  // head by 36 sets it square to the handle. The highlight below repeats this angle and centre to
  // stay parallel to the head.
  Sdf head = Rotated(Union(Box(20, 9, 8, 3.5f, 1), Box(13, 9, 2, 2.5f, 0.5f)), 20, 9, 36);
  FillOutlined(l, head, Linear(0, 2, Rgb(230, 236, 246), 0, 16, Rgb(110, 120, 140)), kInk);
  Fill(l, Rotated(Box(21, 7, 6, 0.6f), 20, 9, 36), WithAlpha(kWhite, 0.7f));
  Dots(l, {{25, 20}, {27, 23}, {23, 24}}, WithAlpha(Rgb(255, 250, 220), 0.9f), 0.9f);
}

}  // namespace

Image SampleIcon(int index) {
  if (index < 0 || index > 11) throw std::out_of_range("no such sample icon");
  Layer l(32, 32);
  if (index == 0) {
    ParentFolder(l);
    return Keyed(l, kMagenta, true);
  }
  // Entry 0 holds icon 1. Index 0 has already returned above, so index - 1 stays within 0 to 10.
  void (*const pictures[11])(Layer&) = {Paintbrush, BigStar, Mushroom, Bomb,  Brain, Spaceship,
                                        CookingPot, Castle,  Mask,     Swirl, Hammer};
  pictures[index - 1](l);
  Image out = Flatten(l);
  out.alpha = true;  // written as RGBA, every pixel opaque
  return out;
}

}  // namespace gen
