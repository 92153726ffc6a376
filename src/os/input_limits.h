#pragma once
// Every bound on what the program reads from outside — files, decoded
// images, the skin database's answers, archives — in one place, so that a
// reader sees at once what a hostile input can make the program hold. The
// layers that enforce them take them from here.
#include <cstddef>
#include <cstdint>

namespace os {

// Whole-file reads: no skin.xml is anywhere near 16 MiB, no skin bitmap
// near 64 MiB.
inline constexpr std::size_t kMaxSkinXmlBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxImageFileBytes = std::size_t{64} << 20;

// No decoder makes an image with more pixels than this (8192 x 8192).
inline constexpr std::int64_t kMaxImagePixels = 8192LL * 8192LL;

// The font-match cache the program keeps between runs.
inline constexpr std::size_t kMaxFontMatchCacheBytes = 64 * 1024;

// The skin database. An HTTP response is cut off at 1 MiB; a download
// larger than 64 MiB fails; a catalogue file past 16 MiB is not read, a
// screenshot file past 16 MiB not decoded.
inline constexpr std::size_t kMaxResponseBytes = std::size_t{1} << 20;
inline constexpr std::int64_t kMaxDownloadBytes = std::int64_t{64} << 20;
inline constexpr std::size_t kMaxCatalogueBytes = std::size_t{16} << 20;
inline constexpr std::uintmax_t kMaxScreenshotBytes = std::uintmax_t{16} << 20;
// Longest name kept from the catalogue, in bytes (cut at a character edge),
// and longest list of categories of one skin.
inline constexpr std::size_t kMaxCatalogueNameBytes = 512;
inline constexpr std::size_t kMaxCatalogueCategoriesBytes = 4096;

// What one skin archive may unpack to.
inline constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{256} << 20;
inline constexpr std::int64_t kMaxArchiveEntries = 10000;
// A skin is a handful of files, at most a few folders deep: an archive that
// would make more folders than this, or deeper ones, is refused as a whole
// (thousands of nested folders cost disk and descriptors to remove).
inline constexpr std::size_t kMaxArchiveFolders = 256;
inline constexpr std::size_t kMaxArchiveDepth = 16;

}  // namespace os
