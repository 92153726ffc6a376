#pragma once
// A system library that only some commands need, loaded when the first of
// them runs rather than at start-up (libcurl, libzip): opened once by the
// versioned name it was built against, every function resolved, kept loaded
// until the process ends. When it cannot be loaded the reason is said once
// on stderr and the commands that need it report their failure.
#include <functional>
#include <mutex>

#include "os/dynamic_library.h"

namespace skindb {

struct LazyLibrary {
  const char* soname;   // "libcurl.so.4", from the build
  const char* purpose;  // what needs it, for the messages: "downloads"
};

// Opens `library`, resolves its functions with `bind` (false when one is
// missing) and runs `start` when given (false when it fails). False, after
// saying why on stderr, when a step fails; the library is then closed.
bool OpenLazyLibrary(const LazyLibrary& library,
                     const std::function<bool(const os::DynamicLibrary&)>& bind,
                     const std::function<bool()>& start = {});

// The functions of `library`, loaded on the first call from any thread;
// null when it cannot be loaded. One Functions type names one library.
template <typename Functions>
const Functions* LoadLazyLibrary(const LazyLibrary& library,
                                 bool (*bind)(const os::DynamicLibrary&, Functions&),
                                 bool (*start)(const Functions&) = nullptr) {
  static Functions functions;
  static const Functions* loaded = nullptr;
  static std::once_flag once;
  std::call_once(once, [&] {
    std::function<bool()> started;
    if (start) started = [&] { return start(functions); };
    const auto bound = [&](const os::DynamicLibrary& l) { return bind(l, functions); };
    if (OpenLazyLibrary(library, bound, started)) loaded = &functions;
  });
  return loaded;
}

}  // namespace skindb
