/*
 * Draws anti-aliased pictures in memory and saves them as PNG files. A shape is a function giving
 * a signed distance, negative inside, and a paint is a function giving a colour at a point; Fill
 * samples both at pixel centres and blends the result into a Layer. Pixel art and FreeType glyphs
 * reach the layer through the same Blend. When drawing is done, Flatten, Keyed or Straight turns
 * the layer into an 8-bit Image, each with its own treatment of transparency, and Shrunk, Paste
 * and WritePng then work on those bytes. Colour channels run from 0 to 255 but alpha from 0 to 1
 * until that conversion.
 */
#include "gfx.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

namespace gen {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The clamp comes before the cast, since a value such as 256 would otherwise wrap round to 0.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

// t is not clamped, so a value outside 0..1 runs past the end colours; the gradient paints clamp
// it themselves. Alpha is mixed along with the colour.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

// --- Layer -------------------------------------------------------------------

Layer::Layer(int width, int height)
    : width_(width), height_(height), px_(static_cast<std::size_t>(width) * height) {}

Layer::Layer(int width, int height, Color fill) : Layer(width, height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Set(x, y, fill);
}

// Lays the colour over what is there, with the stored channels already multiplied by alpha. White
// at half coverage on an empty pixel stores 127.5 with alpha 0.5, and Get divides that back to
// 255. Pixels outside the layer are dropped, which lets shapes and text run over the edge.
void Layer::Blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float a = Clamp01(c.a * coverage);
  if (a <= 0) return;
  Px& p = px_[static_cast<std::size_t>(y) * width_ + x];
  p.r = c.r * a + p.r * (1 - a);
  p.g = c.g * a + p.g * (1 - a);
  p.b = c.b * a + p.b * (1 - a);
  p.a = a + p.a * (1 - a);
}

// Replaces the pixel, unlike Blend, so a translucent colour also lowers the alpha.
void Layer::Set(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  px_[static_cast<std::size_t>(y) * width_ + x] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// Returns the colour with alpha divided out, and clear black for an empty pixel to avoid dividing
// by zero. There is no bounds check here or in Alpha: the caller must stay inside the layer.
Color Layer::Get(int x, int y) const {
  const Px& p = px_[static_cast<std::size_t>(y) * width_ + x];
  if (p.a <= 0) return {0, 0, 0, 0};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

float Layer::Alpha(int x, int y) const { return px_[static_cast<std::size_t>(y) * width_ + x].a; }

// Parts of src that fall outside this layer are clipped by Blend.
void Layer::Draw(const Layer& src, int dx, int dy) {
  for (int y = 0; y < src.height_; ++y)
    for (int x = 0; x < src.width_; ++x) Blend(x + dx, y + dy, src.Get(x, y));
}

// f sees the true colour even on a faint edge pixel, and the alpha it returns is discarded, so the
// outline of the drawing cannot change. Empty pixels are skipped.
void Layer::Recolor(const std::function<Color(Color)>& f) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Color c = Get(x, y);
      if (c.a <= 0) continue;
      Color n = f(c);
      n.a = c.a;
      Set(x, y, n);
    }
}

// --- Shapes ------------------------------------------------------------------

Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return Length(x - cx, y - cy) - r; };
}

Sdf Ellipse(float cx, float cy, float rx, float ry) {
  // A close approximation that is exact on the axes; good enough for edges.
  return [=](float x, float y) {
    float px = x - cx, py = y - cy;
    // k0 is 1 on the edge, and k1 scales the result back to pixels. With radii 6 and 4, a point 8
    // to the right gives k0 1.333 and k1 0.222, hence a distance of 2.
    float k0 = Length(px / rx, py / ry);
    float k1 = Length(px / (rx * rx), py / (ry * ry));
    // At the exact centre the division below would be 0 / 0; the edge is the smaller radius away.
    if (k1 <= 0) return -std::min(rx, ry);
    return k0 * (k0 - 1) / k1;
  };
}

Sdf Box(float cx, float cy, float hw, float hh, float radius) {
  return [=](float x, float y) {
    // hw and hh are the full half sizes with the rounded corners included, so the corner radius is
    // taken off here and added back at the end. For half sizes 10 and 5 with radius 2, a point 13
    // to the right gives qx 5 and qy -3, and so a distance of 5 - 2 = 3.
    float qx = std::abs(x - cx) - (hw - radius);
    float qy = std::abs(y - cy) - (hh - radius);
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           radius;
  };
}

Sdf Segment(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
    float len2 = ex * ex + ey * ey;
    // When both ends coincide, t stays 0 and the shape is a plain circle.
    float t = len2 > 0 ? std::clamp((px * ex + py * ey) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(px - ex * t, py - ey * t) - r;
  };
}

Sdf Polygon(std::vector<std::pair<float, float>> v) {
  // Finds the nearest edge by squared distance and takes one root at the end. The list must not be
  // empty, and neighbouring points, the last and first included, must differ, because each edge's
  // squared length is a divisor.
  return [v = std::move(v)](float x, float y) {
    float dx = x - v[0].first, dy = y - v[0].second;
    float d = dx * dx + dy * dy;
    float s = 1;
    // j trails i by one and starts at the last point, so the closing edge is included.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
      float wx = x - v[i].first, wy = y - v[i].second;
      float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      float bx = wx - ex * t, by = wy - ey * t;
      d = std::min(d, bx * bx + by * by);
      // Each edge that crosses a horizontal ray from the point flips the sign; an odd number of
      // crossings means inside. The points may therefore run in either direction.
      bool c1 = y >= v[i].second, c2 = y<v[j].second, c3 = ex * wy> ey * wx;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

Sdf Ring(float cx, float cy, float r, float halfWidth) {
  return [=](float x, float y) { return std::abs(Length(x - cx, y - cy) - r) - halfWidth; };
}

Sdf Gear(float cx, float cy, float bodyR, int teeth, float toothLen, float toothHalf) {
  const float sector = 2 * std::numbers::pi_v<float> / static_cast<float>(teeth);
  // The tooth lies on the x axis and starts 1 pixel inside the body, so no seam shows between
  // them. With a body of 14.5 and a length of 5.5 it spans 13.5 to 20.
  Sdf tooth = Box(bodyR + toothLen / 2 - 0.5f, 0, toothLen / 2 + 0.5f, toothHalf,
                  std::min(1.0f, toothHalf * 0.6f));
  return [=](float x, float y) {
    float px = x - cx, py = y - cy;
    float rr = Length(px, py);
    float a = std::atan2(py, px);
    // Folds the angle to the nearest tooth, so a single tooth stands for all of them. With 9 teeth
    // a sector is 40 degrees, and a point at 95 degrees is tested at 15.
    a -= sector * std::round(a / sector);
    float body = rr - bodyR;
    return std::min(body, tooth(rr * std::cos(a), rr * std::sin(a)));
  };
}

// Turns the sample point backwards instead of the shape. As y grows downwards, positive degrees
// turn the shape clockwise on screen.
Sdf Rotated(Sdf s, float cx, float cy, float degrees) {
  float rad = degrees * std::numbers::pi_v<float> / 180;
  float c = std::cos(rad), sn = std::sin(rad);
  return [=](float x, float y) {
    float px = x - cx, py = y - cy;
    return s(cx + px * c + py * sn, cy - px * sn + py * c);
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Union(std::initializer_list<Sdf> shapes) {
  // The list's elements end with the call, so the returned function needs its own copy. An empty
  // list gives a huge distance everywhere and draws nothing.
  std::vector<Sdf> all(shapes);
  return [all](float x, float y) {
    float d = 1e9f;
    for (const Sdf& s : all) d = std::min(d, s(x, y));
    return d;
  };
}

Sdf SmoothUnion(Sdf a, Sdf b, float k) {
  return [=](float x, float y) {
    float da = a(x, y), db = b(x, y);
    // h goes to 1 where a is nearer and to 0 where b is. Once the distances differ by k or more
    // this is a plain union; where they are equal the shape swells by k / 4, which fills the
    // crease. k must not be 0.
    float h = Clamp01(0.5f + 0.5f * (db - da) / k);
    return db + (da - db) * h - k * h * (1 - h);
  };
}

Sdf Subtract(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf Intersect(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// A negative d shrinks the shape.
Sdf Grow(Sdf s, float d) {
  return [=](float x, float y) { return s(x, y) - d; };
}

// --- Paints and fills --------------------------------------------------------

Paint Solid(Color c) {
  return [=](float, float) { return c; };
}

Paint Linear(float x0, float y0, Color c0, float x1, float y1, Color c1) {
  // The point is projected onto the line between the two ends, and beyond them the end colours
  // continue. The ends must differ, as len2 is a divisor.
  float ex = x1 - x0, ey = y1 - y0, len2 = ex * ex + ey * ey;
  return [=](float x, float y) {
    float t = Clamp01(((x - x0) * ex + (y - y0) * ey) / len2);
    return Mix(c0, c1, t);
  };
}

Paint Radial(float cx, float cy, float r, Color inner, Color outer) {
  return [=](float x, float y) { return Mix(inner, outer, Clamp01(Length(x - cx, y - cy) / r)); };
}

void Fill(Layer& layer, const Sdf& shape, const Paint& paint, float softness) {
  for (int y = 0; y < layer.Height(); ++y)
    for (int x = 0; x < layer.Width(); ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      // Turns distance into coverage: half on the edge itself, full at softness / 2 inside and
      // none at softness / 2 outside. A softness of 7 thus fades over 3.5 pixels each way.
      float cover = Clamp01(0.5f - shape(fx, fy) / softness);
      if (cover > 0) layer.Blend(x, y, paint(fx, fy), cover);
    }
}

void Fill(Layer& layer, const Sdf& shape, Color c, float softness) {
  Fill(layer, shape, Solid(c), softness);
}

void FillOutlined(Layer& layer, const Sdf& shape, const Paint& paint, Color outline, float width) {
  // The outline is a larger copy painted first, so the fill's soft edge blends with the outline
  // and not with the background. It adds width outside the shape, and a translucent fill would let
  // it show through.
  Fill(layer, Grow(shape, width), outline);
  Fill(layer, shape, paint);
}

void FillOutlined(Layer& layer, const Sdf& shape, Color fill, Color outline, float width) {
  FillOutlined(layer, shape, Solid(fill), outline, width);
}

void DrawPixels(Layer& layer, int x0, int y0, const std::vector<std::string>& rows,
                const Palette& palette) {
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      char c = rows[y][x];
      if (c == '.' || c == ' ') continue;
      auto it = palette.find(c);
      // Stops on a letter the palette lacks; pixels before it have already been drawn.
      if (it == palette.end()) throw std::runtime_error(std::string("no palette entry for ") + c);
      // The paint gets the position within the sprite, without x0 and y0, so a gradient looks the
      // same wherever the sprite is placed.
      float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      layer.Blend(x0 + static_cast<int>(x), y0 + static_cast<int>(y), it->second(fx, fy));
    }
}

// --- Images ------------------------------------------------------------------

void Image::Put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  // Not bounds-checked: x and y must lie inside the image and rgba must already have its full
  // size.
  std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

namespace {
// Pixels take four bytes whatever alpha says; the flag decides whether WritePng stores the fourth.
Image Blank(const Layer& layer, bool alpha) {
  Image out;
  out.width = layer.Width();
  out.height = layer.Height();
  out.alpha = alpha;
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  return out;
}
}  // namespace

Image Flatten(const Layer& layer, Color background) {
  Image out = Blank(layer, false);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      Color c = layer.Get(x, y);
      Color m = Mix(background, c, c.a);
      out.Put(x, y, ToByte(m.r), ToByte(m.g), ToByte(m.b));
    }
  return out;
}

Image Keyed(const Layer& layer, Color key, bool withAlpha) {
  Image out = Blank(layer, withAlpha);
  std::uint8_t kr = ToByte(key.r), kg = ToByte(key.g), kb = ToByte(key.b);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      Color c = layer.Get(x, y);
      // Each pixel is either key or solid. Solid edge pixels keep their own colour, unmixed with
      // any background, because Get has divided the alpha out.
      if (c.a < 0.5f) {
        out.Put(x, y, kr, kg, kb, withAlpha ? 0 : 255);
        continue;
      }
      std::uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b);
      // A solid pixel that happens to match the key would read as transparent, so its green moves
      // by one step: down, or up to 1 when it is already 0.
      if (r == kr && g == kg && b == kb) g = static_cast<std::uint8_t>(g == 0 ? 1 : g - 1);
      out.Put(x, y, r, g, b, 255);
    }
  return out;
}

Image Straight(const Layer& layer) {
  Image out = Blank(layer, true);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      Color c = layer.Get(x, y);
      out.Put(x, y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * 255));
    }
  return out;
}

// Averages by area: each target pixel takes every source pixel it covers, weighted by the covered
// part. From 256 to 48 the step is 5.33, so the first column takes source columns 0 to 4 whole and
// a third of column 5.
Image Shrunk(const Image& src, int width, int height) {
  Image out;
  out.width = width;
  out.height = height;
  out.alpha = true;
  out.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  const double sx = static_cast<double>(src.width) / width;
  const double sy = static_cast<double>(src.height) / height;
  // How much of source cell i lies inside [lo, hi).
  auto overlap = [](int i, double lo, double hi) {
    return std::max(0.0, std::min(hi, i + 1.0) - std::max(lo, static_cast<double>(i)));
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double sum[4] = {0, 0, 0, 0}, area = 0;
      const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
      for (int j = static_cast<int>(y0); j < src.height && j < y1; ++j)
        for (int i = static_cast<int>(x0); i < src.width && i < x1; ++i) {
          const double w = overlap(i, x0, x1) * overlap(j, y0, y1);
          const std::uint8_t* p = &src.rgba[(static_cast<std::size_t>(j) * src.width + i) * 4];
          const double a = p[3] / 255.0;
          // Colour is weighted by alpha as well, so the colour stored in clear pixels cannot
          // darken the edges.
          for (int c = 0; c < 3; ++c) sum[c] += w * a * p[c];
          sum[3] += w * a;
          area += w;
        }
      const double a = sum[3] / area;
      auto byte = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
      };
      // Must come before the divisions by sum[3], which is 0 here too.
      if (a <= 0) continue;  // stays fully transparent
      out.Put(x, y, byte(sum[0] / sum[3]), byte(sum[1] / sum[3]), byte(sum[2] / sum[3]),
              byte(a * 255));
    }
  return out;
}

void Paste(Image& dst, const Image& src, int x0, int y0) {
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      const std::uint8_t* p = &src.rgba[(static_cast<std::size_t>(y) * src.width + x) * 4];
      dst.Put(x0 + x, y0 + y, p[0], p[1], p[2], p[3]);
    }
}

void WritePng(const std::string& path, const Image& image) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // With no error handler given, libpng reports a failure in the calls below by jumping back to
  // this setjmp, which then returns non-zero; this branch frees its structures, closes the file
  // and throws.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    throw std::runtime_error("libpng failed on " + path);
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8,
               image.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = image.alpha ? 4 : 3;
  std::vector<png_byte> row(static_cast<std::size_t>(image.width) * channels);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < channels; ++c)
        row[static_cast<std::size_t>(x) * channels + c] =
            image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + c];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only at the close, so a failure to write it shows up here.
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

// --- Text --------------------------------------------------------------------

Font::Font(const std::string& pattern, float pixelSize) {
  if (!FcInit()) throw std::runtime_error("fontconfig failed to start");
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  // Both substitutions have to be made before FcFontMatch, which expects a completed pattern. The
  // match is the closest installed font, not necessarily the one named.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  FcChar8* file = nullptr;
  int index = 0;
  if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
    throw std::runtime_error("no font matches " + pattern);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  // The file name belongs to match, so it is copied before the pattern is destroyed.
  std::string path = reinterpret_cast<const char*>(file);
  FcPatternDestroy(match);

  FT_Library lib;
  if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType failed to start");
  // Small captions get the font's full hinting, which snaps stems to whole
  // pixels both ways; larger text keeps its true shapes with light hinting.
  crisp_ = pixelSize <= 12;
  if (crisp_) {
    // This applies to TrueType fonts alone. The result is not checked: a FreeType build that
    // refuses the setting keeps its default.
    FT_UInt version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(lib, "truetype", "interpreter-version", &version);
  }
  FT_Face face;
  if (FT_New_Face(lib, path.c_str(), index, &face)) {
    // The destructor does not run when a constructor throws, so the library is released by hand.
    FT_Done_FreeType(lib);
    throw std::runtime_error("cannot open font " + path);
  }
  // Sizes are in 64ths of a point, and at 72 dpi a point is one pixel. The width of 0 means the
  // same as the height.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 72, 72);
  library_ = lib;
  face_ = face;
}

Font::~Font() {
  // The face belongs to the library and has to go first.
  FT_Done_Face(static_cast<FT_Face>(face_));
  FT_Done_FreeType(static_cast<FT_Library>(library_));
}

namespace {
// Measuring and drawing both take their flags from here; with different hinting the advances could
// differ and centred text would shift.
FT_Int32 LoadFlags(bool crisp) { return crisp ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_LIGHT; }

// Calls f(glyph, penX) for each character; returns the final pen in 26.6.
template <typename F>
long Walk(FT_Face face, FT_Int32 loadFlags, const std::string& text, int tracking, F&& f) {
  long pen = 0;
  FT_UInt prev = 0;
  // Each byte is taken as one character code; unsigned char keeps codes above 127 from turning
  // negative.
  for (unsigned char ch : text) {
    FT_UInt index = FT_Get_Char_Index(face, ch);
    if (prev && index && FT_HAS_KERNING(face)) {
      FT_Vector k;
      FT_Get_Kerning(face, prev, index, FT_KERNING_DEFAULT, &k);
      pen += k.x;
    }
    // A glyph that fails to load takes no room and does not become prev, so kerning pairs the next
    // one with the last good glyph.
    if (FT_Load_Glyph(face, index, loadFlags)) continue;
    // Rounds to the nearest whole pixel for drawing, while pen keeps its fraction so that errors
    // do not add up: 100 / 64 is drawn at pixel 2.
    f(face->glyph, static_cast<int>((pen + 32) >> 6));
    pen += face->glyph->advance.x + tracking * 64;
    prev = index;
  }
  // Tracking belongs between characters, so the one added after the last is taken off: three
  // letters have two gaps.
  return pen - (text.empty() ? 0 : tracking * 64);
}
}  // namespace

int Font::Width(const std::string& text, int tracking) const {
  long pen = Walk(static_cast<FT_Face>(face_), LoadFlags(crisp_), text, tracking,
                  [](FT_GlyphSlot, int) {});
  return static_cast<int>((pen + 32) >> 6);
}

int Font::CapHeight() const {
  FT_Face face = static_cast<FT_Face>(face_);
  // Measures a rendered H: bitmap_top is the height of its top row above the baseline. Returns 0
  // if the glyph cannot be loaded.
  if (FT_Load_Char(face, 'H', LoadFlags(crisp_) | FT_LOAD_RENDER)) return 0;
  return face->glyph->bitmap_top;
}

void Font::Draw(Layer& layer, int x, int baseline, const std::string& text, const Paint& paint,
                int tracking) const {
  Walk(static_cast<FT_Face>(face_), LoadFlags(crisp_), text, tracking,
       [&](FT_GlyphSlot g, int penX) {
         // A glyph that fails to render is left out, but Walk still advances past it.
         if (FT_Render_Glyph(g, crisp_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_LIGHT)) return;
         const FT_Bitmap& bm = g->bitmap;
         for (unsigned row = 0; row < bm.rows; ++row)
           for (unsigned col = 0; col < bm.width; ++col) {
             // Rows are pitch bytes apart, which can be more than the bitmap's width.
             float cover = bm.buffer[row * bm.pitch + col] / 255.0f;
             if (cover <= 0) continue;
             int px = x + penX + g->bitmap_left + static_cast<int>(col);
             int py = baseline - g->bitmap_top + static_cast<int>(row);
             // The paint is sampled at layer coordinates, so a gradient runs across the whole text
             // and does not restart at each letter.
             layer.Blend(px, py, paint(px + 0.5f, py + 0.5f), cover);
           }
       });
}

void Font::Draw(Layer& layer, int x, int baseline, const std::string& text, Color c,
                int tracking) const {
  Draw(layer, x, baseline, text, Solid(c), tracking);
}

}  // namespace gen
