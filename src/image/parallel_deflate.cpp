#include "image/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "os/usable_cores.h"

namespace image {

namespace {

// Inputs up to this size are one stream, the floor of what compressing
// costs: every piece after the first costs the priming of its window and
// the thread that takes it, which only pays off on inputs that take long
// (a 256 x 392 frame is 300 KB). Larger inputs are cut into pieces of at
// least kMinPiece, so that a few cores share them.
constexpr std::size_t kOneStreamUpTo = 512 * 1024;
constexpr std::size_t kMinPiece = 256 * 1024;
constexpr std::size_t kMaxPieces = 16;
constexpr unsigned kMaxThreads = 8;
constexpr std::size_t kWindow = 32 * 1024;
constexpr int kRawDeflate = -15, kZlibStream = 15;

// A deflate state kept for the next picture: making one clears its tables
// (some 270 KB at level 9), a reset only rewinds it.
struct Stream {
  z_stream z{};
  int level = 0, windowBits = 0;
  bool ready = false;
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() {
    if (ready) deflateEnd(&z);
  }
};

// The streams not in use; the lock is held for a push or a pop.
class StreamPool {
 public:
  std::unique_ptr<Stream> Take(int level, int windowBits) {
    std::unique_ptr<Stream> s;
    {
      const std::lock_guard lock(mutex_);
      for (auto it = free_.begin(); it != free_.end(); ++it)
        if ((*it)->level == level && (*it)->windowBits == windowBits) {
          s = std::move(*it);
          free_.erase(it);
          break;
        }
    }
    if (s) {
      if (deflateReset(&s->z) == Z_OK) return s;
      s.reset();
    }
    s = std::make_unique<Stream>();
    s->level = level, s->windowBits = windowBits;
    s->ready = deflateInit2(&s->z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    if (!s->ready) s.reset();
    return s;
  }
  void Give(std::unique_ptr<Stream> s) {
    const std::lock_guard lock(mutex_);
    if (free_.size() < kMaxThreads) free_.push_back(std::move(s));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Stream>> free_;
};

StreamPool& Pool() {
  static StreamPool pool;
  return pool;
}

// Compresses data[begin, end) with a stream from the pool into `out`:
// raw deflate primed with the window before it, ended with a sync flush (a
// byte boundary, the stream left open) or, for the last piece, with the
// final block; or, for the whole input as one piece, a complete zlib
// stream.
bool CompressPiece(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end,
                   int level, bool whole, bool last, std::vector<std::uint8_t>& out) {
  std::unique_ptr<Stream> stream = Pool().Take(level, whole ? kZlibStream : kRawDeflate);
  if (!stream) return false;
  z_stream& z = stream->z;
  bool ok = true;
  if (begin > 0) {
    const std::size_t from = begin > kWindow ? begin - kWindow : 0;
    ok = deflateSetDictionary(&z, data.data() + from, static_cast<uInt>(begin - from)) == Z_OK;
  }
  // The output goes to a buffer that is not cleared first: only the pages
  // written are touched (a picture compresses to a fraction of its rows).
  std::size_t room = deflateBound(&z, static_cast<uLong>(end - begin)) + 16;
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(room);
  z.next_in = const_cast<Bytef*>(data.data() + begin);
  z.avail_in = static_cast<uInt>(end - begin);
  // A sync flush is complete when it returns with output room to spare; the
  // finish, when the stream ends. Otherwise it wants more room.
  while (ok) {
    z.next_out = buffer.get() + z.total_out;
    z.avail_out = static_cast<uInt>(room - z.total_out);
    const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (r != Z_STREAM_ERROR && (last ? r == Z_STREAM_END : z.avail_out > 0)) break;
    // An error, or no progress with room left (which valid state never
    // gives); else it wants more room.
    if (r == Z_STREAM_ERROR || z.avail_out != 0) {
      ok = false;
      break;
    }
    auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(room * 2);
    std::memcpy(larger.get(), buffer.get(), z.total_out);
    buffer = std::move(larger);
    room *= 2;
  }
  out.assign(buffer.get(), buffer.get() + z.total_out);
  if (ok) Pool().Give(std::move(stream));
  return ok;
}

}  // namespace

bool ZlibCompressInPieces(std::span<const std::uint8_t> data, int level,
                          std::vector<std::uint8_t>& out) {
  if (data.size() <= kOneStreamUpTo)
    return CompressPiece(data, 0, data.size(), level, true, true, out);

  const std::size_t pieces = std::clamp<std::size_t>(data.size() / kMinPiece, 1, kMaxPieces);
  const std::size_t size = (data.size() + pieces - 1) / pieces;
  std::vector<std::vector<std::uint8_t>> parts(pieces);
  std::vector<char> ok(pieces, 0);
  auto run = [&](std::size_t i) {
    const std::size_t begin = std::min(data.size(), i * size);
    const std::size_t end = std::min(data.size(), begin + size);
    ok[i] = CompressPiece(data, begin, end, level, false, i + 1 == pieces, parts[i]);
  };
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < pieces;) run(i);
  };
  // Helpers for the cores this process may use beside its own.
  const std::size_t helpers =
      std::min<std::size_t>(std::min(os::UsableCores(), kMaxThreads), pieces) - 1;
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
