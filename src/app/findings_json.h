#pragma once
// The checker's findings as JSON, as `tavrel check --json` prints them and
// the skin database's preview service answers them.
#include <functional>
#include <string>

#include "skin/skin_check.h"

namespace app {

// A JSON string literal of `text`. File names and texts read from skin.xml
// need not be UTF-8, and JSON text must be: each byte that does not start a
// well-formed sequence becomes U+FFFD.
std::string JsonString(const std::string& text);

// Whether `text` is well-formed UTF-8 throughout.
bool IsUtf8(const std::string& text);

// The findings as a JSON array of {"severity", "file", "message"} objects
// (and "file_bytes", the bytes of a file name that is not UTF-8), one object
// a line. `fileName` turns a finding's path into the name shown; null shows
// the path as it is.
std::string FindingsJson(const skin::CheckResult& result,
                         const std::function<std::string(const std::string&)>& fileName = {});

}  // namespace app
