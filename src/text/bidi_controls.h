#pragma once
// The explicit bidirectional formatting characters of Unicode (embeddings,
// overrides, isolates and their ends, and the marks), in texts from outside
// such as skin names: unbalanced, an end closes the isolate a name is shown
// in and an override reverses whatever follows the name.
#include <string>
#include <string_view>

namespace text {

// U+200E, U+200F, U+061C (the marks), U+202A to U+202E (embeddings,
// overrides, their end) and U+2066 to U+2069 (isolates, their end).
bool IsBidiControl(char32_t codePoint);

// The UTF-8 text with its embeddings, overrides and isolates balanced: an
// end without its start is dropped, a start still open at the end of the
// text is closed there (an isolate's end closing what was opened inside
// it). Every other character stays; what is not UTF-8 becomes U+FFFD.
std::string BalancedBidi(std::string_view utf8);

// BalancedBidi between U+2068 and U+2069 (first-strong isolate and its
// end): one closed isolate wherever it is put, in plain text too.
std::string Isolated(std::string_view utf8);

}  // namespace text
