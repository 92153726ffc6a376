#include "server/serve/request_log.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace skindbserver {

namespace {

std::atomic<std::uint64_t> nextLogId{1};

// The buffer this thread last used, and the log it belongs to (a thread
// may outlive one log and meet another, as tests do).
struct ThreadBuffer {
  std::uint64_t log = 0;
  void* buffer = nullptr;
};
thread_local ThreadBuffer threadBuffer;

}  // namespace

RequestLogWriter::RequestLogWriter(int fd) : fd_(fd), id_(nextLogId++) {
  flusher_ = std::thread([this] { Flusher(); });
}

RequestLogWriter::~RequestLogWriter() { Stop(); }

RequestLogWriter::Buffer& RequestLogWriter::Mine() {
  if (threadBuffer.log == id_) return *static_cast<Buffer*>(threadBuffer.buffer);
  std::lock_guard lock(mutex_);
  buffers_.push_back(std::make_unique<Buffer>());
  threadBuffer = {id_, buffers_.back().get()};
  return *buffers_.back();
}

void RequestLogWriter::Add(std::string_view line) {
  Buffer& mine = Mine();
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  {
    std::lock_guard lock(mine.mutex);
    mine.pending.append(line);
    const bool quiet = now - mine.lastWrite >= std::int64_t{kQuietMicros} * 1000;
    if (mine.pending.size() < kFlushBytes && !quiet) return;
    mine.lastWrite = now;
  }
  // Written by this thread, outside the lock on adding: a reader that does
  // not keep up holds this worker back, as a direct write would, rather
  // than letting lines pile up in memory.
  std::string taken;
  Flush(mine, &taken);
}

void RequestLogWriter::Flush(Buffer& b, std::string* taken) const {
  std::lock_guard writing(b.writing);
  {
    std::lock_guard lock(b.mutex);
    taken->swap(b.pending);
  }
  Write(*taken);
  taken->clear();
}

void RequestLogWriter::Write(std::string_view lines) const {
  while (!lines.empty()) {
    // A piece of whole lines of at most PIPE_BUF bytes (a longer line, which
    // the log never makes, would go out alone).
    std::size_t size = lines.size();
    if (size > PIPE_BUF) {
      const std::size_t end = lines.rfind('\n', PIPE_BUF - 1);
      size = end == std::string_view::npos ? lines.find('\n') + 1 : end + 1;
      if (size == 0) size = lines.size();
    }
    std::string_view piece = lines.substr(0, size);
    lines.remove_prefix(size);
    while (!piece.empty()) {
      const ssize_t n = write(fd_, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // nowhere to log to: the server goes on serving
      piece.remove_prefix(static_cast<std::size_t>(n));
    }
  }
}

void RequestLogWriter::FlushAll() {
  std::vector<Buffer*> buffers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& b : buffers_) buffers.push_back(b.get());
  }
  std::string taken;
  for (Buffer* b : buffers) Flush(*b, &taken);
}

void RequestLogWriter::Flusher() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, std::chrono::milliseconds(kFlushMillis));
    lock.unlock();
    FlushAll();
    lock.lock();
  }
}

void RequestLogWriter::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  flusher_.join();
  FlushAll();
}

}  // namespace skindbserver
