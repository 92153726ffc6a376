#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

#include "os/usable_cores.h"

namespace os {

// The CPUs of the process's affinity mask (start /affinity, a job object), as
// sched_getaffinity answers on Linux. The mask covers the process's processor
// group, which is where its threads run unless moved.
unsigned UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace os
