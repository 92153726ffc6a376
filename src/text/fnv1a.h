#pragma once
// FNV-1a, 64 bits: the program's one hash for stamps and signatures that
// must stay the same between runs and builds (not for security).
#include <cstdint>
#include <span>
#include <string_view>

namespace text {

inline constexpr std::uint64_t kFnv1aOffset = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t kFnv1aPrime = 0x100000001b3ull;

// One step: `unit` (a byte, or a wider word where the data is words) folded
// into `hash`.
constexpr std::uint64_t Fnv1aStep(std::uint64_t hash, std::uint64_t unit) {
  return (hash ^ unit) * kFnv1aPrime;
}

// The bytes of `data` folded into `hash` (a running hash continues).
constexpr std::uint64_t Fnv1a(std::string_view data, std::uint64_t hash = kFnv1aOffset) {
  for (unsigned char c : data) hash = Fnv1aStep(hash, c);
  return hash;
}
inline std::uint64_t Fnv1a(std::span<const std::uint8_t> data, std::uint64_t hash = kFnv1aOffset) {
  for (std::uint8_t c : data) hash = Fnv1aStep(hash, c);
  return hash;
}

}  // namespace text
