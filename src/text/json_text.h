#pragma once
// Texts as JSON string literals, for what the program and the skin database
// print as JSON.
#include <string>
#include <string_view>

namespace text {

// A JSON string literal of `text`. File names and texts read from skin.xml
// need not be UTF-8, and JSON text must be: each byte that does not start a
// well-formed sequence (text::DecodeUtf8) becomes U+FFFD.
std::string JsonString(std::string_view text);

// Whether `text` is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view text);

}  // namespace text
