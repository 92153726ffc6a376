#include "os/work_queue.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Every job runs once, Finish waits for the last, and the queue is used
// again after it; on one core each job runs in the adding thread.
TEST(WorkQueue, RunsEveryJobAndInTheCallerOnOneCore) {
  std::vector<std::atomic<int>> ran(500);
  {
    os::WorkQueue work(4);
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < ran.size(); ++i) work.Add([&ran, i] { ran[i].fetch_add(1); });
      work.Finish();
      for (std::size_t i = 0; i < ran.size(); ++i) ASSERT_EQ(ran[i].load(), round + 1) << i;
    }
  }
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  bool inCaller = true;
  {
    os::WorkQueue work;
    const auto self = std::this_thread::get_id();
    for (int i = 0; i < 10; ++i)
      work.Add([&] { inCaller = inCaller && std::this_thread::get_id() == self; });
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_TRUE(inCaller);
}

}  // namespace
