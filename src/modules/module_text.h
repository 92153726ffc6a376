#pragma once
// Texts across the module boundary: zero-terminated UTF-16 on the module's
// side, UTF-8 inside the program.
#include <cstddef>
#include <string>
#include <string_view>

#include "modules/sdk_interface.h"

namespace modules {

// At most this many UTF-16 units are read from any text a module hands
// over; the rest is cut off.
constexpr std::size_t kMaxModuleText = TAVREL_MAX_TEXT;

// A module's text as UTF-8: null is empty; reading stops at the terminator
// or after kMaxModuleText units; unpaired surrogates become U+FFFD.
std::string FromModuleText(const char16_t* text);
// UTF-8 (invalid bytes as U+FFFD) to UTF-16.
std::u16string ToModuleText(std::string_view utf8);

}  // namespace modules
