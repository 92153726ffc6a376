#pragma once
// A tiny drawing kit for the asset generator: float layers, shapes given as
// signed distance functions, anti-aliased text through FreeType, and a PNG
// writer that leaves out every ancillary chunk so the bytes never change
// between runs.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gen {

// Straight (not premultiplied) colour: channels 0..255, alpha 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

constexpr Color Rgb(int r, int g, int b, float a = 1) {
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), a};
}
Color Mix(Color a, Color b, float t);
Color WithAlpha(Color c, float a);

inline constexpr Color kMagenta = Rgb(255, 0, 255);
inline constexpr Color kWhite = Rgb(255, 255, 255);

// Premultiplied RGBA in floats; a fresh layer is fully transparent.
class Layer {
 public:
  Layer(int width, int height);
  Layer(int width, int height, Color fill);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Source-over of `c`, its alpha scaled by `coverage`. Off-layer is ignored.
  void Blend(int x, int y, Color c, float coverage = 1);
  // Replaces the pixel outright.
  void Set(int x, int y, Color c);
  Color Get(int x, int y) const;  // straight colour
  float Alpha(int x, int y) const;
  // Source-over of a whole layer with its top-left at (dx, dy).
  void Draw(const Layer& src, int dx, int dy);
  // Rewrites every pixel's straight colour, keeping its alpha.
  void Recolor(const std::function<Color(Color)>& f);

 private:
  struct Px {
    float r = 0, g = 0, b = 0, a = 0;
  };
  int width_, height_;
  std::vector<Px> px_;
};

// Distance from a point to a shape's edge, negative inside, in pixels.
// Pixel (x, y) is sampled at its centre (x + 0.5, y + 0.5).
using Sdf = std::function<float(float x, float y)>;
// Colour at a point.
using Paint = std::function<Color(float x, float y)>;

Sdf Circle(float cx, float cy, float r);
Sdf Ellipse(float cx, float cy, float rx, float ry);
// Box of half-size (hw, hh) with corners rounded by `radius`.
Sdf Box(float cx, float cy, float hw, float hh, float radius = 0);
// A stroke of radius r from a to b, round ends.
Sdf Segment(float ax, float ay, float bx, float by, float r);
Sdf Polygon(std::vector<std::pair<float, float>> points);
Sdf Ring(float cx, float cy, float r, float halfWidth);
// n teeth around a disc: body radius, tooth length and half-width.
Sdf Gear(float cx, float cy, float bodyR, int teeth, float toothLen, float toothHalf);
// The shape turned by `degrees` (clockwise on screen) about (cx, cy).
Sdf Rotated(Sdf s, float cx, float cy, float degrees);
Sdf Union(Sdf a, Sdf b);
Sdf Union(std::initializer_list<Sdf> shapes);
Sdf SmoothUnion(Sdf a, Sdf b, float k);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
// Grown outwards by d pixels (negative shrinks).
Sdf Grow(Sdf s, float d);

Paint Solid(Color c);
// Linear from c0 at (x0, y0) to c1 at (x1, y1), clamped beyond.
Paint Linear(float x0, float y0, Color c0, float x1, float y1, Color c1);
Paint Radial(float cx, float cy, float r, Color inner, Color outer);

// Anti-aliased fill: coverage ramps over one pixel at the edge, or over
// `softness` pixels for glows and shadows.
void Fill(Layer& layer, const Sdf& shape, const Paint& paint, float softness = 1);
void Fill(Layer& layer, const Sdf& shape, Color c, float softness = 1);
// The shape in `outline` colour grown by `width`, then the shape itself.
void FillOutlined(Layer& layer, const Sdf& shape, const Paint& paint, Color outline,
                  float width = 1);
void FillOutlined(Layer& layer, const Sdf& shape, Color fill, Color outline, float width = 1);

// Pixel art: one string per row; '.' or ' ' is left alone, every other
// character is looked up in the palette (paints get the pixel's position
// inside the picture).
using Palette = std::map<char, Paint>;
void DrawPixels(Layer& layer, int x0, int y0, const std::vector<std::string>& rows,
                const Palette& palette);

// Finished 8-bit picture, RGBA bytes; `alpha` says whether it is written
// with an alpha channel.
struct Image {
  int width = 0, height = 0;
  bool alpha = false;
  std::vector<std::uint8_t> rgba;
  void Put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
};

// The layer over an opaque colour, as RGB.
Image Flatten(const Layer& layer, Color background = kWhite);
// The layer with hard edges against a key colour: a pixel at least half
// covered takes the layer's own colour unblended, any other pixel becomes
// exactly the key. A drawn pixel that would equal the key is nudged off it.
// With `withAlpha` the key pixels get alpha 0 and the rest 255.
Image Keyed(const Layer& layer, Color key = kMagenta, bool withAlpha = false);
// The layer as straight RGBA.
Image Straight(const Layer& layer);
// An RGBA picture shrunk to width x height: each new pixel is the
// area-weighted mean of the source pixels it covers (premultiplied, so
// transparent pixels lend no colour to the edges).
Image Shrunk(const Image& src, int width, int height);
// Copies `src` into `dst` with its top-left at (x, y).
void Paste(Image& dst, const Image& src, int x, int y);

// Writes 8-bit RGB or RGBA, no interlace, only IHDR, IDAT and IEND.
// Throws std::runtime_error on failure.
void WritePng(const std::string& path, const Image& image);

// A face found through fontconfig, rendered anti-aliased at a pixel size.
class Font {
 public:
  Font(const std::string& pattern, float pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Advance width of the text, `tracking` extra pixels between letters.
  int Width(const std::string& text, int tracking = 0) const;
  // Height of a capital letter above the baseline.
  int CapHeight() const;
  // Draws with the pen starting at x, on baseline y.
  void Draw(Layer& layer, int x, int baseline, const std::string& text, const Paint& paint,
            int tracking = 0) const;
  void Draw(Layer& layer, int x, int baseline, const std::string& text, Color c,
            int tracking = 0) const;

 private:
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  bool crisp_ = false;
};

}  // namespace gen
