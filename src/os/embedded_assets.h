#pragma once
// Files from assets/ compiled into the program, looked up by their path
// relative to assets/ (for example "default/top_bg.png").
#include <cstdint>
#include <span>
#include <string_view>

namespace os {
// Empty span when no asset has that name.
std::span<const std::uint8_t> EmbeddedAsset(std::string_view name);
}  // namespace os
