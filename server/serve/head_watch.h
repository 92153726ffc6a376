#pragma once
// The deadline for a request head: a connection that has not sent a whole
// head within the allowed time after it opened (or after its previous
// answer) is shut down, which the HTTP library sees as the end of the
// connection. A watchdog thread checks every kCheckMillis.
//
// The calls on a connection's way (Opened, HeadArrived, AwaitHead, Closed)
// are made by the library's worker threads for every request, so they share
// no lock: the deadline is an atomic of the connection's own, and the
// connections are listed in shards, one per worker thread, whose locks only
// the watchdog contends for.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace skindbserver {

class HeadWatch {
 public:
  static constexpr int kCheckMillis = 200;

  explicit HeadWatch(std::chrono::seconds allowed);
  ~HeadWatch();
  HeadWatch(const HeadWatch&) = delete;
  HeadWatch& operator=(const HeadWatch&) = delete;

  // A connection on socket `fd` opened; its state goes into *context (the
  // library's socket context), a head is awaited from now.
  void Opened(int fd, void** context);
  // It closes; its socket is still open. Clears *context.
  void Closed(void** context);
  // The head of a request arrived on the connection of `context`.
  static void HeadArrived(void* context);
  // Its answer went out: the next head is awaited from now.
  void AwaitHead(void* context) const;
  // The connection of `context` is ended unless it moves on by `due` (the
  // next part of a body that must keep a rate); a default time_point clears
  // the deadline.
  static void Due(void* context, std::chrono::steady_clock::time_point due);
  // Connections open now.
  unsigned Open() const { return open_.load(std::memory_order_relaxed); }
  // Shuts down the connection that has waited longest for a request head
  // (an idle kept-alive one or one that never sent a whole head), if any:
  // a full server makes room for a new client at the cost of the oldest
  // idle one, rather than leaving new ones in the backlog.
  bool CloseOldestIdle();
  // Ends the watchdog.
  void Stop();

 private:
  struct Shard;
  struct Connection {
    int fd = -1;
    // When the awaited head (or the next part of a paced body) is due
    // (steady clock, ns); 0 while none is.
    std::atomic<std::int64_t> headBy{0};
    std::atomic<bool> idle{true};  // awaiting a head
    Shard* shard = nullptr;
    Connection* prev = nullptr;
    Connection* next = nullptr;
  };
  struct Shard {
    std::mutex mutex;
    Connection* first = nullptr;
  };
  static constexpr std::size_t kShards = 16;

  std::int64_t Deadline() const;
  void Watch();

  const std::chrono::nanoseconds allowed_;
  std::array<Shard, kShards> shards_;
  std::atomic<unsigned> open_{0};
  std::mutex mutex_;  // stopping_
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread watchdog_;
};

}  // namespace skindbserver
