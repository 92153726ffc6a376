#pragma once
// The request log of `tavrel-skindb serve`: one line per request, written by
// many worker threads at once without a lock they share and, under load,
// without a write per line. A line is written at once when its thread wrote
// none in the last kQuietMicros (so a server that is not busy logs a request
// before answering it); otherwise it waits in its thread's buffer, which goes
// out when it holds kFlushBytes, when it has waited kFlushMillis (a flusher
// thread sees to it), with the thread's next line after a quiet spell, and
// on Stop. Lines are never split: every write
// is whole lines and at most PIPE_BUF bytes, so lines of two threads do not
// interleave even on a pipe. Lines of different threads may come out of
// order by up to kFlushMillis; those of one thread keep theirs.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace skindbserver {

class RequestLogWriter {
 public:
  static constexpr std::size_t kFlushBytes = 16 * 1024;
  static constexpr int kFlushMillis = 20;
  static constexpr int kQuietMicros = 1000;

  // Writes to `fd` (not owned); the flusher runs from here to Stop.
  explicit RequestLogWriter(int fd);
  ~RequestLogWriter();
  RequestLogWriter(const RequestLogWriter&) = delete;
  RequestLogWriter& operator=(const RequestLogWriter&) = delete;

  // Adds one line; `line` ends with '\n'.
  void Add(std::string_view line);
  // Writes out every line added so far and ends the flusher.
  void Stop();

 private:
  struct Buffer {
    std::mutex writing;  // held while lines taken from here are written
    std::mutex mutex;    // pending
    std::string pending;
    std::int64_t lastWrite = 0;  // steady clock, ns; under mutex
  };
  Buffer& Mine();
  // Writes out the lines of `b`; after those taken before, so that a
  // thread's lines keep their order.
  void Flush(Buffer& b, std::string* taken) const;
  void FlushAll();
  void Write(std::string_view lines) const;
  void Flusher();

  const int fd_;
  const std::uint64_t id_;
  std::mutex mutex_;  // buffers_ and stopping_
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  std::thread flusher_;
};

}  // namespace skindbserver
