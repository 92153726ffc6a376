#pragma once
// Which answer a request's method and path lead to (serve.h lists them): the
// route is matched on the path as sent, never on a decoded form. A file is
// only ever a bare name (no separator, no "..", no leading ".") in one of the
// served folders, with an ending the server sends.
#include <string_view>

namespace skindbserver {

struct Route {
  enum class Kind { NotFound, Date, File, Preview, PreviewScript };
  Kind kind = Kind::NotFound;
  const char* folder = "";     // File: "" (OUT_DIR itself) or a served folder
  const char* name = nullptr;  // File: a bare name, the end of the path or "index.html"
  const char* type = nullptr;  // File: its Content-Type
};

// `path` is the request's path, NUL-terminated (a Route's name points into
// it); `prefix` the --path; `previews` whether the preview routes are on.
Route MatchRoute(std::string_view prefix, std::string_view method, const char* path, bool previews);

// A bare file name as the catalogue writes them: no separator, no "..".
bool IsBareName(std::string_view name);

// The Content-Type of a file the server sends, by its ending; null for an
// ending it does not send.
const char* ContentTypeOf(std::string_view name);

}  // namespace skindbserver
