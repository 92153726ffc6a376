#include "server/serve/routes.h"

#include <utility>

#include "server/preview/preview_http.h"

namespace skindbserver {

bool IsBareName(std::string_view name) {
  if (name.empty() || name[0] == '.') return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

const char* ContentTypeOf(std::string_view name) {
  static constexpr std::pair<std::string_view, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".png", "image/png"},
      {".zip", "application/zip"},
      {".xml", "application/xml"},
  };
  for (const auto& [ending, type] : kTypes)
    if (name.ends_with(ending)) return type;
  return nullptr;
}

Route MatchRoute(std::string_view prefix, std::string_view method, const char* path,
                 bool previews) {
  const std::string_view full(path);
  if (full.substr(0, prefix.size()) != prefix) return {};
  const std::string_view rest = full.substr(prefix.size());
  Route route;
  if (previews && rest == kPreviewScriptPath) return {Route::Kind::PreviewScript};
  if (previews && rest == kPreviewPath) return {Route::Kind::Preview};
  if (method == "POST" && rest == "getskindbdate.php") return {Route::Kind::Date};
  if (method != "GET" && method != "HEAD") return {};
  if (rest.empty() || rest == "index.html" || rest == "skins.xml" || rest == "gallery.css" ||
      rest == "gallery.js") {
    route.kind = Route::Kind::File;
    route.name = rest.empty() ? "index.html" : path + prefix.size();
    route.type = ContentTypeOf(route.name);
    return route;
  }
  for (const char* folder : {"scsmall", "skinzip", "category", "skin", "views"}) {
    const std::string_view f(folder);
    if (rest.size() > f.size() + 1 && rest.substr(0, f.size()) == f && rest[f.size()] == '/' &&
        IsBareName(rest.substr(f.size() + 1))) {
      const char* name = path + prefix.size() + f.size() + 1;
      if (const char* type = ContentTypeOf(name)) {
        route = {Route::Kind::File, folder, name, type};
        return route;
      }
    }
  }
  return route;
}

}  // namespace skindbserver
