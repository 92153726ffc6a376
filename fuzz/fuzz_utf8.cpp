// The one UTF-8 / Windows-1252 converter: any bytes are read character by
// character without a step past the end; what it calls valid re-encodes to
// the same bytes and is a scalar value; a replacement never swallows the
// start of a well-formed character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t i = 0; i < bytes.size();) {
    const text::Utf8Char read = text::DecodeUtf8(bytes, i);
    if (read.length < 1 || read.length > 4 || read.length > bytes.size() - i) std::abort();
    if (read.valid) {
      const char32_t c = read.codePoint;
      if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) std::abort();
      std::string again;
      text::AppendUtf8(again, c);
      if (again != bytes.substr(i, read.length)) std::abort();
    } else {
      if (read.codePoint != text::kReplacementCharacter) std::abort();
      // Every byte after the first of a replaced run is a continuation byte.
      for (std::size_t k = 1; k < read.length; ++k)
        if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) std::abort();
    }
    i += read.length;
  }
  for (std::size_t i = 0; i < size; ++i) {
    const char32_t c = text::FromWindows1252(data[i]);
    if (text::ToWindows1252(c) != data[i]) std::abort();
  }
  return 0;
}
