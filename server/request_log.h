#pragma once
// The request log of `tavrel-skindb serve`: one line per request, written by
// many worker threads at once without a lock they share and without a write
// per line. Each thread collects its lines in a buffer of its own; a buffer
// goes out when it holds kFlushBytes, when it has waited kFlushMillis (a
// flusher thread sees to it) and on Stop. Lines are never split: every write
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

class RequestLog {
 public:
  static constexpr std::size_t kFlushBytes = 16 * 1024;
  static constexpr int kFlushMillis = 100;

  // Writes to `fd` (not owned); the flusher runs from here to Stop.
  explicit RequestLog(int fd);
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // Adds one line; `line` ends with '\n'.
  void Add(std::string_view line);
  // Writes out every line added so far and ends the flusher.
  void Stop();

 private:
  struct Buffer {
    std::mutex writing;  // held while lines taken from here are written
    std::mutex mutex;    // pending
    std::string pending;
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
