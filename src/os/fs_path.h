#pragma once
// The program's paths are UTF-8 strings; std::filesystem::path reads a plain
// std::string in the system's narrow encoding, which on Windows is the ANSI
// code page and cannot hold every name. These two convert through char8_t,
// which every system reads as UTF-8 (on Linux nothing changes).
#include <filesystem>
#include <string>
#include <string_view>

namespace os {

inline std::filesystem::path FsPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace os
