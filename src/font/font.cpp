#include "font/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "font/face_finder.h"
#include "text/utf8.h"

namespace font {
namespace {

// Light hinting: the auto-hinter snaps only vertically (x-heights, cap
// heights, horizontal stems land on whole pixels, which is what makes 12 px
// text look crisp) and leaves glyph shapes and advances at their designed
// horizontal proportions. Coverage is 8-bit grey, no sub-pixel colour.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

// Largest em, in pixels, a Font is opened at: a runaway size would cost
// memory and time for every glyph drawn.
constexpr int kMaxEmPixels = 512;

// The characters of Windows-1252 that lie outside U+0000..U+00FF, sorted.
constexpr std::array<char32_t, 27> kCp1252Extras = [] {
  std::array<char32_t, 27> extras{};
  std::size_t n = 0;
  for (char32_t cp : text::kWindows1252High)
    if (cp > 0xFF) extras[n++] = cp;
  std::sort(extras.begin(), extras.end());
  return extras;
}();
static_assert(kCp1252Extras.front() == 0x0152 && kCp1252Extras.back() == 0x2122);

// The characters with a fixed slot, rasterised on first use and read without
// a lock afterwards: U+0020..U+00FF, then the extras.
constexpr char32_t kEagerFirst = 0x20;
constexpr char32_t kEagerLast = 0xFF;
constexpr std::size_t kEagerLatin = kEagerLast - kEagerFirst + 1;
constexpr std::size_t kEagerCount = kEagerLatin + kCp1252Extras.size();

struct Glyph {
  int advance = 0;  // whole pixels
  int left = 0;     // bitmap's left edge relative to the pen
  int top = 0;      // bitmap's top row above the baseline
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;  // rows * width, 0 = none, 255 = full
};

}  // namespace

struct Font {
  std::string path;
  int ascent = 0;
  int cellHeight = 0;
  bool embolden = false;  // no bold face was found; thicken outlines
  // A slot is written once, under mutex, before its flag is set (release);
  // a reader that sees the flag (acquire) reads the glyph without a lock.
  mutable std::array<Glyph, kEagerCount> eager;
  mutable std::array<std::atomic<bool>, kEagerCount> eagerReady{};

  // FreeType faces are not thread-safe: library and face are used only under
  // mutex once the Font is shared, and so is the cache of other characters.
  // unordered_map keeps references to its values valid as it grows, so a
  // glyph can be drawn after the lock is released.
  mutable std::mutex mutex;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  mutable std::unordered_map<char32_t, Glyph> lazy;

  Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// ---- Rasterising --------------------------------------------------------------

int RoundDiv(long numerator, long denominator) {
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

bool CopyBitmap(const FT_Bitmap& bitmap, Glyph* glyph) {
  glyph->width = static_cast<int>(bitmap.width);
  glyph->rows = static_cast<int>(bitmap.rows);
  glyph->coverage.assign(static_cast<std::size_t>(glyph->width) * glyph->rows, 0);
  for (int row = 0; row < glyph->rows; ++row) {
    const unsigned char* src =
        bitmap.pitch >= 0
            ? bitmap.buffer + static_cast<long>(row) * bitmap.pitch
            : bitmap.buffer + static_cast<long>(glyph->rows - 1 - row) * -bitmap.pitch;
    std::uint8_t* dst = glyph->coverage.data() + static_cast<std::size_t>(row) * glyph->width;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
      for (int col = 0; col < glyph->width; ++col) {
        dst[col] = levels == 255 ? src[col] : static_cast<std::uint8_t>(src[col] * 255 / levels);
      }
    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int col = 0; col < glyph->width; ++col) {
        dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
      }
    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
      for (int col = 0; col < glyph->width; ++col) dst[col] = src[col * 4 + 3];
    } else {
      return false;
    }
  }
  return true;
}

// Caller holds font.mutex.
Glyph Rasterise(const Font& font, char32_t codePoint) {
  FT_Face face = font.face;
  FT_UInt index = FT_Get_Char_Index(face, codePoint);  // 0, the .notdef, when missing
  FT_Error failed = FT_Load_Glyph(face, index, kLoadFlags);
  if (failed && index != 0) failed = FT_Load_Glyph(face, 0, kLoadFlags);
  if (failed) return {};
  FT_GlyphSlot slot = face->glyph;
  if (font.embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(slot);
  Glyph glyph;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
    return glyph;  // keeps its advance, draws nothing
  }
  if (!CopyBitmap(slot->bitmap, &glyph)) {
    glyph.width = glyph.rows = 0;
    glyph.coverage.clear();
    return glyph;
  }
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  return glyph;
}

char32_t EagerCodePoint(std::size_t slot) {
  return slot < kEagerLatin ? kEagerFirst + static_cast<char32_t>(slot)
                            : kCp1252Extras[slot - kEagerLatin];
}

const Glyph& EagerGlyph(const Font& font, std::size_t slot) {
  if (!font.eagerReady[slot].load(std::memory_order_acquire)) {
    std::lock_guard lock(font.mutex);
    if (!font.eagerReady[slot].load(std::memory_order_relaxed)) {
      font.eager[slot] = Rasterise(font, EagerCodePoint(slot));
      font.eagerReady[slot].store(true, std::memory_order_release);
    }
  }
  return font.eager[slot];
}

const Glyph& Lookup(const Font& font, char32_t codePoint) {
  if (codePoint >= kEagerFirst && codePoint <= kEagerLast) {
    return EagerGlyph(font, codePoint - kEagerFirst);
  }
  auto extra = std::lower_bound(kCp1252Extras.begin(), kCp1252Extras.end(), codePoint);
  if (extra != kCp1252Extras.end() && *extra == codePoint) {
    return EagerGlyph(font, kEagerLatin + (extra - kCp1252Extras.begin()));
  }
  std::lock_guard lock(font.mutex);
  auto it = font.lazy.find(codePoint);
  if (it == font.lazy.end()) it = font.lazy.emplace(codePoint, Rasterise(font, codePoint)).first;
  return it->second;
}

// ---- Decoding -----------------------------------------------------------------

// Reads one character at text[pos] and returns how many bytes it took. A
// byte that does not start a well-formed UTF-8 sequence stands for itself as
// a Windows-1252 character, the code page older skin files are written in.
std::size_t Decode(std::string_view text, std::size_t pos, char32_t* out) {
  const text::Utf8Char read = text::DecodeUtf8(text, pos);
  if (!read.valid) {
    *out = text::FromWindows1252(static_cast<std::uint8_t>(text[pos]));
    return 1;
  }
  *out = read.codePoint;
  return read.length;
}

template <typename Visit>
void ForEachGlyph(const Font& font, std::string_view text, Visit visit) {
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    pos += Decode(text, pos, &cp);
    visit(Lookup(font, cp));
  }
}

// ---- Drawing ------------------------------------------------------------------

// dst + (colour - dst) * coverage / 255, rounded to nearest, per channel.
// Written as (dst * (255 - c) + colour * c + 127) / 255, which is the same
// value (a multiple of 1/255 is never exactly half-way). Red and blue are
// computed together in the two 16-bit halves of one word, green alone; every
// lane stays below 65535, where x / 255 == (x + (x >> 8) + 1) >> 8 exactly.
inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t colour, int coverage) {
  const auto c = static_cast<std::uint32_t>(coverage), k = 255u - c;
  std::uint32_t rb = (dst & 0xFF00FFu) * k + (colour & 0xFF00FFu) * c + 0x7F007Fu;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu) + 0x10001u) >> 8) & 0xFF00FFu;
  std::uint32_t g = ((dst >> 8) & 0xFFu) * k + ((colour >> 8) & 0xFFu) * c + 0x7Fu;
  g = (g + (g >> 8) + 1u) >> 8;
  return rb | (g << 8);
}

void DrawGlyph(const image::Canvas& canvas, const Glyph& glyph, long left, long top,
               std::uint32_t rgb) {
  long col0 = std::max(0L, -left);
  long col1 = std::min<long>(glyph.width, canvas.width - left);
  long row0 = std::max(0L, -top);
  long row1 = std::min<long>(glyph.rows, canvas.height - top);
  for (long row = row0; row < row1; ++row) {
    const std::uint8_t* src = glyph.coverage.data() + row * glyph.width;
    std::uint32_t* dst = canvas.Row(static_cast<int>(top + row)) + left;
    for (long col = col0; col < col1; ++col) {
      int coverage = src[col];
      if (coverage == 255) {
        dst[col] = rgb;
      } else if (coverage != 0) {
        dst[col] = Blend(dst[col], rgb, coverage);
      }
    }
  }
}

}  // namespace

std::shared_ptr<const Font> OpenFont(const FontRequest& request, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return std::shared_ptr<const Font>();
  };
  if (request.pointSize <= 0 || request.dpi <= 0 ||
      request.pointSize > kMaxEmPixels * 72 / request.dpi) {
    return fail("font size out of range: " + std::to_string(request.pointSize) + " pt at " +
                std::to_string(request.dpi) + " dpi");
  }
  // A desktop font request is a whole number of pixels (9 pt at 96 dpi is
  // 12 px, 11 pt is 14.67 -> 15 px), and the character cell is measured at
  // that em, so the glyphs are scaled to it too.
  int emPixels = (request.pointSize * request.dpi + 36) / 72;
  if (emPixels < 1) return fail("font size rounds to 0 pixels");

  FaceLocation location;
  if (!FindFace(request, emPixels, &location, error)) return nullptr;

  auto font = std::make_shared<Font>();
  font->path = location.path;
  font->embolden = location.embolden && request.bold;
  if (FT_Init_FreeType(&font->library)) return fail("FreeType failed to initialise");
  if (OpenFace(font->library, location, &font->face)) {
    return fail("FreeType cannot load " + location.path);
  }
  FT_Face face = font->face;
  if (FT_IS_SCALABLE(face)) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPixels))) {
      return fail("FreeType cannot size " + location.path);
    }
  } else {
    // A bitmap-only face: take the strike closest to the requested em.
    if (face->num_fixed_sizes <= 0) return fail(location.path + " has no usable sizes");
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      if (std::abs(face->available_sizes[i].height - emPixels) <
          std::abs(face->available_sizes[best].height - emPixels)) {
        best = i;
      }
    }
    if (FT_Select_Size(face, best)) return fail("FreeType cannot size " + location.path);
  }

  // The cell is what a desktop text API reports for the face: the OS/2 win
  // ascent and descent, which the font's maker sets to enclose every glyph,
  // scaled to the integer em and rounded to the nearest pixel. (FreeType's
  // own size metrics use the hhea values rounded outwards, which can make a
  // cell a pixel taller than the desktop one.) Faces without that table fall
  // back to FreeType's metrics.
  const FT_Size_Metrics& metrics = face->size->metrics;
  auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  int descent = 0;
  if (FT_IS_SCALABLE(face) && os2 && os2->version != 0xFFFF && face->units_per_EM > 0 &&
      os2->usWinAscent + os2->usWinDescent > 0) {
    font->ascent =
        RoundDiv(static_cast<long>(os2->usWinAscent) * metrics.y_ppem, face->units_per_EM);
    descent = RoundDiv(static_cast<long>(os2->usWinDescent) * metrics.y_ppem, face->units_per_EM);
  } else {
    font->ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    descent = static_cast<int>((-metrics.descender + 63) >> 6);
  }
  font->cellHeight = font->ascent + descent;
  return font;
}

int FontAscent(const Font& font) { return font.ascent; }

int FontCellHeight(const Font& font) { return font.cellHeight; }

std::string FontFilePath(const Font& font) { return font.path; }

std::string FontFamilyName(const Font& font) {
  return font.face && font.face->family_name ? font.face->family_name : "";
}

int MeasureText(const Font& font, std::string_view text) {
  long long width = 0;
  ForEachGlyph(font, text, [&](const Glyph& glyph) { width += glyph.advance; });
  return static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX));
}

TextBox InkBox(const Font& font, std::string_view text) {
  long pen = 0, x0 = LONG_MAX, y0 = LONG_MAX, x1 = LONG_MIN, y1 = LONG_MIN;
  ForEachGlyph(font, text, [&](const Glyph& glyph) {
    if (glyph.width > 0 && glyph.rows > 0) {
      x0 = std::min(x0, pen + glyph.left);
      x1 = std::max(x1, pen + glyph.left + glyph.width);
      y0 = std::min(y0, static_cast<long>(font.ascent) - glyph.top);
      y1 = std::max(y1, static_cast<long>(font.ascent) - glyph.top + glyph.rows);
    }
    pen += glyph.advance;
  });
  if (x0 >= x1 || y0 >= y1) return {};
  auto narrow = [](long v) {
    return static_cast<int>(std::clamp<long>(v, INT_MIN / 4, INT_MAX / 4));
  };
  return {narrow(x0), narrow(y0), narrow(x1 - x0), narrow(y1 - y0)};
}

void RenderText(const Font& font, const image::Canvas& canvas, int x, int y, std::string_view text,
                std::uint32_t rgb) {
  if (!canvas.pixels || canvas.width <= 0 || canvas.height <= 0) return;
  rgb &= 0x00FFFFFF;
  long pen = x;
  long baseline = static_cast<long>(y) + font.ascent;
  ForEachGlyph(font, text, [&](const Glyph& glyph) {
    long left = pen + glyph.left;
    long top = baseline - glyph.top;
    if (left < canvas.width && left + glyph.width > 0 && top < canvas.height &&
        top + glyph.rows > 0) {
      DrawGlyph(canvas, glyph, left, top, rgb);
    }
    pen += glyph.advance;
  });
}

}  // namespace font
