#include "image/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace image {

namespace {

// Pieces of at least this much input; small inputs stay one piece. Level 9
// spends very different times on different stretches of a picture (flat
// areas cost most), so a frame is cut into many pieces that a few threads
// take in turn.
constexpr std::size_t kMinPiece = 16 * 1024;
constexpr std::size_t kMaxPieces = 16;
constexpr unsigned kMaxThreads = 8;
constexpr std::size_t kWindow = 32 * 1024;

// Raw deflate of data[begin, end), primed with the window before it; ends
// with a sync flush (a byte boundary, the stream left open) or, for the
// last piece, with the final block.
bool CompressPiece(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end,
                   int level, bool last, std::vector<std::uint8_t>& out) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  bool ok = true;
  if (begin > 0) {
    const std::size_t from = begin > kWindow ? begin - kWindow : 0;
    ok = deflateSetDictionary(&z, data.data() + from, static_cast<uInt>(begin - from)) == Z_OK;
  }
  out.resize(deflateBound(&z, static_cast<uLong>(end - begin)) + 16);
  z.next_in = const_cast<Bytef*>(data.data() + begin);
  z.avail_in = static_cast<uInt>(end - begin);
  // A sync flush is complete when it returns with output room to spare; the
  // finish, when the stream ends. Otherwise it wants more room.
  while (ok) {
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // The first and the last branch both fail, for different reasons; the
    // error must be tested before the end.
    if (r == Z_STREAM_ERROR)
      ok = false;  // NOLINT(bugprone-branch-clone)
    else if (last ? r == Z_STREAM_END : z.avail_out > 0)
      break;
    else if (z.avail_out == 0)
      out.resize(out.size() * 2);
    else
      ok = false;  // no progress with room left: cannot happen with valid state
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return ok;
}

}  // namespace

bool ZlibCompressInPieces(std::span<const std::uint8_t> data, int level,
                          std::vector<std::uint8_t>& out) {
  const std::size_t pieces = std::clamp<std::size_t>(data.size() / kMinPiece, 1, kMaxPieces);
  const std::size_t size = (data.size() + pieces - 1) / pieces;
  std::vector<std::vector<std::uint8_t>> parts(pieces);
  std::vector<char> ok(pieces, 0);
  auto run = [&](std::size_t i) {
    const std::size_t begin = std::min(data.size(), i * size);
    const std::size_t end = std::min(data.size(), begin + size);
    ok[i] = CompressPiece(data, begin, end, level, i + 1 == pieces, parts[i]);
  };
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < pieces;) run(i);
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t helpers = std::min<std::size_t>(std::min(cores, kMaxThreads), pieces) - 1;
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
  if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return false;

  // Header: deflate, 32 KB window, the level's hint; the check makes the
  // 16-bit value a multiple of 31.
  const int hint = level >= 7 ? 3 : level >= 6 ? 2 : level >= 2 ? 1 : 0;
  const unsigned cmf = 0x78, flg0 = static_cast<unsigned>(hint) << 6;
  out.clear();
  out.push_back(static_cast<std::uint8_t>(cmf));
  out.push_back(static_cast<std::uint8_t>(flg0 + (31 - (cmf * 256 + flg0) % 31) % 31));
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  const uLong adler = adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return true;
}

}  // namespace image
