// The font-match cache file, on arbitrary bytes: nothing read from it may
// name a relative path or hold a field separator, and a damaged file must
// still be replaced cleanly by the next answer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "font/font_match_cache.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/fuzz-font-matches-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    return std::string(pattern);
  }();
  return folder;
}

void Check(const std::optional<font::FaceLocation>& found) {
  if (!found) return;
  if (found->path.empty() || found->path[0] != '/' ||
      found->path.find_first_of("\t\n\r") != std::string::npos || found->index < 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = Folder() + "/font-matches";
  const std::string font = Folder() + "/Face.ttf";
  if (std::FILE* f = std::fopen(font.c_str(), "wb")) std::fclose(f);
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  font::FontMatchCache cache(file, "s");
  for (const font::FaceRequestKey& key :
       {font::FaceRequestKey{"Arial", false, 12}, font::FaceRequestKey{"Arial", true, 15},
        font::FaceRequestKey{"Arial", false, 11}})
    Check(cache.Find(key));
  const font::FaceLocation location{font, 0, false};
  if (!cache.Remember({"Arial", false, 12}, location)) std::abort();
  if (font::FontMatchCache(file, "s").Find({"Arial", false, 12}) != location) std::abort();
  return 0;
}
