#include "text/bidi_controls.h"

#include <vector>

#include "text/utf8.h"

namespace text {

namespace {

constexpr char32_t kPdf = 0x202C;  // pop directional formatting
constexpr char32_t kFsi = 0x2068;
constexpr char32_t kPdi = 0x2069;  // pop directional isolate

bool OpensEmbedding(char32_t c) { return c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E; }
bool OpensIsolate(char32_t c) { return c >= 0x2066 && c <= 0x2068; }

}  // namespace

bool IsBidiControl(char32_t c) {
  return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string BalancedBidi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::vector<bool> open;  // true: an isolate, false: an embedding or override
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Char read = DecodeUtf8(utf8, pos);
    const std::string_view bytes = utf8.substr(pos, read.length);
    pos += read.length;
    // A byte that is not UTF-8 becomes U+FFFD: kept, it could join with the
    // bytes after a dropped control into a control of its own.
    if (!read.valid) {
      AppendUtf8(out, kReplacementCharacter);
      continue;
    }
    const char32_t c = read.codePoint;
    if (OpensEmbedding(c) || OpensIsolate(c)) {
      open.push_back(OpensIsolate(c));
    } else if (c == kPdf) {
      // Ends only an embedding opened since the innermost isolate.
      if (open.empty() || open.back()) continue;
      open.pop_back();
    } else if (c == kPdi) {
      // Ends the innermost isolate and whatever was opened inside it.
      std::size_t isolates = 0;
      for (const bool isolate : open) isolates += isolate ? 1 : 0;
      if (isolates == 0) continue;
      while (!open.back()) {
        AppendUtf8(out, kPdf);
        open.pop_back();
      }
      open.pop_back();
    }
    out.append(bytes);
  }
  while (!open.empty()) {
    AppendUtf8(out, open.back() ? kPdi : kPdf);
    open.pop_back();
  }
  return out;
}

std::string Isolated(std::string_view utf8) {
  std::string out;
  AppendUtf8(out, kFsi);
  out += BalancedBidi(utf8);
  AppendUtf8(out, kPdi);
  return out;
}

}  // namespace text
