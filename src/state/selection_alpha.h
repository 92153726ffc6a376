#pragma once
#include <array>
#include <cstdint>

namespace state {

// Selection transparency level (0..16) to the opacity of the selection bars.
// Level 16 gives 0.
inline constexpr std::array<std::int32_t, 17> SelectionAlphaTable = {
    40, 50, 60, 70, 80, 95, 110, 135, 150, 165, 180, 195, 210, 225, 240, 255, 0};

}  // namespace state
