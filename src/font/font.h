#pragma once
// Text rasterised by FreeType in the face fontconfig chooses for a family
// name. A Font is immutable once opened apart from its internal glyph cache,
// which is safe to use from several threads at once.
//
// Placement follows the desktop convention the simulated screens were
// designed against: (x, y) is the top-left corner of the text's character
// cell; the baseline lies at y + Ascent(). Coverage is blended over the
// canvas in the text colour; there is no background box.
#include <memory>
#include <string>
#include <string_view>

#include "image/canvas.h"

namespace font {

struct Font;  // opaque

struct FontRequest {
  std::string family = "Arial";
  int pointSize = 9;
  bool bold = false;
  int dpi = 96;  // pixel em = pointSize * dpi / 72
};

// nullptr (and *error set) when fontconfig finds no face or FreeType cannot
// load it.
std::shared_ptr<const Font> OpenFont(const FontRequest& request, std::string* error = nullptr);

int FontAscent(const Font& font);      // pixels from cell top to baseline
int FontCellHeight(const Font& font);  // ascent + descent
std::string FontFilePath(const Font& font);
// The family name the face itself records (FreeType's family_name): the
// family of the face fontconfig matched, "Liberation Sans" for a request
// of "Arial" on Debian.
std::string FontFamilyName(const Font& font);

// Text is UTF-8. TextWidth is the sum of the glyphs' advances; 0 for "".
int MeasureText(const Font& font, std::string_view text);
// The box RenderText may write into, relative to (x, y): every pixel a
// glyph's bitmap covers. Empty (w or h 0) when nothing would be drawn.
struct TextBox {
  int x = 0, y = 0, w = 0, h = 0;
};
TextBox InkBox(const Font& font, std::string_view text);
// rgb is 0x00RRGGBB. Clipped at the canvas edges.
void RenderText(const Font& font, const image::Canvas& canvas, int x, int y, std::string_view text,
                std::uint32_t rgb);

}  // namespace font
