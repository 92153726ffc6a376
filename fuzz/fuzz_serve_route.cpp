// The server's route matching and the preview's clock, on arbitrary request
// lines: "METHOD PATH" (the first blank splits them; a second line, when
// there, is a `?clock=` value). Whatever the path, a file route names a bare
// file with an ending the server sends, in one of its folders, below the
// --path; the preview routes exist only with previews on; a clock taken is
// a real time of day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "server/preview/preview_http.h"
#include "server/serve/routes.h"

namespace {

void CheckRoute(std::string_view prefix, const std::string& method, const std::string& path,
                bool previews) {
  using skindbserver::Route;
  const Route r = skindbserver::MatchRoute(prefix, method, path.c_str(), previews);
  if (r.kind != Route::Kind::NotFound && path.compare(0, prefix.size(), prefix) != 0) std::abort();
  if (!previews && (r.kind == Route::Kind::Preview || r.kind == Route::Kind::PreviewScript))
    std::abort();
  if (r.kind == Route::Kind::Date && method != "POST") std::abort();
  if (r.kind != Route::Kind::File) return;
  if (method != "GET" && method != "HEAD") std::abort();
  const std::string_view name(r.name), folder(r.folder);
  if (!skindbserver::IsBareName(name) || name.find("..") == 0 || !r.type ||
      skindbserver::ContentTypeOf(name) != r.type)
    std::abort();
  static constexpr std::string_view kFolders[] = {"",         "scsmall", "skinzip",
                                                  "category", "skin",    "views"};
  bool known = false;
  for (std::string_view f : kFolders) known = known || f == folder;
  if (!known) std::abort();
  // The name is the end of the path (or the index of the root).
  if (name != "index.html" && !std::string_view(path).ends_with(name)) std::abort();
  if (folder.empty() && name != "index.html" && name != "skins.xml" && name != "gallery.css" &&
      name != "gallery.js")
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t line = input.find('\n');
  const std::string request = input.substr(0, line);
  const std::size_t blank = request.find(' ');
  const std::string method = request.substr(0, blank);
  // A C string ends at its first NUL, as the library hands paths over.
  std::string path = blank == std::string::npos ? "" : request.substr(blank + 1);
  path.resize(std::strlen(path.c_str()));
  for (std::string_view prefix : {"/vantiro/", "/", "/a+b/"})
    for (bool previews : {false, true}) CheckRoute(prefix, method, path, previews);
  if (line != std::string::npos) {
    const std::string clock = input.substr(line + 1);
    if (skindbserver::IsPreviewClock(clock.c_str())) {
      const char* t = clock.c_str();
      if (std::strlen(t) != 8 || std::atoi(t) > 23 || std::atoi(t + 3) > 59 ||
          std::atoi(t + 6) > 59)
        std::abort();
    }
  }
  return 0;
}
