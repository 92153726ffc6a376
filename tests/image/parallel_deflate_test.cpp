#include "image/parallel_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& stream, std::size_t size) {
  std::vector<std::uint8_t> out(size + 1);
  uLongf length = static_cast<uLongf>(out.size());
  const int r = uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size()));
  EXPECT_EQ(r, Z_OK);
  out.resize(length);
  return out;
}

// Sizes around the piece boundaries, with data that repeats across them (so
// the primed window matters) and data that does not compress at all.
TEST(ZlibCompressInPieces, EveryInputInflatesToItselfAndGivesTheSameBytesEachTime) {
  std::mt19937 random(7);
  for (std::size_t size :
       {0u, 1u, 1000u, 32769u, 301448u, 524288u, 524289u, 1000003u, 1431154u, 4200001u}) {
    for (bool noisy : {false, true}) {
      std::vector<std::uint8_t> data(size);
      for (std::size_t i = 0; i < size; ++i)
        data[i] = noisy ? static_cast<std::uint8_t>(random())
                        : static_cast<std::uint8_t>((i * 7) % 251 ^ (i / 5000));
      std::vector<std::uint8_t> a, b;
      ASSERT_TRUE(image::ZlibCompressInPieces(data, 9, a));
      ASSERT_TRUE(image::ZlibCompressInPieces(data, 9, b));
      EXPECT_EQ(a, b) << size;
      ASSERT_GE(a.size(), 6u);
      EXPECT_EQ(a[0], 0x78);
      EXPECT_EQ((a[0] * 256 + a[1]) % 31, 0);
      EXPECT_EQ(Inflate(a, size), data) << size << (noisy ? " noisy" : " repeating");
      // Priming each piece with the data before it keeps the cost of pieces
      // small: within 5 % (and a few bytes) of one stream.
      if (!noisy) {
        uLongf one = compressBound(static_cast<uLong>(size));
        std::vector<std::uint8_t> single(one);
        ASSERT_EQ(compress2(single.data(), &one, data.data(), static_cast<uLong>(size), 9), Z_OK);
        EXPECT_LE(a.size(), one + one / 20 + 64) << size;
      }
    }
  }
}

// Up to 512 KB the input is one plain stream, the same bytes as zlib's own,
// whatever stream the pool hands out (streams are kept between calls and
// levels alternate here).
TEST(ZlibCompressInPieces, SmallInputsAreOneStreamAsZlibMakesIt) {
  std::vector<std::uint8_t> data(300000);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>((i * 13) % 241 ^ (i / 3000));
  for (int round = 0; round < 2; ++round)
    for (int level : {9, 1, 6, 9}) {
      std::vector<std::uint8_t> ours;
      ASSERT_TRUE(image::ZlibCompressInPieces(data, level, ours));
      uLongf size = compressBound(static_cast<uLong>(data.size()));
      std::vector<std::uint8_t> theirs(size);
      ASSERT_EQ(
          compress2(theirs.data(), &size, data.data(), static_cast<uLong>(data.size()), level),
          Z_OK);
      theirs.resize(size);
      EXPECT_EQ(ours, theirs) << "level " << level;
    }
}

}  // namespace
