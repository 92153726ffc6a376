#pragma once
// A zlib stream (RFC 1950) compressed in pieces on several threads, as one
// stream: each piece is a run of deflate blocks primed with the 32 KB of
// input before it, ended on a byte boundary, and the last one closes the
// stream. Any inflater reads it like a stream compressed in one go; it is a
// few bytes longer. An input of up to 512 KB is one plain zlib stream. The
// pieces follow from the input's size alone, so the same input always gives
// the same bytes, on any number of cores; the threads follow from the cores
// the process may run on (none beside the caller on one core).
#include <cstdint>
#include <span>
#include <vector>

namespace image {

// Compresses `data` at `level` (1..9) into `out`. Returns false only when
// zlib fails (out of memory).
bool ZlibCompressInPieces(std::span<const std::uint8_t> data, int level,
                          std::vector<std::uint8_t>& out);

}  // namespace image
