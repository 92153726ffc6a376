#pragma once
// Runs work(i) for every i in [0, count) on the cores this process may use:
// the calling thread and up to UsableCores() - 1 helpers take the next
// index in turn, so a slow item holds up one thread only. Returns when all
// are done. On one core, or for one item, everything runs in the caller's
// thread and no thread is started. `work` must be safe to call from
// several threads at once for different indices.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "os/usable_cores.h"

namespace os {

template <typename Work>
void ParallelFor(std::size_t count, Work work, unsigned maxThreads = 64) {
  std::atomic<std::size_t> next{0};
  const auto run = [&] {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
  };
  const std::size_t threads =
      std::min<std::size_t>({UsableCores(), maxThreads, std::max<std::size_t>(count, 1)});
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
  run();
  for (auto& h : helpers) h.join();
}

}  // namespace os
