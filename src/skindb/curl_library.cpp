#include "skindb/curl_library.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "os/dynamic_library.h"

namespace skindb {

namespace {

// The versioned name of the libcurl the program was built against, read
// from that library's SONAME at configure time; the library stays loaded
// until the process ends.
constexpr const char* kCurlLibrary = TAVREL_LIBCURL_SONAME;

const CurlFunctions* Load() {
  static CurlFunctions functions;
  std::string error;
  auto library = os::DynamicLibrary::OpenSystem(kCurlLibrary, &error);
  if (!library) {
    std::fprintf(stderr, "tavrel: downloads need %s: %s\n", kCurlLibrary, error.c_str());
    return nullptr;
  }
  const bool complete = library->Resolve("curl_global_init", functions.global_init) &&
                        library->Resolve("curl_easy_init", functions.easy_init) &&
                        library->Resolve("curl_easy_setopt", functions.easy_setopt) &&
                        library->Resolve("curl_easy_perform", functions.easy_perform) &&
                        library->Resolve("curl_easy_cleanup", functions.easy_cleanup);
  if (!complete) {
    std::fprintf(stderr, "tavrel: %s lacks the functions downloads use\n", kCurlLibrary);
    return nullptr;
  }
  if (functions.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    std::fprintf(stderr, "tavrel: %s could not be initialised\n", kCurlLibrary);
    return nullptr;
  }
  library->Leak();  // curl keeps global state: it is never unloaded
  return &functions;
}

}  // namespace

const CurlFunctions* Curl() {
  static const CurlFunctions* loaded = nullptr;
  static std::once_flag once;
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace skindb
