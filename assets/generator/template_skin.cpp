// The "New Skin" template: plain placeholders a skin author paints over,
// each saying what goes where.
#include "pictures.h"

namespace gen {

namespace {

constexpr Color kCaption = Rgb(128, 128, 128);

// Lines centred on (cx, cy) as a block.
void DrawCentred(Layer& l, const Font& font, float cx, float cy,
                 const std::vector<std::string>& lines, Color c, int lineHeight) {
  int cap = font.CapHeight();
  int blockHeight = lineHeight * (static_cast<int>(lines.size()) - 1) + cap;
  int baseline = static_cast<int>(cy) - blockHeight / 2 + cap;
  for (const std::string& line : lines) {
    font.Draw(l, static_cast<int>(cx) - font.Width(line) / 2, baseline, line, c);
    baseline += lineHeight;
  }
}

// A one-pixel frame just inside the rectangle.
void Frame(Layer& l, int x0, int y0, int x1, int y1, Color c) {
  for (int x = x0; x <= x1; ++x) {
    l.Set(x, y0, c);
    l.Set(x, y1, c);
  }
  for (int y = y0; y <= y1; ++y) {
    l.Set(x0, y, c);
    l.Set(x1, y, c);
  }
}

}  // namespace

Image TemplateTopBackground() {
  Layer l(256, 192, kWhite);
  Frame(l, 0, 0, 255, 191, Rgb(216, 216, 216));
  Font font("Arial", 10);
  font.Draw(l, 5, 186, "TOP SCREEN", kCaption, 1);
  return Flatten(l);
}

Image TemplateBottomBackground() {
  Layer l(256, 192, kWhite);
  Frame(l, 0, 0, 255, 191, Rgb(216, 216, 216));
  Font font("Arial", 10);
  for (int bar = 0; bar < 2; ++bar) {
    int top = bar == 0 ? 0 : 176;
    Fill(l, Box(128, top + 8.0f, 128, 8), Rgb(176, 176, 176));
    DrawCentred(l, font, 128, top + 8.0f,
                {bar == 0 ? "TOP STATUSBAR HERE" : "BOTTOM STATUSBAR HERE"}, Rgb(72, 72, 72), 0);
  }
  return Flatten(l);
}

Image TemplateMenuIcons() {
  Layer l(128, 192);
  Font font("Arial", 9);
  const char* kinds[3] = {"GAME", "MEDIA", "MISC"};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 2; ++col) {
      bool active = col == 0;
      int x0 = col * 64, y0 = row * 64;
      // A two-pixel magenta margin shows where the key colour lets the
      // screen through.
      Fill(l, Box(x0 + 32.0f, y0 + 32.0f, 30, 30), active ? kWhite : Rgb(184, 184, 184));
      Frame(l, x0 + 2, y0 + 2, x0 + 61, y0 + 61, Rgb(112, 112, 112));
      DrawCentred(l, font, x0 + 32.0f, y0 + 32.0f,
                  {active ? "ACTIVE" : "INACTIVE", kinds[row], "ICON", "HERE"},
                  active ? Rgb(96, 96, 96) : Rgb(64, 64, 64), 11);
    }
  return Keyed(l);
}

Image TemplateScrollbar() {
  Layer l(8, 64);
  Fill(l, Box(4, 24, 4, 24), Rgb(144, 144, 144));
  Frame(l, 0, 0, 7, 47, Rgb(104, 104, 104));
  Fill(l, Box(4, 56, 4, 8), Rgb(216, 216, 216));
  // The thumb's corners in the key colour (FF00FF in the template's
  // skin.xml): the list shows through them, and the author sees where the
  // key colour works.
  for (int y : {0, 47})
    for (int x : {0, 7}) l.Set(x, y, kMagenta);
  return Flatten(l);
}

}  // namespace gen
