#pragma once
// Fills a run of 32-bit pixels with one value, 32 bytes a store. The plain
// loop (std::fill_n) stays a 4-byte loop at -O2, where GCC vectorises only
// loops of a known length; the rectangles drawn every frame (the clear, the
// dialogs' fills) are wide enough for the difference to be most of their
// cost. The vector type is the compilers' generic one, so this is the same
// code on any target; unaligned stores through memcpy let the run start
// anywhere.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace image {

inline void FillPixels(std::uint32_t* to, std::size_t count, std::uint32_t value) {
  using Block = std::uint32_t __attribute__((vector_size(32)));
  const Block block = {value, value, value, value, value, value, value, value};
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) std::memcpy(to + i, &block, sizeof block);
  for (; i < count; ++i) to[i] = value;
}

}  // namespace image
