// PNG reading and writing through libpng.
//
// libpng reports errors by longjmp. Each setjmp lives in a function whose
// own locals are all trivial; everything with a destructor sits in a state
// object owned by the caller, so a longjmp skips no destructor and leaks
// nothing.
#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <new>

#include "image/image.h"
#include "image/parallel_deflate.h"

namespace image {
namespace {

// Each side is also capped on its own, which bounds libpng's row buffers
// for pictures that are very wide and one row high.
constexpr png_uint_32 kMaxPngSide = 1u << 20;
// Deflate turns at most about 1032 bytes of output from one byte of input.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr bool kBigEndian = std::endian::native == std::endian::big;

void OnPngError(png_structp png, png_const_charp message);
void OnPngWarning(png_structp, png_const_charp) {}

struct PngReadState {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;
  std::uint64_t maxPixels = 0;
  std::string message;
  png_structp png = nullptr;
  png_infop info = nullptr;
  Image image;
  std::vector<png_bytep> rows;
  ~PngReadState() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct PngWriteState {
  std::vector<std::uint8_t>* out = nullptr;
  std::string message;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t> compressed;  // the zlib stream of the image data
  bool outOfMemory = false;
  ~PngWriteState() { png_destroy_write_struct(&png, &info); }
};

void OnPngError(png_structp png, png_const_charp message) {
  // The error pointer is the state's message text.
  auto* target = static_cast<std::string*>(png_get_error_ptr(png));
  if (target) *target = message ? message : "unknown error";
  png_longjmp(png, 1);
}

void ReadFromMemory(png_structp png, png_bytep out, std::size_t length) {
  auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
  if (length > state->data.size() - state->pos) png_error(png, "truncated PNG data");
  std::memcpy(out, state->data.data() + state->pos, length);
  state->pos += length;
}

void WriteToMemory(png_structp png, png_bytep data, std::size_t length) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  try {
    state->out->insert(state->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    state->outOfMemory = true;
  }
  // Raised outside the catch block so the exception is finished first.
  if (state->outOfMemory) png_error(png, "out of memory");
}

void FlushMemory(png_structp) {}

// The steps of RunPngRead. They run below its setjmp, where libpng's errors
// land, so they hold no objects with destructors of their own.

// Points libpng at the data, bounds the sides and reads the header chunks.
void StartPngRead(PngReadState& s) {
  png_set_read_fn(s.png, &s, ReadFromMemory);
  png_set_user_limits(s.png, kMaxPngSide, kMaxPngSide);
  // Text, profile and palette-suggestion chunks are never used; skipping
  // them also skips their decompression.
  static const png_byte kIgnored[] = {'i', 'C', 'C', 'P', 0,   'i', 'T', 'X', 't',
                                      0,   's', 'P', 'L', 'T', 0,   't', 'E', 'X',
                                      't', 0,   'z', 'T', 'X', 't', 0};
  png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kIgnored, 5);
  png_read_info(s.png, s.info);
}

// Refuses pictures past the pixel bound and those whose remaining data
// could not inflate to their size.
bool PngSizeFits(PngReadState& s, png_uint_32 width, png_uint_32 height, int depth) {
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
  if (width == 0 || height == 0 || pixels > s.maxPixels) {
    s.message = "picture too large";
    return false;
  }
  const std::uint64_t rawBits = pixels * png_get_channels(s.png, s.info) * depth;
  const std::uint64_t remaining = s.data.size() - s.pos;
  if (rawBits / 8 + height > remaining * kMaxDeflateRatio + 1024) {
    s.message = "picture data too short for its size";
    return false;
  }
  return true;
}

// Every picture becomes 8-bit four-channel rows laid out so that each pixel
// reads as a native 0xAARRGGBB word. Returns the number of interlace passes.
int SetPngRowLayout(PngReadState& s, int colorType, int depth, bool hasTrns, bool hasAlpha) {
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
  if (hasTrns) png_set_tRNS_to_alpha(s.png);
  if (depth == 16) png_set_scale_16(s.png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(s.png);
  if constexpr (kBigEndian) {
    if (hasAlpha) {
      png_set_swap_alpha(s.png);
    } else {
      png_set_filler(s.png, 0xFF, PNG_FILLER_BEFORE);
    }
  } else {
    png_set_bgr(s.png);
    if (!hasAlpha) png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
  }
  const int passes = png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  return passes;
}

// Decodes the rows into s.image.pixels.
void ReadPngRows(PngReadState& s, png_uint_32 width, png_uint_32 height, int passes) {
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  if (passes == 1) {
    // Rows are added as they decode, so data that stops early only costs
    // the rows it held.
    s.image.pixels.reserve(pixels);
    for (png_uint_32 y = 0; y < height; ++y) {
      s.image.pixels.resize(static_cast<std::size_t>(y + 1) * width);
      png_read_row(s.png, reinterpret_cast<png_bytep>(s.image.pixels.data() + y * width), nullptr);
    }
  } else {
    s.image.pixels.assign(pixels, 0);
    s.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
      s.rows[y] =
          reinterpret_cast<png_bytep>(s.image.pixels.data() + static_cast<std::size_t>(y) * width);
    }
    png_read_image(s.png, s.rows.data());
  }
}

bool RunPngRead(PngReadState& s) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  StartPngRead(s);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colorType = 0;
  int interlace = 0;
  png_get_IHDR(s.png, s.info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  if (!PngSizeFits(s, width, height, depth)) return false;
  const bool hasTrns = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
  const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTrns;
  const int passes = SetPngRowLayout(s, colorType, depth, hasTrns, hasAlpha);
  if (png_get_rowbytes(s.png, s.info) != static_cast<std::size_t>(width) * 4) {
    s.message = "unexpected row layout";
    return false;
  }
  s.image.width = static_cast<int>(width);
  s.image.height = static_cast<int>(height);
  s.image.bitsPerPixel = hasAlpha ? 32 : 24;
  s.image.hasAlpha = hasAlpha;
  ReadPngRows(s, width, height, passes);
  png_read_end(s.png, nullptr);
  return true;
}

bool RunPngWrite(PngWriteState& s, const Image& image) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_write_fn(s.png, &s, WriteToMemory, FlushMemory);
  png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(s.png, s.info);
  // The image data, compressed beforehand (rows unfiltered), in
  // chunks of at most 1 MB, then the end chunk.
  static constexpr png_byte kIdat[5] = "IDAT", kIend[5] = "IEND";
  constexpr std::size_t kChunk = 1 << 20;
  for (std::size_t pos = 0; pos < s.compressed.size(); pos += kChunk)
    png_write_chunk(s.png, kIdat, s.compressed.data() + pos,
                    std::min(kChunk, s.compressed.size() - pos));
  png_write_chunk(s.png, kIend, nullptr, 0);
  return true;
}

// The rows as PNG stores them unfiltered: a 0 (no filter) and R, G, B per
// pixel, compressed at `level` in pieces on several threads (a 256 x 392
// frame takes a quarter of the time of one stream).
bool CompressRows(const Image& image, int level, std::vector<std::uint8_t>& compressed) {
  const std::size_t stride = static_cast<std::size_t>(image.width) * 3 + 1;
  std::vector<std::uint8_t> raw(stride * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* d = raw.data() + stride * static_cast<std::size_t>(y);
    *d++ = 0;
    for (int x = 0; x < image.width; ++x, d += 3) {
      const std::uint32_t c = image.At(x, y);
      d[0] = static_cast<std::uint8_t>(c >> 16);
      d[1] = static_cast<std::uint8_t>(c >> 8);
      d[2] = static_cast<std::uint8_t>(c);
    }
  }
  return ZlibCompressInPieces(raw, std::clamp(level, 1, 9), compressed);
}

void SetError(std::string* error, const std::string& message) {
  if (error) *error = "PNG: " + message;
}

}  // namespace

bool DecodePng(std::span<const std::uint8_t> data, Image& out, std::string* error,
               std::int64_t maxPixels) {
  out = Image{};
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
    SetError(error, "not a PNG file");
    return false;
  }
  PngReadState s;
  s.data = data;
  s.maxPixels = static_cast<std::uint64_t>(std::clamp<std::int64_t>(maxPixels, 0, kMaxImagePixels));
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.message, OnPngError, OnPngWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.info) {
    SetError(error, "out of memory");
    return false;
  }
  bool ok = false;
  try {
    ok = RunPngRead(s);
  } catch (const std::bad_alloc&) {
    s.message = "out of memory";
  }
  if (!ok) {
    SetError(error, s.message);
    return false;
  }
  out = std::move(s.image);
  return true;
}

bool EncodePng24(const Image& image, std::vector<std::uint8_t>& out, std::string* error,
                 int level) {
  out.clear();
  if (image.Empty() ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    SetError(error, "empty or inconsistent picture");
    return false;
  }
  PngWriteState s;
  s.out = &out;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.message, OnPngError, OnPngWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  bool ok = false;
  if (s.info) {
    try {
      if (CompressRows(image, level, s.compressed)) {
        ok = RunPngWrite(s, image);
      } else {
        s.message = "out of memory";
      }
    } catch (const std::bad_alloc&) {
      s.message = "out of memory";
    }
  } else {
    s.message = "out of memory";
  }
  if (!ok) {
    out.clear();
    SetError(error, s.message);
  }
  return ok;
}

}  // namespace image
