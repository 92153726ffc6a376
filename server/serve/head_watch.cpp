#include "server/serve/head_watch.h"

#include <sys/socket.h>

namespace skindbserver {

namespace {

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Which shard this thread lists its connections in: the library's workers
// take one each, in turn.
std::atomic<std::size_t> nextShard{0};
thread_local std::size_t threadShard = nextShard++;

}  // namespace

HeadWatch::HeadWatch(std::chrono::seconds allowed) : allowed_(allowed) {
  watchdog_ = std::thread([this] { Watch(); });
}

HeadWatch::~HeadWatch() { Stop(); }

std::int64_t HeadWatch::Deadline() const { return Now() + allowed_.count(); }

void HeadWatch::Opened(int fd, void** context) {
  auto* c = new Connection;
  c->fd = fd;
  c->headBy.store(Deadline(), std::memory_order_relaxed);
  Shard& shard = shards_[threadShard % kShards];
  c->shard = &shard;
  {
    std::lock_guard lock(shard.mutex);
    c->next = shard.first;
    if (shard.first) shard.first->prev = c;
    shard.first = c;
  }
  open_.fetch_add(1, std::memory_order_relaxed);
  *context = c;
}

void HeadWatch::Closed(void** context) {
  auto* c = static_cast<Connection*>(*context);
  if (!c) return;
  {
    // Unlisted before the library closes the socket: the watchdog never
    // shuts down a number that has been reused.
    std::lock_guard lock(c->shard->mutex);
    if (c->prev)
      c->prev->next = c->next;
    else
      c->shard->first = c->next;
    if (c->next) c->next->prev = c->prev;
  }
  delete c;
  open_.fetch_sub(1, std::memory_order_relaxed);
  *context = nullptr;
}

void HeadWatch::HeadArrived(void* context) {
  if (!context) return;
  auto* c = static_cast<Connection*>(context);
  c->idle.store(false, std::memory_order_relaxed);
  c->headBy.store(0, std::memory_order_relaxed);
}

void HeadWatch::AwaitHead(void* context) const {
  if (!context) return;
  auto* c = static_cast<Connection*>(context);
  c->headBy.store(Deadline(), std::memory_order_relaxed);
  c->idle.store(true, std::memory_order_relaxed);
}

bool HeadWatch::CloseOldestIdle() {
  // The oldest is the one whose head is due first. Found under each
  // shard's lock in turn, then shut down under its own shard's lock if it is
  // still listed and still idle with that deadline; when another thread
  // took it meanwhile, the next oldest is looked for.
  for (int attempt = 0; attempt < 8; ++attempt) {
    Shard* oldestShard = nullptr;
    Connection* oldest = nullptr;
    std::int64_t oldestDue = 0;
    for (Shard& shard : shards_) {
      std::lock_guard listed(shard.mutex);
      for (Connection* c = shard.first; c; c = c->next) {
        const std::int64_t due = c->headBy.load(std::memory_order_relaxed);
        if (due != 0 && c->idle.load(std::memory_order_relaxed) && (!oldest || due < oldestDue)) {
          oldest = c;
          oldestShard = &shard;
          oldestDue = due;
        }
      }
    }
    if (!oldest) return false;
    std::lock_guard listed(oldestShard->mutex);
    for (Connection* c = oldestShard->first; c; c = c->next) {
      std::int64_t due = oldestDue;
      if (c == oldest && c->idle.load(std::memory_order_relaxed) &&
          c->headBy.compare_exchange_strong(due, 0, std::memory_order_relaxed)) {
        c->idle.store(false, std::memory_order_relaxed);
        shutdown(c->fd, SHUT_RDWR);
        return true;
      }
    }
  }
  return false;
}

void HeadWatch::Due(void* context, std::chrono::steady_clock::time_point due) {
  if (!context) return;
  const std::int64_t ns =
      due == std::chrono::steady_clock::time_point{}
          ? 0
          : std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
  static_cast<Connection*>(context)->headBy.store(ns, std::memory_order_relaxed);
}

void HeadWatch::Watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, std::chrono::milliseconds(kCheckMillis));
    const std::int64_t now = Now();
    for (Shard& shard : shards_) {
      std::lock_guard listed(shard.mutex);
      for (Connection* c = shard.first; c; c = c->next) {
        std::int64_t due = c->headBy.load(std::memory_order_relaxed);
        // Only the deadline seen here is ended: a connection that has just
        // got its head, or a new deadline, is left alone.
        if (due != 0 && due < now &&
            c->headBy.compare_exchange_strong(due, 0, std::memory_order_relaxed))
          shutdown(c->fd, SHUT_RDWR);
      }
    }
  }
}

void HeadWatch::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  watchdog_.join();
}

}  // namespace skindbserver
