/*
 * Holds back a reload until the file stamps have stayed equal for kQuiet: Changed starts the wait,
 * and Poll restarts, continues or ends it.
 */
#include "app/change_settler.h"

#include <algorithm>

namespace app {

ChangeSettler::Step ChangeSettler::Wait(TimePoint now) const {
  // Rounds up so that the next Poll does not land just short of kQuiet: 49.2 ms left becomes 50.
  const auto left = std::chrono::ceil<Duration>(lastMove_ + kQuiet - now);
  return {false, std::max(left, Duration(1))};
}

ChangeSettler::Step ChangeSettler::Changed(TimePoint now,
                                           const std::vector<os::FileStamp>& stamps) {
  pending_ = true;
  lastMove_ = now;
  stamps_ = stamps;
  return Wait(now);
}

ChangeSettler::Step ChangeSettler::Poll(TimePoint now, const std::vector<os::FileStamp>& stamps) {
  if (!pending_) return {};
  if (stamps != stamps_) {  // still being written
    stamps_ = stamps;
    lastMove_ = now;
    return Wait(now);
  }
  if (now - lastMove_ < kQuiet) return Wait(now);
  pending_ = false;
  return {true, std::nullopt};
}

}  // namespace app
