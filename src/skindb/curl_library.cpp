#include "skindb/curl_library.h"

#include "skindb/lazy_library.h"

namespace skindb {

namespace {

// The versioned name of the libcurl the program was built against, read
// from that library's SONAME at configure time.
constexpr LazyLibrary kCurlLibrary = {TAVREL_LIBCURL_SONAME, "downloads"};

bool Bind(const os::DynamicLibrary& library, CurlFunctions& f) {
  return library.Resolve("curl_global_init", f.global_init) &&
         library.Resolve("curl_easy_init", f.easy_init) &&
         library.Resolve("curl_easy_setopt", f.easy_setopt) &&
         library.Resolve("curl_easy_perform", f.easy_perform) &&
         library.Resolve("curl_easy_cleanup", f.easy_cleanup) &&
         library.Resolve("curl_easy_getinfo", f.easy_getinfo) &&
         library.Resolve("curl_easy_strerror", f.easy_strerror);
}

bool Start(const CurlFunctions& f) { return f.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }

}  // namespace

const CurlFunctions* Curl() { return LoadLazyLibrary(kCurlLibrary, Bind, Start); }

}  // namespace skindb
