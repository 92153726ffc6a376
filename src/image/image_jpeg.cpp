// JPEG reading and writing through libjpeg(-turbo).
//
// libjpeg reports errors through error_exit, which here longjmps back to the
// function that called setjmp. As with PNG, that function keeps only trivial
// locals; everything with a destructor belongs to a state object owned by
// the caller.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <new>

#include "image/image.h"

namespace image {
namespace {

// A progressive file may hold any number of scans, each a pass over the
// whole picture; real files use a dozen or so.
constexpr int kMaxScans = 100;
// Huffman-coded data needs at least a bit or two per 8x8 block, so real
// files stay far below this many pixels per byte; a header that claims more
// is refused before any picture-sized memory is taken. Arithmetic coding
// can go further, but not for pictures anyone makes. Pictures up to a
// million pixels are never refused on this count.
constexpr std::uint64_t kMaxPixelsPerByte = 1024;
constexpr std::uint64_t kAlwaysAllowedPixels = 1u << 20;
constexpr bool kBigEndian = std::endian::native == std::endian::big;
constexpr std::size_t kOutputChunk = 64 * 1024;

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so a j_common_ptr's err points at us
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Abort(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->pub.format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OnError(j_common_ptr cinfo) { Abort(cinfo); }

void OnMessage(j_common_ptr cinfo, int level) {
  // Warnings have level -1. Entropy data that stops early only gives a
  // warning in libjpeg (the rest of the picture turns grey); here it fails
  // the decode. Huffman decoding says so with "hit marker" when it needs
  // bits that are not there; the end of the file alone is no proof, since
  // the decoder reads ahead and a file may just lack its end marker. The
  // arithmetic decoder gives no such warning, so for it the end of the file
  // counts.
  if (level >= 0) return;
  const int code = cinfo->err->msg_code;
  const bool arithmetic =
      cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->arith_code;
  if (code == JWRN_HIT_MARKER || (code == JWRN_JPEG_EOF && arithmetic)) Abort(cinfo);
}

void OnOutputMessage(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxScans);
    std::longjmp(err->jump, 1);
  }
}

void InstallErrorManager(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  err.pub.output_message = OnOutputMessage;
  err.message[0] = '\0';
}

struct JpegReadState {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  jpeg_progress_mgr progress{};
  std::uint64_t maxPixels = 0;
  Image image;
  std::vector<std::uint8_t> cmykRow;
  ~JpegReadState() { jpeg_destroy_decompress(&cinfo); }
};

std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) { return (a * b + 127) / 255; }

// CMYK to RGB without a colour profile. Files with an Adobe marker store
// the inks inverted (0 means full ink), which is what nearly every CMYK
// JPEG is; others store them plainly.
void CmykRowToArgb(const std::uint8_t* src, std::uint32_t* dst, int width, bool inverted) {
  for (int x = 0; x < width; ++x, src += 4) {
    std::uint32_t c = src[0], m = src[1], y = src[2], k = src[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    dst[x] = 0xFF000000u | (Mul255(c, k) << 16) | (Mul255(m, k) << 8) | Mul255(y, k);
  }
}

bool RunJpegRead(JpegReadState& s, std::span<const std::uint8_t> data) {
  jpeg_decompress_struct& cinfo = s.cinfo;
  cinfo.err = &s.err.pub;
  InstallErrorManager(s.err);
  if (setjmp(s.err.jump)) return false;
  jpeg_create_decompress(&cinfo);
  s.progress.progress_monitor = OnProgress;
  cinfo.progress = &s.progress;
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);

  const std::uint64_t pixels = static_cast<std::uint64_t>(cinfo.image_width) * cinfo.image_height;
  if (pixels == 0 || pixels > s.maxPixels) {
    std::snprintf(s.err.message, sizeof s.err.message, "picture too large");
    return false;
  }
  if (pixels > kAlwaysAllowedPixels + kMaxPixelsPerByte * data.size()) {
    std::snprintf(s.err.message, sizeof s.err.message, "picture data too short for its size");
    return false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // The byte order that makes each pixel a native 0xAARRGGBB word.
  cinfo.out_color_space = cmyk ? JCS_CMYK : (kBigEndian ? JCS_EXT_ARGB : JCS_EXT_BGRA);
  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width);
  if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
      cinfo.output_components != 4) {
    std::snprintf(s.err.message, sizeof s.err.message, "unexpected output layout");
    return false;
  }
  if (cmyk) s.cmykRow.resize(static_cast<std::size_t>(width) * 4);
  // Rows are added as they decode, so data that stops early only costs the
  // rows it held.
  s.image.pixels.reserve(pixels);
  while (cinfo.output_scanline < cinfo.output_height) {
    const std::size_t y = cinfo.output_scanline;
    s.image.pixels.resize((y + 1) * width);
    std::uint32_t* dst = s.image.pixels.data() + y * width;
    JSAMPROW row = cmyk ? s.cmykRow.data() : reinterpret_cast<JSAMPROW>(dst);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
      std::snprintf(s.err.message, sizeof s.err.message, "no scanline decoded");
      return false;
    }
    if (cmyk) CmykRowToArgb(s.cmykRow.data(), dst, width, cinfo.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&cinfo);
  s.image.width = width;
  s.image.height = static_cast<int>(cinfo.output_height);
  s.image.bitsPerPixel = 24;
  s.image.hasAlpha = false;
  return true;
}

// Compressed bytes go through a fixed buffer into the caller's vector. The
// vector is owned outside the setjmp frame, so an error part-way leaves
// nothing to free but what the vector already owns.
struct JpegWriteState {
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  jpeg_destination_mgr dest{};
  std::vector<std::uint8_t>* out = nullptr;
  std::vector<std::uint8_t> buffer;
  bool outOfMemory = false;
  ~JpegWriteState() { jpeg_destroy_compress(&cinfo); }
};

JpegWriteState* WriteStateOf(j_compress_ptr cinfo) {
  return static_cast<JpegWriteState*>(cinfo->client_data);
}

// Appends the first `length` bytes of the buffer to the output.
void FlushChunk(j_compress_ptr cinfo, std::size_t length) {
  JpegWriteState* s = WriteStateOf(cinfo);
  try {
    s->out->insert(s->out->end(), s->buffer.begin(), s->buffer.begin() + length);
  } catch (const std::bad_alloc&) {
    s->outOfMemory = true;
  }
  if (s->outOfMemory) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  s->dest.next_output_byte = s->buffer.data();
  s->dest.free_in_buffer = s->buffer.size();
}

void InitDestination(j_compress_ptr cinfo) {
  JpegWriteState* s = WriteStateOf(cinfo);
  s->dest.next_output_byte = s->buffer.data();
  s->dest.free_in_buffer = s->buffer.size();
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  FlushChunk(cinfo, WriteStateOf(cinfo)->buffer.size());
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  JpegWriteState* s = WriteStateOf(cinfo);
  FlushChunk(cinfo, s->buffer.size() - s->dest.free_in_buffer);
}

bool RunJpegWrite(JpegWriteState& s, const Image& image, int quality) {
  jpeg_compress_struct& cinfo = s.cinfo;
  cinfo.err = &s.err.pub;
  InstallErrorManager(s.err);
  if (setjmp(s.err.jump)) return false;
  jpeg_create_compress(&cinfo);
  cinfo.client_data = &s;
  s.dest.init_destination = InitDestination;
  s.dest.empty_output_buffer = EmptyOutputBuffer;
  s.dest.term_destination = TermDestination;
  cinfo.dest = &s.dest;

  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 4;
  // The fourth byte of each 0xAARRGGBB word is skipped, which drops alpha.
  cinfo.in_color_space = kBigEndian ? JCS_EXT_XRGB : JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes non-const rows but only reads them.
    const std::uint32_t* src =
        image.pixels.data() + static_cast<std::size_t>(cinfo.next_scanline) * image.width;
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(src));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

void SetError(std::string* error, const char* message) {
  if (error) *error = std::string("JPEG: ") + message;
}

}  // namespace

bool DecodeJpeg(std::span<const std::uint8_t> data, Image& out, std::string* error,
                std::int64_t maxPixels) {
  out = Image{};
  if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) {
    SetError(error, "not a JPEG file");
    return false;
  }
  JpegReadState s;
  s.maxPixels = static_cast<std::uint64_t>(std::clamp<std::int64_t>(maxPixels, 0, kMaxImagePixels));
  bool ok = false;
  try {
    ok = RunJpegRead(s, data);
  } catch (const std::bad_alloc&) {
    std::snprintf(s.err.message, sizeof s.err.message, "out of memory");
  }
  if (!ok) {
    SetError(error, s.err.message);
    return false;
  }
  out = std::move(s.image);
  return true;
}

bool EncodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out,
                std::string* error) {
  out.clear();
  if (image.Empty() ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    SetError(error, "empty or inconsistent picture");
    return false;
  }
  JpegWriteState s;
  s.out = &out;
  bool ok = false;
  try {
    s.buffer.resize(kOutputChunk);
    ok = RunJpegWrite(s, image, std::clamp(quality, 1, 100));
  } catch (const std::bad_alloc&) {
    std::snprintf(s.err.message, sizeof s.err.message, "out of memory");
  }
  if (!ok) {
    out.clear();
    SetError(error, s.err.message);
  }
  return ok;
}

}  // namespace image
