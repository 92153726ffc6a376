#pragma once
// How many cores this process may run on: the CPUs of its affinity mask
// (taskset, a container's cpuset), not the machine's count, so work split
// across threads makes no thread that would only wait for a core.

namespace os {

// At least 1.
unsigned UsableCores();

}  // namespace os
