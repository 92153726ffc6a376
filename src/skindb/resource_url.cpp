/*
 * Builds a download address by appending the resource, escaped byte by byte, to the server's base
 * address.
 */
#include "skindb/resource_url.h"

#include "skindb/download.h"

namespace skindb {

std::string ResourceUrl(std::string_view resource) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = ServerBaseUrl();
  for (char ch : resource) {
    // Unsigned, so that byte 0xE4 indexes kHex with 14 and 4 ("%E4") and never with a negative
    // number.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += ch;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace skindb
